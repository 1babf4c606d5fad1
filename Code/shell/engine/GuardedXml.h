#pragma once
#include <irrlicht.h>

// The engine's XML reader over `file`, from its current position to its end,
// made safe for broken input: the reader gets a copy of the text that stops its
// searches for a closing '>' before they run past the end, and a file with what
// it cannot read safely at all (a comment or CDATA section that closes too soon)
// is refused. Null when the file cannot be read or is refused.
irr::io::IXMLReader* createGuardedXMLReader(irr::io::IFileSystem* fs, irr::io::IReadFile* file);
