#pragma once
// In-memory streams that carry cooked meshes from the cooker to the SDK.
#include "physics/kit/NxStream.h"

class MemoryWriteBuffer : public NxStream {
public:
    MemoryWriteBuffer();
    virtual ~MemoryWriteBuffer();

    // Writing only: the read operations answer 0 and read nothing.
    NxU8 readByte() const override { return 0; }
    NxU16 readWord() const override { return 0; }
    NxU32 readDword() const override { return 0; }
    NxF32 readFloat() const override { return 0; }
    NxF64 readDouble() const override { return 0; }
    void readBuffer(void*, NxU32) const override {}

    NxStream& storeByte(NxU8 b) override;
    NxStream& storeWord(NxU16 w) override;
    NxStream& storeDword(NxU32 d) override;
    NxStream& storeFloat(NxF32 f) override;
    NxStream& storeDouble(NxF64 f) override;
    NxStream& storeBuffer(const void* src, NxU32 size) override;

    NxU32 m_size;
    NxU32 m_capacity;
    NxU8* m_data;

private:
    MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
    MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;
};

// Reads the bytes of a writer that must outlive it; no bounds are checked,
// the reader trusts the framing the cooker wrote.
class MemoryReadBuffer : public NxStream {
public:
    explicit MemoryReadBuffer(const NxU8* data);
    virtual ~MemoryReadBuffer() {}

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* dest, NxU32 size) const override;

    // Reading only: the store operations do nothing.
    NxStream& storeByte(NxU8) override { return *this; }
    NxStream& storeWord(NxU16) override { return *this; }
    NxStream& storeDword(NxU32) override { return *this; }
    NxStream& storeFloat(NxF32) override { return *this; }
    NxStream& storeDouble(NxF64) override { return *this; }
    NxStream& storeBuffer(const void*, NxU32) override { return *this; }

    mutable const NxU8* m_cursor;
};
