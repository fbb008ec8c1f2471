/*
 * The base of every score record object: the record's identity (document, tag, keys),
 * whether its data buffer holds the record the keys name, the version word of its host
 * calls, and the operations that load, walk, save, create, delete and commit it.
 *
 * A kind (NtvPIOther, NtvPIDetail, ...) supplies the key array and the data buffer; the
 * key array handed to the host is at most four 16-bit words (NtvPIScoreData::kMaxKeys).
 * Failures return 0 and raise an NtvPIException by the pending-exception rule; nothing
 * is thrown.
 */
#ifndef NTVPI_DATA_NTVPISCOREDATA_H
#define NTVPI_DATA_NTVPISCOREDATA_H

#include <cstdint>

#include "plugin/data/NtvPIDoc.h"
#include "plugin/data/NtvPISerializableObject.h"

class NtvPIScoreCache;

class NtvPIScoreData : public NtvPISerializableObject, public NtvPIDoc {
public:
    /** Words in every key array buffer; kinds use the first KeySize() / 2 of them. */
    static constexpr int kMaxKeys = 4;
    /** The version word of host calls that are not record calls. */
    static constexpr int32_t kCallVersion = 0x0E000000;

    ~NtvPIScoreData() override = default;

    /* ---- virtual operations, in slot order ---- */

    /** 2: blocks carry the version word as field 2. */
    uint16_t SerialVersion() override;
    /** Serial form of the record: 0 until the serial driver is in place. */
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;
    int16_t PutFieldToCache(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length,
                            NtvPIScoreCache &cache) override;
    /** Zeroes the whole buffer (SetStruct(null, DataSize())). */
    void ClearData() override;
    /** cmper1 = cmper2 = -1, then Reset(inci). */
    virtual void ClearKeys(int16_t inci);
    /** cmper1 = cmper2 = 0, then Reset(0). */
    virtual void ZeroKeys();
    /** Loads the record at the keys when not loaded; returns loaded. Raises nothing. */
    virtual int16_t Load();
    /** Loads the record after the keys in the host's order; on failure Reset(-1). */
    virtual int16_t LoadNext();
    /** Loads from a cache of another document: 0 until the cache is in place. */
    virtual int16_t LoadFromCache(NtvPIScoreCache &cache, int16_t *targetKeys, int16_t *hasTarget);
    /** Blank: Delete when loaded, else nothing (1). Otherwise Save when loaded, else Create. */
    virtual int16_t Commit();
    /** Deletes the record at the keys; on success Reset(-1). Returns the host's answer. */
    virtual int16_t Delete();
    virtual int16_t GetCmper1();
    /** Copies min(length, DataSize()) bytes into the buffer, if there is one. */
    virtual void SetData(const void *source, int32_t length);
    /** Copies min(length, DataSize()) bytes out of the buffer, if there is one. */
    virtual void GetData(void *target, int32_t length);
    /** Takes other's data (keys untouched); 1. */
    virtual int16_t CopyAttributes(const NtvPIScoreData &other);
    /** The record's content as a dependent field: 0 until the serial driver is in place. */
    virtual int32_t GetContents(void *buffer, int32_t length);
    virtual int16_t PutContents(const void *buffer, int32_t length, NtvPIScoreData *work, int16_t alwaysNew);
    virtual void SetVersion(int32_t version);
    /** Zeroes the buffer when the clear flag is set; unloaded; inci; current document. */
    virtual void Reset(int16_t inci);
    /** Saves a loaded record; inci -1 takes the host's keys back. */
    virtual int16_t Save();
    /** Creates an unloaded record at the keys the host gives, then Reload(). Returns loaded. */
    virtual int16_t Create();
    /** 1 when every byte of the buffer is zero. */
    virtual int16_t IsBlank();
    /** 1 when both sizes and all bytes are equal. */
    virtual int16_t IsSame(const NtvPIScoreData &other, NtvPIScoreCache &cache) const;
    virtual int16_t IsSameExact(const NtvPIScoreData &other, NtvPIScoreCache &cache) const;
    /** The data buffer (null when there is none). */
    virtual void *DataPtr() const = 0;
    /** Bytes in the data buffer. */
    virtual int32_t DataSize() const = 0;
    /** Notes the keys of this record's copy in the current document: no-op for now. */
    virtual void CacheTargetID(const int16_t *targetKeys, NtvPIScoreCache &cache);
    /** Writes the key array (kMaxKeys words of room) for the host. */
    virtual void GetKeys(int16_t *keys) const = 0;
    /** Takes the keys back from a key array the host filled. */
    virtual void SetKeys(const int16_t *keys) = 0;
    virtual int32_t CacheKey() const = 0;
    /** Bytes of the key array that identify the record. */
    virtual int16_t KeySize() const = 0;
    virtual int16_t IsLoaded() const;
    /** Puts the record into a cache: 0 until the cache is in place. */
    virtual int16_t CacheThis(NtvPIScoreCache &cache, int16_t withDependents, int16_t keepExisting);
    /** 1: the base record refers to no other record. */
    virtual int16_t CacheDependents(NtvPIScoreCache &cache);
    /** 1: the base record refers to no other record. */
    virtual int16_t CopyDependentStructs(const NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy);
    /** With a source SetData(source, length); without one, zero the buffer. */
    virtual void SetStruct(const void *source, int32_t length);
    /** A kind's own serial fields: none in the base (0). */
    virtual int32_t GetSerializedDependentStruct(int16_t id, uint16_t serialVersion, void *buffer,
                                                 int32_t length) const;
    virtual int16_t PutSerializedDependentStruct(int16_t id, uint16_t serialVersion, const void *buffer,
                                                 int32_t length);
    virtual int16_t PutSerializedDependentStructToCache(int16_t id, uint16_t serialVersion, const void *buffer,
                                                        int32_t length, NtvPIScoreCache &cache);
    /** Load(). */
    virtual int16_t Reload();
    virtual int16_t KeysEqual(const int16_t *keys) const = 0;
    /** 0: the base record travels as its data bytes, not as a field block. */
    virtual int16_t SerializesFields();

