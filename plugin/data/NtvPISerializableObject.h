/*
 * The interface of an object whose content travels as a block of numbered fields
 * (NtvPISerialBlock). Its six operations open the virtual table of every record; the
 * operations that write and read whole blocks belong to this class.
 *
 * Field ids start at 1 and run without gaps; a field list ends at the first id whose
 * size is 0. A block is put back by the field ids and the serial version it was
 * written with, so an older block is read with its own numbering; a newer one is
 * refused.
 */
#ifndef NTV_PLUGIN_DATA_NTVPISERIALIZABLEOBJECT_H
#define NTV_PLUGIN_DATA_NTVPISERIALIZABLEOBJECT_H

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

    /** Bytes of the block GetSerialized writes: the header and every field, padded. */
    int32_t GetSerializedSize();
    /** Writes the block into buffer; 0, writing nothing, when capacity is below its size. */
    int16_t GetSerialized(void *buffer, int32_t capacity);
    /**
     * Puts a block of size bytes back: ClearData, then PutField for each field in order,
     * stopping with 0 at the first that fails. A block of a newer serial version raises
     * NtvPISerialVersionError; a damaged block (see NtvPISerialBlock) raises an internal
     * error. Either refusal happens before anything is put.
     */
    int16_t PutSerialized(const void *block, int32_t size);
    /** As PutSerialized, through PutFieldToCache; a block shorter than 12 bytes is 1 and puts nothing. */
    int16_t PutSerializedToCache(const void *block, int32_t size, NtvPIScoreCache &cache);

protected:
    NtvPISerializableObject() = default;
    NtvPISerializableObject(const NtvPISerializableObject &) = default;
    NtvPISerializableObject &operator=(const NtvPISerializableObject &) = default;

private:
    /** The put of PutSerialized (cache null) and PutSerializedToCache. */
    int16_t PutBlock(const void *block, int32_t size, NtvPIScoreCache *cache, const char *location);
};

#endif
