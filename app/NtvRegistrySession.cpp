#include "app/NtvRegistrySession.h"

#include <cstdlib>
#include <cstdio>

const char *const NtvRegistrySession::kModuleRoot = "Software\\TSL\\Notavia Plugin Prefs";

#if defined(_WIN32)

namespace {
const std::string kModuleKey = std::string("HKEY_CURRENT_USER\\") + NtvRegistrySession::kModuleRoot;
}

NtvRegistrySession::NtvRegistrySession(const std::string &path) : m_path(path) {
    if (m_path.empty()) return;
    m_file = NtvRegistryFile::ReadFile(m_path, nullptr);
    m_saved = NtvRegistryFile::ReadRegistry(kModuleRoot);
    m_active = true;
    try {
        NtvRegistryFile::DeleteRegistry(kModuleRoot);
        NtvRegistryFile::Tree module;
        for (const auto &[key, values] : m_file) {
            if (NtvRegistryFile::IsUnder(key, kModuleKey)) module[key] = values;
        }
        NtvRegistryFile::WriteRegistry(module);
    } catch (...) {
        PutBack();
        throw;
    }
}

NtvRegistrySession::~NtvRegistrySession() {
    if (!m_active) return;
    try {
        PutBack();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "notavia: %s\n", error.what());
    }
}

void NtvRegistrySession::Finish() {
    if (!m_active) return;
    NtvRegistryFile::Tree out;
    for (const auto &[key, values] : m_file) {
        if (!NtvRegistryFile::IsUnder(key, kModuleKey)) out[key] = values;
    }
    for (const auto &[key, values] : NtvRegistryFile::ReadRegistry(kModuleRoot)) out[key] = values;
    NtvRegistryFile::WriteFile(m_path, out);
    PutBack();
}

void NtvRegistrySession::PutBack() {
    m_active = false;
    NtvRegistryFile::DeleteRegistry(kModuleRoot);
    NtvRegistryFile::WriteRegistry(m_saved);
}

#else

NtvRegistrySession::NtvRegistrySession(const std::string &path) : m_path(path) {
    // The stand-in reads its registry file's path from the environment on every use.
    if (!m_path.empty()) setenv("NOTAVIA_REGISTRY", m_path.c_str(), 1);
}

NtvRegistrySession::~NtvRegistrySession() = default;

void NtvRegistrySession::Finish() {}

#endif
