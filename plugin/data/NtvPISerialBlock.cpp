#include "plugin/data/NtvPISerialBlock.h"

namespace {

void Write16(uint8_t *bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void Write32(uint8_t *bytes, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

} // namespace

uint16_t NtvPISerialBlock::Read16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

int32_t NtvPISerialBlock::Read32(const uint8_t *bytes)
{
    const uint32_t v = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                       uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(v);
}

void NtvPISerialBlock::WriteHeader(uint8_t *block, uint16_t version, int32_t total, uint16_t count)
{
    Write16(block, version);
    Write32(block + 2, total);
    Write16(block + 6, static_cast<uint16_t>(kHeaderSize));
    Write16(block + 8, static_cast<uint16_t>(kFieldHeaderSize));
    Write16(block + 10, count);
}

void NtvPISerialBlock::WriteFieldHeader(uint8_t *field, int16_t id, int32_t length)
{
    Write16(field, static_cast<uint16_t>(id));
    Write32(field + 2, length);
}

bool NtvPISerialBlock::Refuse(const char *problem)
{
    m_problem = problem;
    m_fields.clear();
    return false;
}

bool NtvPISerialBlock::ReadHeader(const void *block, int32_t size)
{
    m_fields.clear();
    m_block = static_cast<const uint8_t *>(block);
    if (!m_block || size < kHeaderSize)
        return Refuse("Serial block shorter than its header.");
    m_version = Read16(m_block);
    m_total = Read32(m_block + 2);
    m_headerSize = Read16(m_block + 6);
    m_fieldHeaderSize = Read16(m_block + 8);
    m_count = Read16(m_block + 10);
    if (m_total > size)
        return Refuse("Serial block larger than the data given.");
    if (m_headerSize < kHeaderSize)
        return Refuse("Serial block header too short.");
    if (m_total < int32_t(m_headerSize))
        return Refuse("Serial block shorter than its header.");
    if (m_fieldHeaderSize < kFieldHeaderSize)
        return Refuse("Serial block field header too short.");
    return true;
}

bool NtvPISerialBlock::ReadFields()
{
    m_fields.clear();
    int64_t at = m_headerSize;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (at + m_fieldHeaderSize > m_total)
            return Refuse("Serial block holds fewer fields than it counts.");
        const uint8_t *field = m_block + at;
        const int16_t id = static_cast<int16_t>(Read16(field));
        const int32_t length = Read32(field + 2);
        if (length < 0)
            return Refuse("Serial block field of negative length.");
        const int64_t dataEnd = at + m_fieldHeaderSize + int64_t(length);
        if (dataEnd > m_total)
            return Refuse("Serial block field runs past the block.");
        m_fields.push_back(Field{id, field + m_fieldHeaderSize, length});
        /* The pad byte of an odd length is skipped, never read. */
        at = dataEnd + (length & 1);
    }
    return true;
}
