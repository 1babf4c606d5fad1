#pragma once
// A TrueType GUI font for the engine, rasterised by FreeType. Glyphs are drawn
// into page textures the first time they are needed; the pages belong to the
// font and leave the driver with it.
#include <irrlicht.h>

#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

class CGUITTFont : public irr::gui::IGUIFont {
public:
    // A font of `size` pixels from a TrueType file read through the engine's file
    // system (so content paths resolve the way every other content file does).
    // With `antialias` off glyphs are rasterised in black and white; with
    // `transparency` off their soft edges are cut hard, so nothing behind the text
    // shows through half-covered pixels. Null when the file is missing, is not a
    // font, or the size is 0. The caller owns the result (drop it).
    static CGUITTFont* createTTFont(irr::gui::IGUIEnvironment* env, const irr::io::path& filename, irr::u32 size,
                                    bool antialias = true, bool transparency = true);
    ~CGUITTFont() override;

    void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
              bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = 0) override;
    irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override;
    irr::s32 getCharacterFromPos(const wchar_t* text, irr::s32 pixel_x) const override;
    irr::gui::EGUI_FONT_TYPE getType() const override { return irr::gui::EGFT_CUSTOM; }
    void setKerningWidth(irr::s32 kerning) override { m_kerningWidth = kerning; }
    void setKerningHeight(irr::s32 kerning) override { m_kerningHeight = kerning; }
    irr::s32 getKerningWidth(const wchar_t* thisLetter = 0, const wchar_t* previousLetter = 0) const override;
    irr::s32 getKerningHeight() const override { return m_kerningHeight; }
    void setInvisibleCharacters(const wchar_t* s) override { m_invisible = s ? s : L""; }

    irr::u32 getFontSize() const { return m_size; }
    // Page textures made so far (each holds many glyphs).
    irr::u32 getPageCount() const { return irr::u32(m_pages.size()); }

private:
    struct FontFile;
    struct Glyph {
        bool drawable = false; // has pixels (a space has none)
        irr::u32 page = 0;
        irr::core::recti source;
        irr::s32 left = 0, top = 0; // bitmap offset from the pen on the baseline
        irr::s32 advance = 0;
        irr::u32 index = 0; // the face's glyph index, for kerning
    };
    struct Page {
        irr::video::IImage* image = nullptr;
        irr::video::ITexture* texture = nullptr;
        bool dirty = true;
        irr::s32 shelfX = 0, shelfY = 0, shelfHeight = 0;
    };

    CGUITTFont(irr::video::IVideoDriver* driver, std::shared_ptr<FontFile> file, FT_FaceRec_* face, irr::u32 size,
               bool antialias, bool transparency);
    const Glyph& glyph(wchar_t c) const;
    // Finds room for a w x h bitmap, opening a new page when the last one is full.
    bool place(irr::s32 w, irr::s32 h, irr::u32& page, irr::core::position2di& at) const;
    irr::s32 pairKerning(const Glyph& previous, const Glyph& current) const;
    irr::s32 lineHeight() const { return m_lineHeight + m_kerningHeight; }
    void uploadPages();

    irr::video::IVideoDriver* m_driver;
    std::shared_ptr<FontFile> m_file;
    FT_FaceRec_* m_face;
    irr::u32 m_size;
    bool m_antialias, m_transparency;
    irr::s32 m_ascender = 0, m_lineHeight = 0, m_pageSize = 256;
    irr::s32 m_kerningWidth = 0, m_kerningHeight = 0;
    irr::core::stringw m_invisible{L" "};
    irr::u32 m_serial;
    // Rasterised on first use, also by the const measuring calls.
    mutable std::unordered_map<wchar_t, Glyph> m_glyphs;
    mutable std::vector<Page> m_pages;
};
