/*
 * The interface of an object whose content travels as a block of numbered fields.
 * Its six operations open the virtual table of every record; the block format and
 * the operations that write and read whole blocks belong to this class.
 */
#ifndef NTVPI_DATA_NTVPISERIALIZABLEOBJECT_H
#define NTVPI_DATA_NTVPISERIALIZABLEOBJECT_H

#include <cstdint>

class NtvPIScoreCache;

class NtvPISerializableObject {
public:
    virtual ~NtvPISerializableObject() = default;

    /** Serial version of the blocks this object writes. */
    virtual uint16_t SerialVersion() = 0;
    /** Bytes of field id in a block of version serialVersion; 0 when there is none. */
    virtual int32_t GetFieldSize(int16_t id, uint16_t serialVersion) = 0;
    /** Copies field id into buffer, at most length bytes; nonzero on success. */
    virtual int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) = 0;
    /** Takes field id from buffer; nonzero on success. */
    virtual int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) = 0;
    /** Takes field id into a cache instead of the document; nonzero on success. */
    virtual int16_t PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                                    NtvPIScoreCache &cache) = 0;
    /** Zeroes the content before fields are put. */
    virtual void ClearData() = 0;

protected:
    NtvPISerializableObject() = default;
    NtvPISerializableObject(const NtvPISerializableObject &) = default;
    NtvPISerializableObject &operator=(const NtvPISerializableObject &) = default;
};

#endif
