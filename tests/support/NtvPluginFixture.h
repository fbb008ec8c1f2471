/*
 * The fixture of every plugin suite: a fresh host stand-in holding one document of a
 * given host version, the module bound to the stand-in's FX_ functions, the module's
 * host version and resources set, and no pending exception.
 *
 *   class MyTest : public NtvPluginFixture {};                 // host 0x11000000
 *   class OldHost : public NtvPluginFixture {
 *       uint32_t FixtureHostVersion() const override { return 0x0C000000; }
 *   };
 *
 * Helpers put records into the document directly and read them back, and count the
 * module's calls of an FX_ function.
 */
#ifndef NTV_TESTS_SUPPORT_NTVPLUGINFIXTURE_H
#define NTV_TESTS_SUPPORT_NTVPLUGINFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <optional>
#include <string>
#include <vector>

#include "host/NtvHost.h"
#include "plugin/data/NtvPIException.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/resources/LongtitleResources.h"
#include "sdk/NtvVersion.h"
#include "winapi/NtvWin.h"
#include "winapi/NtvWinStandIn.h"

class NtvPluginFixture : public ::testing::Test {
protected:
    /** The host version of the fixture's document and of the module. */
    virtual uint32_t FixtureHostVersion() const { return NTV_HOST_DEFAULT_VERSION; }

    void SetUp() override { StartHost(FixtureHostVersion()); }

    void TearDown() override
    {
        /* The module sends each tag's own version word; the host refuses and counts others. */
        EXPECT_EQ(NtvHost::Get().WrongVersionCount(), 0)
            << "a record call carried a version word no kind of its tag sends: tag 0x" << std::hex
            << NtvHost::Get().LastWrongVersionTag() << ", word 0x" << NtvHost::Get().LastWrongVersion();
        NtvPIException::DiscardPending();
        NtvPIHost::SetResolver(&NtvHostLookup);
    }

    /** Starts over: a fresh stand-in with one document of this version, the module
     *  rebound to it and set to that version, resources registered, nothing pending. */
    void StartHost(uint32_t version)
    {
        NtvHost &host = NtvHost::Get();
        host.Reset();
        NtvPIHost::SetResolver(&NtvHostLookup);
        m_document = host.NewDocument(version);
        host.SetCurrentDocument(m_document);
        NtvPIModule::SetHostVersion(version);
        HINSTANCE instance = ModuleInstance();
        LongtitleRegisterResources(instance);
        NtvPIModule::SetInstance(instance);
        host.SetModuleInstance(instance);
        NtvPIException::DiscardPending();
    }

    /** The instance handle the module's resources are registered under. */
    static HINSTANCE ModuleInstance()
    {
#ifdef _WIN32
        return GetModuleHandleA(nullptr);
#else
        return NtvWinRegisterModule("longtitle");
#endif
    }

    NtvHost &Host() { return NtvHost::Get(); }
    NtvHostDocument &Doc() { return *NtvHost::Get().Document(m_document); }
    int32_t DocumentId() const { return m_document; }

    /** A second document of the same version; the current one stays current. */
    int32_t AddDocument() { return NtvHost::Get().NewDocument(FixtureHostVersion()); }

    /** Stores bytes directly (no view, no journal); keys are the words of the tag's shape. */
    void Put(uint32_t tag, const std::vector<int16_t> &keys, const std::vector<uint8_t> &bytes)
    {
        Doc().RawPut(tag, keys, bytes);
    }
    std::optional<std::vector<uint8_t>> Get(uint32_t tag, const std::vector<int16_t> &keys)
    {
        return Doc().RawGet(tag, keys);
    }

    /** Calls of an FX_ function since the fixture started (or the host was reset). */
    int32_t Calls(const char *function) const { return NtvHost::Get().CallCount(function); }
    /** Calls of every record function (load, save, create, next, previous, delete). */
    int32_t RecordCalls() const
    {
        int32_t total = 0;
        for (const char *name : {"FX_LoadEData", "FX_SaveEData", "FX_CreateEData", "FX_NextEData",
                                 "FX_PreviousEData", "FX_DeleteEData"})
            total += NtvHost::Get().CallCount(name);
        return total;
    }

    /** The texts of the host's alert log. */
    std::vector<std::string> AlertTexts() const
    {
        std::vector<std::string> texts;
        for (const NtvHostAlert &alert : NtvHost::Get().Alerts())
            texts.push_back(alert.text);
        return texts;
    }

private:
    int32_t m_document = 0;
};

#endif
