#pragma once
// Reading level attributes only when present (a missing key keeps the current
// value), and enumerations stored by name.
#include <irrlicht.h>

namespace triggerattr {

void readString(irr::io::IAttributes* in, const char* key, irr::core::stringc& value);
void readFloat(irr::io::IAttributes* in, const char* key, irr::f32& value);
void readInt(irr::io::IAttributes* in, const char* key, irr::s32& value);
void readBool(irr::io::IAttributes* in, const char* key, bool& value);
void readVector(irr::io::IAttributes* in, const char* key, irr::core::vector3df& value);
// Reads the first `key` that comes after `afterKey` in the list (a key written twice,
// once by the trigger and once by its event, each reader taking its own); without
// one after it, the first `key` anywhere, when present.
void readStringAfter(irr::io::IAttributes* in, const char* key, const char* afterKey, irr::core::stringc& value);
// By the text of the value, compared exactly; a name outside the table reads as -1.
void readEnum(irr::io::IAttributes* in, const char* key, const irr::c8* const* names, irr::s32& value);

// The index of `name` in a null-terminated table, or -1.
irr::s32 enumFromName(const irr::c8* const* names, const irr::c8* name);
// The name of `value`, or "" for a value outside the table.
const irr::c8* enumName(const irr::c8* const* names, irr::s32 value);
// Writes the value's name with the whole table; a value outside the table is
// written as the empty name (it reads back as -1).
void writeEnum(irr::io::IAttributes* out, const char* key, irr::s32 value, const irr::c8* const* names);

}
