/*
 * An owned, zero-filled buffer of bytes viewed as elements of type T. MinSize bytes are
 * allocated at construction (none for 0). Resize keeps the common prefix; a failed
 * allocation leaves no buffer (data null, size 0). Copies are deep.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIVARLENSTRUCT_H
#define NTV_PLUGIN_DATA_NTVPIVARLENSTRUCT_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

template <typename T, int32_t MinSize>
class NtvPIVarLenStruct {
public:
    NtvPIVarLenStruct()
    {
        if (MinSize > 0)
            Resize(MinSize);
    }
    NtvPIVarLenStruct(const NtvPIVarLenStruct &other) { CopyFrom(other); }
    NtvPIVarLenStruct &operator=(const NtvPIVarLenStruct &other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    virtual ~NtvPIVarLenStruct() = default;

    /** Zeroes every byte of the buffer. */
    virtual void clear()
    {
        if (m_data)
            std::memset(m_data.get(), 0, static_cast<size_t>(m_size));
    }

    /**
     * n > 0: a new zeroed buffer of n bytes holding min(old size, n) old bytes (the
     * clear operation runs when nothing was copied); n <= 0: no buffer. Returns whether
     * a buffer exists.
     */
    bool Resize(int32_t n)
    {
        if (n <= 0) {
            m_data.reset();
            m_size = 0;
            return false;
        }
        std::unique_ptr<unsigned char[]> fresh(new (std::nothrow) unsigned char[static_cast<size_t>(n)]);
        if (!fresh) {
            m_data.reset();
            m_size = 0;
            return false;
        }
        std::memset(fresh.get(), 0, static_cast<size_t>(n));
        bool copied = false;
        if (m_data && m_size > 0) {
            std::memcpy(fresh.get(), m_data.get(), static_cast<size_t>(m_size < n ? m_size : n));
            copied = true;
        }
        m_data = std::move(fresh);
        m_size = n;
        if (!copied)
            clear();
        return true;
    }

    /** The buffer, null when there is none. */
    T *data() const { return reinterpret_cast<T *>(m_data.get()); }
    /** Bytes in the buffer. */
    int32_t size() const { return m_size; }

private:
    void CopyFrom(const NtvPIVarLenStruct &other)
    {
        m_data.reset();
        m_size = 0;
        if (other.m_data && other.m_size > 0 && Resize(other.m_size))
            std::memcpy(m_data.get(), other.m_data.get(), static_cast<size_t>(m_size));
    }

    std::unique_ptr<unsigned char[]> m_data;
    int32_t m_size = 0;
};

#endif
