/*
 * Implements the two in-memory streams. The writer appends each value's raw bytes, in host byte
 * order, to a heap block that it grows as needed. The reader walks a cursor over such bytes in the
 * same order, so values must be read back with the same types and in the same sequence they were
 * stored.
 */
#include "physics/MemoryStream.h"

#include <cstdlib>
#include <cstring>

MemoryWriteBuffer::MemoryWriteBuffer() : m_size(0), m_capacity(0), m_data(nullptr) {}

MemoryWriteBuffer::~MemoryWriteBuffer() { std::free(m_data); }

// Every typed store goes through storeBuffer, so all writes share one growth path.
NxStream& MemoryWriteBuffer::storeByte(NxU8 b) { return storeBuffer(&b, sizeof b); }
NxStream& MemoryWriteBuffer::storeWord(NxU16 w) { return storeBuffer(&w, sizeof w); }
NxStream& MemoryWriteBuffer::storeDword(NxU32 d) { return storeBuffer(&d, sizeof d); }
NxStream& MemoryWriteBuffer::storeFloat(NxF32 f) { return storeBuffer(&f, sizeof f); }
NxStream& MemoryWriteBuffer::storeDouble(NxF64 f) { return storeBuffer(&f, sizeof f); }

// Grows by the request plus 4096 bytes, so many small writes reallocate rarely.
NxStream& MemoryWriteBuffer::storeBuffer(const void* src, NxU32 size)
{
    if (m_size + size > m_capacity) {
        // Example: with 10 bytes held in a capacity of 10, a 4-byte store raises the capacity to
        // 4110 and copies the 10 old bytes across.
        m_capacity = m_size + size + 4096;
        NxU8* grown = static_cast<NxU8*>(std::malloc(m_capacity));
        if (m_size)
            std::memcpy(grown, m_data, m_size);
        std::free(m_data);
        m_data = grown;
    }
    if (size)
        std::memcpy(m_data + m_size, src, size);
    m_size += size;
    return *this;
}

MemoryReadBuffer::MemoryReadBuffer(const NxU8* data) : m_cursor(data) {}

// memcpy instead of a pointer cast lets a value sit at any byte offset; the cursor advances by
// exactly the value's size.
template <typename T> static T readValue(const NxU8*& cursor)
{
    T v;
    std::memcpy(&v, cursor, sizeof v);
    cursor += sizeof v;
    return v;
}

NxU8 MemoryReadBuffer::readByte() const { return readValue<NxU8>(m_cursor); }
NxU16 MemoryReadBuffer::readWord() const { return readValue<NxU16>(m_cursor); }
NxU32 MemoryReadBuffer::readDword() const { return readValue<NxU32>(m_cursor); }
NxF32 MemoryReadBuffer::readFloat() const { return readValue<NxF32>(m_cursor); }
NxF64 MemoryReadBuffer::readDouble() const { return readValue<NxF64>(m_cursor); }

void MemoryReadBuffer::readBuffer(void* dest, NxU32 size) const
{
    std::memcpy(dest, m_cursor, size);
    m_cursor += size;
}
