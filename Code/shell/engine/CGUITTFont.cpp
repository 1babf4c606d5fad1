/*
 * Rasterises TrueType glyphs with FreeType into white atlas pages whose alpha holds coverage, and
 * draws text as one batch per page tinted by the requested colour. createTTFont loads a font
 * file's bytes once per reported file name into a cache shared by every font made from that file,
 * over a FreeType library shared by all live fonts, and each font owns its own face. glyph()
 * rasterises a character on first use, and place() packs its bitmap into shelves on the last page
 * and marks that page dirty. uploadPages() sends dirty pages to driver textures, and draw()
 * touches every glyph before uploading so each page is sent once per call.
 */
#include "shell/engine/CGUITTFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <map>
#include <string>

using namespace irr;

namespace {
// One FreeType library for every live font; it closes with the last of them.
struct FtLibrary {
    // Null until FT_Init_FreeType succeeds; the destructor closes only a library that was opened.
    FT_Library lib = nullptr;
    ~FtLibrary()
    {
        if (lib)
            FT_Done_FreeType(lib);
    }
};

// Returns the library a live font already holds, or opens a new one. The static weak_ptr does not
// keep the library alive, so it closes with the last FontFile and the next call opens it afresh.
// Returns null when FreeType fails to start.
std::shared_ptr<FtLibrary> sharedLibrary()
{
    static std::weak_ptr<FtLibrary> live;
    std::shared_ptr<FtLibrary> lib = live.lock();
    if (!lib) {
        lib = std::make_shared<FtLibrary>();
        if (FT_Init_FreeType(&lib->lib) != 0) {
            // Cleared so that the holder's destructor does not pass a library that never opened to
            // FT_Done_FreeType.
            lib->lib = nullptr;
            return nullptr;
        }
        live = lib;
    }
    return lib;
}

// A font file bigger than this is not a GUI font.
const long MaxFontBytes = 64L << 20;

// Gives the smallest power of two not below v, and 1 for v <= 1: 300 gives 512 and 256 gives 256.
s32 nextPowerOfTwo(s32 v)
{
    s32 p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounds a 26.6 fixed-point value up to whole pixels: 1000 (15.625 px) gives (1000+63)>>6 = 16.
s32 pixelsOf26_6(FT_Pos v) { return s32((v + 63) >> 6); }
}

// The bytes of a font file, shared by the fonts made from it (a level makes one
// font per pop-up trigger, all from the same file).
struct CGUITTFont::FontFile {
    // Keeps FreeType open as long as any face made over these bytes exists.
    std::shared_ptr<FtLibrary> library;
    // FT_New_Memory_Face reads from this buffer in place, so the buffer must outlive every face
    // made over it; each font holds its FontFile for that reason.
    std::vector<FT_Byte> bytes;
};

CGUITTFont* CGUITTFont::createTTFont(gui::IGUIEnvironment* env, const io::path& filename, u32 size, bool antialias,
                                     bool transparency)
{
    // Refuses a missing environment or a zero size before any file is opened.
    if (!env || size == 0)
        return nullptr;
    video::IVideoDriver* driver = env->getVideoDriver();
    io::IFileSystem* fs = env->getFileSystem();
    if (!driver || !fs)
        return nullptr;
    io::IReadFile* in = fs->createAndOpenFile(filename);
    if (!in)
        return nullptr;

    // Maps the name the file system reports for the opened file to its loaded bytes. The entries
    // are weak, so the bytes are freed once no font uses them and are read again on the next
    // request.
    static std::map<std::string, std::weak_ptr<FontFile>> files;
    const std::string key = in->getFileName().c_str();
    // operator[] inserts an empty entry for a new key; it is erased below if loading fails, so a
    // failed name leaves nothing behind.
    std::shared_ptr<FontFile> file = files[key].lock();
    if (!file) {
        const long length = in->getSize();
        std::shared_ptr<FtLibrary> lib = sharedLibrary();
        // An empty file, a file over MaxFontBytes, or a library that cannot start leaves file
        // null, and the function returns null.
        if (lib && length > 0 && length <= MaxFontBytes) {
            file = std::make_shared<FontFile>();
            file->library = lib;
            file->bytes.resize(size_t(length));
            // A short read discards the buffer rather than handing FreeType a truncated font.
            if (in->read(file->bytes.data(), s32(length)) != s32(length))
                file.reset();
        }
        if (file)
            files[key] = file;
        else
            files.erase(key);
    }
    // The read handle is released on every path; the bytes live on in the FontFile.
    in->drop();
    if (!file)
        return nullptr;

    FT_Face face = nullptr;
    // Opens face 0 of the file. If this fails no face exists, and the local shared_ptr lets the
    // bytes go when no other font holds them.
    if (FT_New_Memory_Face(file->library->lib, file->bytes.data(), FT_Long(file->bytes.size()), 0, &face) != 0)
        return nullptr;
    // The result is not checked: a face with no Unicode charmap keeps its current one.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A width of 0 takes the height's value, so `size` sets the pixel em size.
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return new CGUITTFont(driver, file, face, size, antialias, transparency);
}

CGUITTFont::CGUITTFont(video::IVideoDriver* driver, std::shared_ptr<FontFile> file, FT_FaceRec_* face, u32 size,
                       bool antialias, bool transparency)
    : m_driver(driver), m_file(std::move(file)), m_face(face), m_size(size), m_antialias(antialias),
      m_transparency(transparency)
{
    // Gives each font its own number for its texture names, so pages of two fonts do not collide
    // in the driver's cache.
    static u32 serial = 0;
    m_serial = ++serial;
    // The pages are removed from the driver in the destructor, which may run late.
    m_driver->grab();
    // The scaled metrics are rounded up to pixels; draw places the first baseline m_ascender below
    // the top of the box.
    m_ascender = pixelsOf26_6(m_face->size->metrics.ascender);
    m_lineHeight = pixelsOf26_6(m_face->size->metrics.height);
    // A face that reports no height falls back to the pixel size.
    if (m_lineHeight <= 0)
        m_lineHeight = s32(size);
    // Room for a few hundred glyphs a page, within what every driver takes.
    m_pageSize = core::clamp(nextPowerOfTwo(m_lineHeight * 16), 128, 1024);
}

CGUITTFont::~CGUITTFont()
{
    // Each page texture carries the font's own grab, so it is removed from the driver's cache and
    // then that reference is dropped.
    for (Page& p : m_pages) {
        if (p.texture) {
            m_driver->removeTexture(p.texture);
            p.texture->drop();
        }
        if (p.image)
            p.image->drop();
    }
    // The face is closed before m_file is destroyed after this body, because the face reads from
    // those bytes.
    FT_Done_Face(m_face);
    // Balances the grab taken in the constructor.
    m_driver->drop();
}

// Bitmaps go left to right along a shelf with a 1-pixel gap, and the next shelf starts one pixel
// below the tallest bitmap on the current one. Only the last page takes new bitmaps.
bool CGUITTFont::place(s32 w, s32 h, u32& page, core::position2di& at) const
{
    // A bitmap bigger than a page can fit nowhere, so it is refused without opening a page.
    if (w > m_pageSize || h > m_pageSize)
        return false;
    // Attempt 0 uses the last page, opening the first one if there are none; attempt 1 opens a
    // fresh page, where any bitmap no bigger than a page fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_pages.empty() || attempt == 1) {
            Page p;
            p.image = m_driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(u32(m_pageSize), u32(m_pageSize)));
            if (!p.image)
                return false;
            // White with no cover: filtering at a glyph's edge blends toward the text colour.
            p.image->fill(video::SColor(0, 255, 255, 255));
            m_pages.push_back(p);
        }
        Page& p = m_pages.back();
        // On a 512 px page with shelfX at 500, a 20 px wide glyph wraps: shelfY grows by the shelf
        // height plus 1, and x restarts at 0.
        if (p.shelfX + w > m_pageSize) {
            p.shelfY += p.shelfHeight + 1;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        // With no room below either, continue moves on to attempt 1, and after attempt 1 it ends
        // the loop with false.
        if (p.shelfY + h > m_pageSize)
            continue;
        at = core::position2di(p.shelfX, p.shelfY);
        page = u32(m_pages.size() - 1);
        p.shelfX += w + 1;
        p.shelfHeight = core::max_(p.shelfHeight, h);
        p.dirty = true;
        return true;
    }
    return false;
}

