/*
 * Declares the abstract byte stream that cooked meshes travel through. Readers are const and
 * return one value per call, while each store method returns the stream so writes can be chained.
 */
#pragma once
#include "physics/kit/NxFoundation.h"

// Byte stream through which cooked meshes travel from a cooker to the SDK.
class NxStream {
public:
    virtual ~NxStream() {}
    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual NxF32 readFloat() const = 0;
    virtual NxF64 readDouble() const = 0;
    virtual void readBuffer(void* dest, NxU32 size) const = 0;
    virtual NxStream& storeByte(NxU8 b) = 0;
    virtual NxStream& storeWord(NxU16 w) = 0;
    virtual NxStream& storeDword(NxU32 d) = 0;
    virtual NxStream& storeFloat(NxF32 f) = 0;
    virtual NxStream& storeDouble(NxF64 f) = 0;
    virtual NxStream& storeBuffer(const void* src, NxU32 size) = 0;
};
