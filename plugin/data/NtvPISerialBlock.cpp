/*
 * Writes the headers of a serial block and checks a block before its fields are used. ReadHeader
 * must succeed before ReadFields, which relies on the sizes it stored. A check that fails goes
 * through Refuse, so a refused block leaves a reason and no fields. The fields found point into
 * the caller's block, which must outlive their use.
 */
#include "plugin/data/NtvPISerialBlock.h"

#include "plugin/data/NtvPILittleEndian.h"

void NtvPISerialBlock::WriteHeader(uint8_t *block, uint16_t version, int32_t total, uint16_t count)
{
    TSFX_WriteLE16(block, version);
    TSFX_WriteLE32(block + 2, total);
    TSFX_WriteLE16(block + 6, static_cast<uint16_t>(kHeaderSize));
    TSFX_WriteLE16(block + 8, static_cast<uint16_t>(kFieldHeaderSize));
    TSFX_WriteLE16(block + 10, count);
}

void NtvPISerialBlock::WriteFieldHeader(uint8_t *field, int16_t id, int32_t length)
{
    TSFX_WriteLE16(field, static_cast<uint16_t>(id));
    TSFX_WriteLE32(field + 2, length);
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
    m_version = TSFX_ReadLE16(m_block);
    m_total = TSFX_ReadLE32(m_block + 2);
    m_headerSize = TSFX_ReadLE16(m_block + 6);
    m_fieldHeaderSize = TSFX_ReadLE16(m_block + 8);
    m_count = TSFX_ReadLE16(m_block + 10);
    if (m_total > size)
        return Refuse("Serial block larger than the data given.");
    if (m_headerSize < kHeaderSize)
        return Refuse("Serial block header too short.");
    // A negative total is caught here too, since the header size is at least 12 by now.
    if (m_total < int32_t(m_headerSize))
        return Refuse("Serial block shorter than its header.");
    if (m_fieldHeaderSize < kFieldHeaderSize)
        return Refuse("Serial block field header too short.");
    return true;
}

bool NtvPISerialBlock::ReadFields()
{
    m_fields.clear();
    // Held in 64 bits, so adding a length near the int32_t limit cannot overflow.
    int64_t at = m_headerSize;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (at + m_fieldHeaderSize > m_total)
            return Refuse("Serial block holds fewer fields than it counts.");
        const uint8_t *field = m_block + at;
        const int16_t id = static_cast<int16_t>(TSFX_ReadLE16(field));
        const int32_t length = TSFX_ReadLE32(field + 2);
        if (length < 0)
            return Refuse("Serial block field of negative length.");
        // A field at 12 with a 6-byte header and 5 bytes of data ends at 23, and the next begins
        // at 24.
        const int64_t dataEnd = at + m_fieldHeaderSize + int64_t(length);
        if (dataEnd > m_total)
            return Refuse("Serial block field runs past the block.");
        m_fields.push_back(Field{id, field + m_fieldHeaderSize, length});
        /* The pad byte of an odd length is skipped, never read. */
        at = dataEnd + (length & 1);
    }
    return true;
}