    /* ---- loading by keys ---- */

    /** The next inci of the same higher keys; on failure Reset(-1) and 0. */
    int16_t LoadNextInci();
    /** Reset(inci), then Load(). */
    int16_t LoadInci(int16_t inci);
    /** The last record before (cmper1 + 1, inci 0) in the host's order. */
    int16_t LoadLastInci();
    /** The last record before (value, inci 0) in the host's order. */
    int16_t LoadLastCmper1(int16_t value);
    /** Load() when the cache's document is current, else LoadFromCache(cache). */
    int16_t LoadVia(NtvPIScoreCache &cache);

    /* ---- identity ---- */

    uint32_t Tag() const { return m_tag; }
    void SetTag(uint32_t tag) { m_tag = tag; }
    int16_t Cmper1() const { return m_cmper1; }
    void SetCmper1(int16_t cmper1) { m_cmper1 = cmper1; }
    int16_t Cmper2() const { return m_cmper2; }
    void SetCmper2(int16_t cmper2) { m_cmper2 = cmper2; }
    int16_t Inci() const { return m_inci; }
    void SetInci(int16_t inci) { m_inci = inci; }
    int32_t Version() const { return m_version; }
    int16_t ClearOnReset() const { return m_clearOnReset; }
    void SetLoaded(int16_t loaded) { m_loaded = loaded ? 1 : 0; }

protected:
    /** Document = the host's current one; cmper1 = cmper2 = -1; inci 0; unloaded. The
     *  kind's constructor calls Reset once its buffer exists. */
    NtvPIScoreData(uint32_t tag, int32_t version, int16_t clearOnReset);
    NtvPIScoreData(const NtvPIScoreData &) = default;
    NtvPIScoreData &operator=(const NtvPIScoreData &) = default;

    /** The last-record-before walk of LoadLastInci and LoadLastCmper1. */
    int16_t LoadLastBefore(int16_t cmper1, const char *location);
    /** One step of a walk from the current keys (FX_NextEData or FX_PreviousEData) into
     *  data: found, the record's keys and document are taken; not found, Reset(-1). */
    using HostStep = int32_t (*)(uint32_t tag, int16_t *keys, void *buffer, int32_t size, int32_t version);
    int16_t LoadStep(HostStep step, void *data);

    uint32_t m_tag;
    int16_t m_cmper1;
    int16_t m_cmper2;
    int16_t m_inci;
    int16_t m_loaded;
    int32_t m_version;
    int16_t m_clearOnReset;
};

#endif
