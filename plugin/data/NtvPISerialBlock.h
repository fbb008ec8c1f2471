/*
 * The serial block: a self-describing run of numbered fields that carries a record's
 * content, little-endian:
 *
 *   0  2  serial version of the writer
 *   2  4  total size of the block, header included
 *   6  2  header size (12 as written here)
 *   8  2  field header size (6 as written here)
 *  10  2  number of fields
 *  then each field: id (2, signed), length n (4), n bytes, one pad byte when n is odd.
 *
 * Blocks come from stored data and from other documents, so the reader checks the
 * whole block before anything is taken from it: the total size must lie within the
 * bytes given, header and field headers must be at least as long as this build writes
 * them, and every counted field must lie inside the block. A longer header or field
 * header (a newer writer) is read by its own size, and room after the counted fields
 * is ignored.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISERIALBLOCK_H
#define NTV_PLUGIN_DATA_NTVPISERIALBLOCK_H

#include <cstdint>
#include <vector>

class NtvPISerialBlock {
public:
    static constexpr int32_t kHeaderSize = 12;
    static constexpr int32_t kFieldHeaderSize = 6;

    /** One field of a checked block: its id, its data and the data's length. */
    struct Field {
        int16_t id;
        const uint8_t *data;
        int32_t length;
    };

    /** Bytes a field of length n takes in a block written here (pad included). */
    static int64_t FieldSpan(int32_t n) { return (int64_t(n) + 7) & ~int64_t(1); }

    /* ---- writing ---- */

    /** Writes a header of a block of total bytes holding count fields (12 bytes). */
    static void WriteHeader(uint8_t *block, uint16_t version, int32_t total, uint16_t count);
    /** Writes the 6-byte header of a field. */
    static void WriteFieldHeader(uint8_t *field, int16_t id, int32_t length);

    /* ---- reading ---- */

    /**
     * Reads the header of a block of size bytes: false, with Problem() set, when fewer
     * than 12 bytes are given, the total size is larger than that or shorter than the
     * header, or the header sizes are shorter than this build writes them.
     */
    bool ReadHeader(const void *block, int32_t size);
    /** The writer's serial version (after ReadHeader). */
    uint16_t Version() const { return m_version; }
    /**
     * Walks the counted fields (after ReadHeader): false, with Problem() set, when a
     * field header or a field's data does not fit in the block or a length is negative.
     */
    bool ReadFields();
    /** The fields found by ReadFields, in block order. */
    const std::vector<Field> &Fields() const { return m_fields; }
    /** Why the block was refused. */
    const char *Problem() const { return m_problem; }

private:
    bool Refuse(const char *problem);

    const uint8_t *m_block = nullptr;
    int32_t m_total = 0;
    uint16_t m_version = 0;
    uint16_t m_headerSize = 0;
    uint16_t m_fieldHeaderSize = 0;
    uint16_t m_count = 0;
    std::vector<Field> m_fields;
    const char *m_problem = "";
};

#endif
