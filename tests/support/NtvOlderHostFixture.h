/*
 * A plug-in fixture over one score of the test's own on a host of the version it names:
 * opening the score, picking the command with measure 5 (the first of system 2)
 * selected, and a snapshot of every record of the score to compare before and after.
 * The module's remembered settings are cleared before each score and after the test.
 */
#ifndef NTV_TESTS_SUPPORT_NTVOLDERHOSTFIXTURE_H
#define NTV_TESTS_SUPPORT_NTVOLDERHOSTFIXTURE_H

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/NtvScoreFile.h"
#include "plugin/command/Longtitle.h"
#include "plugin/model/NtvPIMetricsCache.h"
#include "tests/support/NtvPluginFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

class NtvOlderHostFixture : public NtvPluginFixture {
protected:
    using Bytes = std::vector<uint8_t>;
    /* Every record of a score by tag and keys. */
    using Snapshot = std::map<std::pair<uint32_t, std::vector<int16_t>>, Bytes>;

    void TearDown() override
    {
        scratch::ClearSettings();
        NtvPluginFixture::TearDown();
    }
    /* A fresh host of this version with score (a score file's text) open and current. */
    void OpenScore(uint32_t version, const char *score)
    {
        StartHost(version);
        scratch::ClearSettings();
        NtvPIMetricsCache::Reset();
        std::string error;
        ASSERT_TRUE(NtvScoreFile::LoadText(Host(), score, "score", version, error)) << error;
    }
    NtvHostDocument &Score() { return *Host().Document(Host().CurrentDocumentId()); }
    /* Picks the command with measure 5 selected; the command's result. */
    int Pick()
    {
        NtvHostRegion selection;
        std::memset(&selection, 0, sizeof(selection));
        selection.start = {0, 1, 5, 0};
        selection.end = {0, 1, 5, NTV_END_OF_MEASURE};
        NtvHostRegion document = Score().DocumentRegion();
        Longtitle command(nullptr, 0);
        return command.Invoke(&selection, &document);
    }
    Snapshot Records()
    {
        Snapshot all;
        Score().RawForEach([&](uint32_t tag, const std::vector<int16_t> &keys, const Bytes &data) {
            all[{tag, keys}] = data;
        });
        return all;
    }
};

#endif
