/* A fresh host with one document of a chosen version, and small byte helpers. */
#ifndef NTV_TESTS_UNIT_HOST_NTVHOSTFIXTURE_H
#define NTV_TESTS_UNIT_HOST_NTVHOSTFIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/NtvHost.h"
#include "host/NtvHostExports.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

using Bytes = std::vector<uint8_t>;

/* Byte i is first + i modulo 256, so Filled(3, 254) gives 254, 255, 0. Records stored with
   different first bytes can thus be told apart after a move. */
inline Bytes Filled(size_t size, uint8_t first)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

inline int16_t Read16(const Bytes &b, size_t offset)
{
    int16_t v;
    std::memcpy(&v, b.data() + offset, 2);
    return v;
}

inline int32_t Read32(const Bytes &b, size_t offset)
{
    int32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

inline void Write16(Bytes &b, size_t offset, int16_t v) { std::memcpy(b.data() + offset, &v, 2); }
inline void Write32(Bytes &b, size_t offset, int32_t v) { std::memcpy(b.data() + offset, &v, 4); }

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override { Open(NTV_VERSION_1100); }
    void TearDown() override { NtvHost::Get().Reset(); }

    void Open(uint32_t version)
    {
        /* Reset comes first so that numbering starts over: the new document is number 1, which the
           services tests count on. */
        NtvHost::Get().Reset();
        m_id = NtvHost::Get().NewDocument(version);
    }
    NtvHostDocument &Doc() { return *NtvHost::Get().Document(m_id); }

    /* The record through FX_LoadEData, empty when absent. */
    Bytes LoadBytes(uint32_t tag, std::vector<int16_t> keys, int32_t version = 0x09000000)
    {
        /* The call gets a bare pointer and no key count, so short keys are padded with zeros to
           four words, the longest key shape tested. */
        keys.resize(4, 0);
        int32_t size = 0;
        /* The first call, with a null buffer, only asks for the size; the second copies. A stored
           record of zero bytes would also come back empty. */
        if (!FX_LoadEData(tag, keys.data(), nullptr, &size, version))
            return {};
        Bytes b(static_cast<size_t>(size));
        if (!FX_LoadEData(tag, keys.data(), b.data(), &size, version))
            return {};
        b.resize(static_cast<size_t>(size));
        return b;
    }

    int32_t m_id = 0;
};

#endif
