/*
 * The base of every score record object: the record's identity (document, tag, keys),
 * whether its data buffer holds the record the keys name, the version word of its host
 * calls, and the operations that load, walk, save, create, delete and commit it.
 *
 * A kind (NtvPIOther, NtvPIDetail, ...) supplies the key array and the data buffer; the
 * key array handed to the host is at most four 16-bit words (NtvPIScoreData::kMaxKeys).
 * Failures return 0; nothing is thrown. Some operations raise their own NtvPIException
 * by the pending-exception rule, the others leave the failure to the caller (a base
 * operation's; a kind that overrides one says so where it declares it):
 *
 *   Load, LoadNext, LoadNextInci, LoadInci,     leave it to the caller
 *   Reload, LoadVia, LoadFromCache, Delete
 *   LoadLastInci, LoadLastCmper1                raise only when the kind has no buffer
 *   Save, Create                                raise (the host refused, no buffer, or
 *                                               Save unloaded / Create loaded)
 *   Commit                                      as Save or Create; a blank record's
 *                                               Delete leaves it to the caller
 *   PutAndCommitSerialized                      reports a failed put at once (nothing
 *                                               stays pending); a failed commit raises
 *                                               as Commit; a failed load leaves it
 *   CacheThis, CacheReference                   raise for no buffer or a cache of
 *                                               another document; a failed put into the
 *                                               cache or a missing record leaves it
 *   CopyWithDependents, CopyReference,          raise (a required source missing, the
 *   CommitWithTargetCache                       dependents not copied, the commit)
 *   PutContents                                 a failed commit raises as Commit; a
 *                                               content that does not go in leaves it
 *   FindMatching, SameThroughCache,             leave it to the caller
 *   SameReference
 */
#ifndef NTV_PLUGIN_DATA_NTVPISCOREDATA_H
#define NTV_PLUGIN_DATA_NTVPISCOREDATA_H

#include <cstdint>

#include "plugin/data/NtvPIDoc.h"
#include "plugin/data/NtvPISerializableObject.h"
#include "sdk/NtvVersion.h"

class NtvPIScoreCache;

class NtvPIScoreData : public NtvPISerializableObject, public NtvPIDoc {
public:
    /** Words in every key array buffer; kinds use the first KeySize() / 2 of them. */
    static constexpr int kMaxKeys = 4;
    /** The version word of host calls that are not record calls. */
    static constexpr int32_t kCallVersion = NTV_CALL_VERSION;

    ~NtvPIScoreData() override = default;

    /* ---- virtual operations, in slot order ---- */

