#include "app/NtvRegistrySession.h"

#include <cstdio>
#include <cstdlib>

#include "app/NtvAppError.h"

#if !defined(_WIN32)
#include "host/NtvInputFile.h"
#include "winapi/NtvWinStandIn.h"
#endif

const char *const NtvRegistrySession::kModuleRoot = "Software\\TSL\\Notavia Plugin Prefs";

namespace {
const std::string kModuleKey = std::string("HKEY_CURRENT_USER\\") + NtvRegistrySession::kModuleRoot;

/* The keys of tree under the module's root (module true) or outside it. */
NtvRegistryFile::Tree Part(const NtvRegistryFile::Tree &tree, bool module) {
    NtvRegistryFile::Tree part;
    for (const auto &[key, values] : tree) {
        // One test serves both sides of the split, so Part(tree, true) and Part(tree, false)
        // together hold each key of tree exactly once.
        if (NtvRegFile::IsUnder(key, kModuleKey) == module) part[key] = values;
    }
    return part;
}
} // namespace

std::optional<std::string> NtvRegistrySession::Finish() {
    if (!m_active) return std::nullopt;
    NtvRegistryFile::Tree out = Part(m_file, false);
    // The module's old keys were left out of out above, so a key the command deleted does not come
    // back from m_file.
    for (const auto &[key, values] : ModuleKeys()) out[key] = values;
#if defined(_WIN32)
    // This must follow ModuleKeys, because it deletes the keys that were just read.
    PutBack();
#else
    m_active = false;
#endif
    return NtvRegistryFile::Format(out);
}

std::string NtvRegistrySession::Place() const {
    if (!m_path.empty()) return "the registry file " + m_path;
#if defined(_WIN32)
    return std::string("the registry");
#else
    return "the registry file " + NtvWinRegistryPath();
#endif
}

#if defined(_WIN32)

NtvRegistrySession::NtvRegistrySession(const std::string &path) : m_path(path) {
    if (m_path.empty()) return;
    m_file = NtvRegistryFile::ReadFile(m_path, nullptr);
    m_saved = NtvRegistryFile::ReadRegistry(kModuleRoot);
    m_active = true;
    // The destructor does not run for an object whose constructor throws, so the saved keys are
    // put back here.
    try {
        NtvRegistryFile::DeleteRegistry(kModuleRoot);
        NtvRegistryFile::WriteRegistry(Part(m_file, true));
    } catch (...) {
        PutBack();
        throw;
    }
}

NtvRegistrySession::~NtvRegistrySession() {
    if (!m_active) return;
    // An exception leaving a destructor would end the program, so the error is only printed.
    try {
        PutBack();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "notavia: %s\n", error.what());
    }
}

NtvRegistryFile::Tree NtvRegistrySession::ModuleKeys() const { return NtvRegistryFile::ReadRegistry(kModuleRoot); }

void NtvRegistrySession::PutBack() {
    // Cleared first, so that after a throw below the destructor does not start a second attempt.
    m_active = false;
    NtvRegistryFile::DeleteRegistry(kModuleRoot);
    NtvRegistryFile::WriteRegistry(m_saved);
}

#else

NtvRegistrySession::NtvRegistrySession(const std::string &path) : m_path(path) {
    if (m_path.empty()) return;
    m_file = NtvRegistryFile::ReadFile(m_path, nullptr);
    // The stand-in writes its file on every change: it works on a copy of the module's
    // keys, and the file itself is written only with the run's outputs.
    const std::string copy = NtvWinUseTemporaryRegistry();
    std::string error;
    const std::string imported = copy + ".import.reg";
    if (std::FILE *file = std::fopen(imported.c_str(), "wb")) {
        const std::string text = NtvRegistryFile::Format(Part(m_file, true));
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // fclose writes out what is still buffered, so its failure counts as a failed write. It
        // stands first in the condition so that the file is closed even after a short write.
        if (std::fclose(file) != 0 || !written) error = "cannot write " + imported;
    } else {
        error = "cannot write " + imported;
    }
    // An empty error means success at the check below, so a failed import that gives no reason
    // gets a text here.
    if (error.empty() && !NtvWinRegistryImport(imported.c_str(), &error) && error.empty()) error = "import failed";
    std::remove(imported.c_str());
    if (!error.empty()) throw NtvAppError("the registry file " + m_path + ": " + error, NtvExitStatus::kCannotHere);
    m_active = true;
}

NtvRegistrySession::~NtvRegistrySession() = default;

NtvRegistryFile::Tree NtvRegistrySession::ModuleKeys() const {
    std::string text, error;
    if (NtvInputFile::Read(NtvWinRegistryPath(), NtvRegistryFile::kMaxFileSize, "registry files", text, error) ==
        NtvInputFile::Status::Failed) {
        throw NtvAppError("cannot read the registry " + NtvWinRegistryPath() + ": " + error, NtvExitStatus::kCannotHere);
    }
    return text.empty() ? NtvRegistryFile::Tree() : Part(NtvRegistryFile::Parse(text, NtvWinRegistryPath()), true);
}

#endif