const CGUITTFont::Glyph& CGUITTFont::glyph(wchar_t c) const
{
    // Each character is rasterised once. References into an unordered_map survive rehashing, which
    // lets callers keep `previous` across later glyph() calls.
    auto found = m_glyphs.find(c);
    if (found != m_glyphs.end())
        return found->second;

    Glyph g;
    // Index 0 is the face's missing-glyph box for an unmapped character.
    g.index = FT_Get_Char_Index(m_face, FT_ULong(c));
    // Antialiased glyphs come out as 8-bit grey coverage, and the others as 1-bit mono bitmaps.
    const FT_Int32 flags = FT_LOAD_RENDER | (m_antialias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    if (FT_Load_Glyph(m_face, g.index, flags) == 0) {
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // The advance is rounded to the nearest pixel: 600 (9.375 px) gives (600+32)>>6 = 9.
        g.advance = s32((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        const s32 w = s32(bm.width), h = s32(bm.rows);
        u32 page = 0;
        core::position2di at;
        // Other pixel modes, empty bitmaps such as a space, or a failed placement leave the glyph
        // undrawable, but it still advances the pen.
        const bool known = bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO;
        if (known && w > 0 && h > 0 && bm.buffer && place(w, h, page, at)) {
            video::IImage* image = m_pages[page].image;
            const s32 pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
            for (s32 y = 0; y < h; ++y) {
                // A negative pitch stores the rows bottom up.
                const FT_Byte* row = bm.buffer + size_t(bm.pitch < 0 ? h - 1 - y : y) * size_t(pitch);
                for (s32 x = 0; x < w; ++x) {
                    // Mono rows pack eight pixels to a byte, most significant bit first: x = 10
                    // reads bit 7-2 = 5 of row[1].
                    u32 cover = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255u : 0u)
                                                                   : u32(row[x]);
                    // Without transparency, coverage is cut at half: 127 becomes 0 and 128 becomes
                    // 255.
                    if (!m_transparency)
                        cover = cover >= 128 ? 255u : 0u;
                    // Coverage goes in alpha over white, so the colour passed to the batch draw
                    // tints the glyph.
                    image->setPixel(u32(at.X + x), u32(at.Y + y), video::SColor(cover, 255, 255, 255));
                }
            }
            g.drawable = true;
            g.page = page;
            // The glyph's rectangle in page pixels, used by draw as the batch source.
            g.source = core::recti(at, core::dimension2di(w, h));
        }
    }
    // A glyph that failed to load or draw is cached too, so it is not loaded again.
    return m_glyphs.emplace(c, g).first->second;
}

s32 CGUITTFont::pairKerning(const Glyph& previous, const Glyph& current) const
{
    // Returns 0 when the face has no kerning table or either glyph is the missing glyph.
    if (!FT_HAS_KERNING(m_face) || !previous.index || !current.index)
        return 0;
    FT_Vector k;
    if (FT_Get_Kerning(m_face, previous.index, current.index, FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    // Rounds to the nearest pixel, symmetric about zero: -100 (-1.5625 px) gives -((100+32)>>6) =
    // -2.
    return s32(k.x >= 0 ? (k.x + 32) >> 6 : -((-k.x + 32) >> 6));
}

s32 CGUITTFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    // The spacing set by setKerningWidth, plus the face's pair kerning when both letters are given
    // and neither is empty.
    s32 k = m_kerningWidth;
    if (thisLetter && previousLetter && *thisLetter && *previousLetter)
        k += pairKerning(glyph(*previousLetter), glyph(*thisLetter));
    return k;
}

core::dimension2d<u32> CGUITTFont::getDimension(const wchar_t* text) const
{
    if (!text || !*text)
        return core::dimension2d<u32>(0, 0);
    s32 widest = 0, width = 0, lines = 1;
    const Glyph* previous = nullptr;
    for (const wchar_t* p = text; *p; ++p) {
        // A CR directly followed by LF is skipped so the pair counts as one break; a lone CR or LF
        // also starts a new line.
        if (*p == L'\r' && p[1] == L'\n')
            continue;
        if (*p == L'\n' || *p == L'\r') {
            widest = core::max_(widest, width);
            width = 0;
            ++lines;
            previous = nullptr;
            continue;
        }
        const Glyph& g = glyph(*p);
        if (previous)
            width += pairKerning(*previous, g);
        // Every character adds its advance plus the extra spacing, the last one included: "AB"
        // with advances 10 and 11 and spacing 1 measures 23.
        width += g.advance + m_kerningWidth;
        previous = &g;
    }
    widest = core::max_(widest, width);
    // The height is the line count times a line height of at least 1 px; a width driven negative
    // by kerning is clamped to 0.
    return core::dimension2d<u32>(u32(core::max_(widest, 0)), u32(lines * core::max_(lineHeight(), 1)));
}

// Returns the index of the first character whose advance end reaches pixel_x, or -1 past the end.
// With advances of 10, pixel_x 15 gives 1.
s32 CGUITTFont::getCharacterFromPos(const wchar_t* text, s32 pixel_x) const
{
    if (!text)
        return -1;
    s32 x = 0;
    const Glyph* previous = nullptr;
    for (s32 i = 0; text[i]; ++i) {
        const Glyph& g = glyph(text[i]);
        if (previous)
            x += pairKerning(*previous, g);
        x += g.advance + m_kerningWidth;
        if (x >= pixel_x)
            return i;
        previous = &g;
    }
    return -1;
}

// A page that already has a texture of the same format and size is rewritten through lock; any
// other dirty page gets a new texture made from its image.
void CGUITTFont::uploadPages()
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Page& p = m_pages[i];
        if (!p.dirty)
            continue;
        if (p.texture) {
            // New glyphs on a page already on the card: copy the page over.
            const bool sameLayout = p.texture->getColorFormat() == video::ECF_A8R8G8B8 &&
                                    p.texture->getSize() == p.image->getDimension();
            void* dst = sameLayout ? p.texture->lock(video::ETLM_WRITE_ONLY) : nullptr;
            if (dst) {
                // Copies each row at the image's width in 4-byte pixels, stepping each side by its
                // own pitch, since the texture's pitch and the image's pitch may differ.
                const u32 rowBytes = p.image->getDimension().Width * 4;
                const u8* src = static_cast<const u8*>(p.image->lock());
                for (u32 y = 0; y < p.image->getDimension().Height; ++y)
                    std::memcpy(static_cast<u8*>(dst) + y * p.texture->getPitch(), src + y * p.image->getPitch(),
                                rowBytes);
                p.image->unlock();
                p.texture->unlock();
                p.dirty = false;
                continue;
            }
            // A texture that cannot be locked, or no longer matches, is replaced by a fresh one.
            m_driver->removeTexture(p.texture);
            p.texture->drop();
            p.texture = nullptr;
        }
        // The driver's flags are saved, forced to no mipmaps and 32-bit so the 8-bit coverage is
        // kept, then restored so other textures are unaffected.
        const bool mipmaps = m_driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
        const bool full = m_driver->getTextureCreationFlag(video::ETCF_ALWAYS_32_BIT);
        m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        m_driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
        // Gives names such as "#ttfont3/page0", from the font serial and page index.
        const io::path name = io::path("#ttfont") + io::path(m_serial) + "/page" + io::path(u32(i));
        p.texture = m_driver->addTexture(name, p.image);
        m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
        m_driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, full);
        // Held by the font too, so the page stays drawable whoever empties the cache.
        if (p.texture)
            p.texture->grab();
        // Cleared even when addTexture failed; draw then skips that page's glyphs until a new
        // glyph marks the page dirty again.
        p.dirty = false;
    }
}

void CGUITTFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color, bool hcenter,
                      bool vcenter, const core::rect<s32>* clip)
{
    if (text.size() == 0)
        return;
    core::position2di offset = position.UpperLeftCorner;
    // Centring uses the whole text block: a 100 px box holding 60 px of text moves the start 20 px
    // right.
    if (hcenter || vcenter) {
        const core::dimension2du size = getDimension(text.c_str());
        if (hcenter)
            offset.X += (position.getWidth() - s32(size.Width)) / 2;
        if (vcenter)
            offset.Y += (position.getHeight() - s32(size.Height)) / 2;
    }
    // Every glyph on its page first, so each page goes to the card once.
    for (u32 i = 0; i < text.size(); ++i)
        glyph(text[i]);
    uploadPages();

    // Keeps one list of positions and one of sources per page, so each page is drawn in a single
    // batch call.
    std::vector<core::array<core::position2di>> at(m_pages.size());
    std::vector<core::array<core::recti>> from(m_pages.size());
    // The pen starts on the first baseline, the ascender below the top.
    s32 x = offset.X, baseline = offset.Y + m_ascender;
    const Glyph* previous = nullptr;
    for (u32 i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        if (c == L'\n' || c == L'\r') {
            x = offset.X;
            baseline += lineHeight();
            previous = nullptr;
            continue;
        }
        const Glyph& g = glyph(c);
        if (previous)
            x += pairKerning(*previous, g);
        // Glyphs that are undrawable, whose page has no texture, or that are in the invisible set
        // (a space by default) still advance the pen below.
        if (g.drawable && m_pages[g.page].texture && m_invisible.findFirst(c) < 0) {
            // The bitmap's top-left sits `left` to the right of the pen and `top` above the
            // baseline.
            at[g.page].push_back(core::position2di(x + g.left, baseline - g.top));
            from[g.page].push_back(g.source);
        }
        x += g.advance + m_kerningWidth;
        previous = &g;
    }
    // Batches go page by page, so overlapping glyphs stack in page order rather than text order.
    for (size_t p = 0; p < m_pages.size(); ++p)
        if (at[p].size())
            m_driver->draw2DImageBatch(m_pages[p].texture, at[p], from[p], clip, color, true);
}