    /** 2: blocks carry the version word as field 2. */
    uint16_t SerialVersion() override;
    /**
     * The record's serial fields (none when DataSize() <= 0): 1 the data buffer; 2 the
     * version word in blocks of version 2 and later; further ids the kind's own fields
     * (GetSerializedDependentStruct), numbered from 2 whatever the block's version.
     */
    int32_t GetFieldSize(int16_t id, uint16_t serialVersion) override;
    /** Copies field id, at most length bytes; 0 when DataSize() < 1. */
    int16_t GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length) override;
    /** Takes field id: the data (SetStruct), the version word, or the kind's field. */
    int16_t PutField(int16_t id, uint16_t serialVersion, const void *buffer, int32_t length) override;
    /** Takes field id into cache: the data is cached (keeping an existing entry) only
     *  when the record has a number; the version word goes to the record's entry too. */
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
    /**
     * When unloaded, reads the record's entry of cache (at most DataSize() bytes), takes
     * the entry's version word and the cache's document id; targetKeys (kMaxKeys words)
     * and hasTarget tell where the record's copy in a target document is, when one is
     * noted. Returns loaded.
     */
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
    /**
     * The record's content as a field of a record that refers to it: the serial block
     * (SerializesFields) or the data, copied into buffer when one is given; returns its
     * size. A record without a number (0, -1) or that does not load is one zero byte.
     */
    virtual int32_t GetContents(void *buffer, int32_t length);
    /**
     * Stores a content that GetContents gave and returns the record's number (0 when it
     * fails or the content stands for no record). Unless alwaysNew, an equal record of
     * the current document found through work (filled with the content) is reused;
     * otherwise a new record is created.
     */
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
    /** Notes targetKeys in the host's current document as this record's copy in cache. */
    virtual void CacheTargetID(const int16_t *targetKeys, NtvPIScoreCache &cache);
    /** Writes the key array (kMaxKeys words of room) for the host. */
    virtual void GetKeys(int16_t *keys) const = 0;
    /** Takes the keys back from a key array the host filled. */
    virtual void SetKeys(const int16_t *keys) = 0;
    virtual int32_t CacheKey() const = 0;
    /** Bytes of the key array that identify the record. */
    virtual int16_t KeySize() const = 0;
    virtual int16_t IsLoaded() const;
    /**
     * Puts the record into cache (and, withDependents, the records it refers to). A
     * cache of a document (not a scratch one) takes only loaded records while its
     * document is current.
     */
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

    /* ---- serial form ---- */

    /**
     * Puts a block of size bytes back and commits it. With a work record the block is
     * first put into work through a scratch cache and an equal record of the current
     * document is looked for (exactOnly: IsSameExact only); when one is found this object
     * is loaded on it (1). Otherwise: loadFirst loads the record at the keys (mustLoad:
     * 0 when that fails), the block is put, and the record committed when commit is set.
     * A failed put is reported here at once (and the pending exception cleared).
     */
    int16_t PutAndCommitSerialized(const void *block, int32_t size, int16_t loadFirst, int16_t commit,
                                   int16_t mustLoad, NtvPIScoreData *work, int16_t exactOnly);

    /* ---- searching and copying through a cache (this record is in the current document) ---- */

    /**
     * Loads this object (of other's kind) on a record of the current document equal to
     * other: the record at keys zero when IsSame, else the first later record that is
     * IsSameExact, else (unless exactOnly) the first later one that IsSame. With
     * skipSameFirstKey, records with other's first key are passed over. 0 when none.
     */
    int16_t FindMatching(const NtvPIScoreData &other, NtvPIScoreCache &cache, int16_t exactOnly,
                         int16_t skipSameFirstKey);
    /**
     * Whether this record (by its keys) is the one other, a record of the cache's
     * document, stands for here: its noted copy, or else an equal record, which is then
     * noted as its copy.
     */
    int16_t SameThroughCache(NtvPIScoreData &other, NtvPIScoreCache &cache);
    /** SameThroughCache for a reference: number 0 is the same only as number 0. */
    int16_t SameReference(NtvPIScoreData &other, NtvPIScoreCache &cache);
    /**
     * Makes this object (of source's kind, in the current document) the copy of source,
     * read from cache's document: source's noted copy; else (unless alwaysCopy) an equal
     * record; else a new record (keys cleared first with clearKeys) with its dependents
     * copied, committed now or, with commitLater given, left for the caller (*commitLater
     * = 1). A source that is not there is success with nothing done unless required.
     */
    int16_t CopyWithDependents(NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy, int16_t clearKeys,
                               int16_t *commitLater, int16_t required);
    /** Commits this copy of source and notes it as source's copy in cache. */
    int16_t CommitWithTargetCache(NtvPIScoreData &source, NtvPIScoreCache &cache);
    /**
     * Copies the record a reference names (source's keys) into the current document and
     * gives its number; number 0 or -1 is nothing to copy (1, number untouched), and a
     * missing source that is not required gives number 0.
     */
    int16_t CopyReference(NtvPIScoreData &source, NtvPIScoreCache &cache, int16_t alwaysCopy, int16_t *number,
                          int16_t required);
    /** Caches the record a reference names (this record's keys); number 0 or -1 is 1. */
    int16_t CacheReference(NtvPIScoreCache &cache, int16_t withDependents, int16_t keepExisting, int16_t required);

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
