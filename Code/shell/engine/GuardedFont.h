#pragma once
#include <irrlicht.h>

// The engine's bitmap font reader trusts its description: a texture index far
// out adds empty textures until it is reached, a character naming a texture
// that was never given is drawn from past the texture list, and a character
// without its "c" attribute is read through a null pointer. Fonts are loaded
// here: a description with any of these gives one log line and no font (the
// caller keeps the built-in one).
namespace guardedfont {

// Largest texture index a font may give.
const irr::s32 MaxTextureIndex = 255;

irr::gui::IGUIFont* getFont(irr::gui::IGUIEnvironment* gui, const irr::io::path& fileName, irr::ILogger* logger);
// True when the bitmap font description in `file` is safe for the engine's reader.
bool isSafeDescription(irr::io::IFileSystem* fs, irr::io::IReadFile* file);

}
