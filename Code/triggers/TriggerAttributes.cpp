/*
 * Helpers that read an attribute only when the key is present and otherwise leave the caller's
 * value untouched. They also map enumeration values to and from the names in a null-terminated
 * table. readStringAfter picks the second copy of a duplicated key by its position relative to
 * another key.
 */
#include "triggers/TriggerAttributes.h"

using namespace irr;

namespace triggerattr {

void readString(io::IAttributes* in, const char* key, core::stringc& value)
{
    if (in->existsAttribute(key))
        value = in->getAttributeAsString(key);
}

void readStringAfter(io::IAttributes* in, const char* key, const char* afterKey, core::stringc& value)
{
    // This finds the index of the first afterKey; -1 means it does not occur.
    const s32 count = s32(in->getAttributeCount());
    s32 after = -1;
    for (s32 i = 0; i < count; ++i)
        if (core::stringc(in->getAttributeName(i)) == afterKey) {
            after = i;
            break;
        }
    // The search starts just past afterKey, so a copy of the key written before it is skipped.
    if (after >= 0)
        for (s32 i = after + 1; i < count; ++i)
            if (core::stringc(in->getAttributeName(i)) == key) {
                value = in->getAttributeAsString(i);
                return;
            }
    // Without a copy after afterKey, or without afterKey at all, this falls back to the first key
    // anywhere, if present.
    readString(in, key, value);
}

void readFloat(io::IAttributes* in, const char* key, f32& value)
{
    if (in->existsAttribute(key))
        value = in->getAttributeAsFloat(key);
}

void readInt(io::IAttributes* in, const char* key, s32& value)
{
    if (in->existsAttribute(key))
        value = in->getAttributeAsInt(key);
}

void readBool(io::IAttributes* in, const char* key, bool& value)
{
    if (in->existsAttribute(key))
        value = in->getAttributeAsBool(key);
}

void readVector(io::IAttributes* in, const char* key, core::vector3df& value)
{
    if (in->existsAttribute(key))
        value = in->getAttributeAsVector3d(key);
}

s32 enumFromName(const c8* const* names, const c8* name)
{
    // The table must end with a null entry; the comparison is exact and case-sensitive.
    for (s32 i = 0; names[i]; ++i)
        if (core::stringc(names[i]) == name)
            return i;
    return -1;
}

const c8* enumName(const c8* const* names, s32 value)
{
    if (value < 0)
        return "";
    // Walking to the terminator means a value past the table's end also gives "", not an
    // out-of-bounds read.
    for (s32 i = 0; names[i]; ++i)
        if (i == value)
            return names[i];
    return "";
}

void readEnum(io::IAttributes* in, const char* key, const c8* const* names, s32& value)
{
    // An unknown name overwrites the value with -1; only a missing key keeps the current value.
    if (in->existsAttribute(key))
        value = enumFromName(names, in->getAttributeAsString(key).c_str());
}

void writeEnum(io::IAttributes* out, const char* key, s32 value, const c8* const* names)
{
    // The engine's index overload reads before the table for a negative value.
    out->addEnum(key, enumName(names, value), names);
}

}
