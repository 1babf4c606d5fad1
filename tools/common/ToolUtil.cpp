/*
 * Shared helpers for the content tools: directory creation and output-folder setup from the
 * command line, an ARGB Image with straight-alpha blending and simple anti-aliased shapes,
 * hash-based and smoothed value noise, PNG writing, and a FreeType glyph renderer. drawText blends
 * glyphs into an Image and reports the covered box through noteText. writePng saves the pixels
 * through Irrlicht's null device and then, on success, writes those boxes to a matching
 * text-layout file. A GlyphRenderer needs a successful open before render, drawText or textWidth
 * produce anything.
 */
#include "ToolUtil.h"

#include <irrlicht.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace tool {

// Runs mkdir on each prefix ending at '/' and on the whole path, ignoring its errors (existing
// folders included). Success is decided only by the final stat. Example: "a/b/c" tries "a", "a/b",
// then "a/b/c".
bool makeDirs(const std::string& path)
{
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty())
                ::mkdir(cur.c_str(), 0755);
        }
        if (i < path.size())
            cur += path[i];
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives the empty string, after a message on stderr, when the content folder argument is missing
// or the folder cannot be made; callers test for empty.
std::string outputFolder(int argc, char** argv, const std::string& sub)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return std::string();
    }
    const std::string dir = std::string(argv[1]) + "/" + sub;
    if (!makeDirs(dir)) {
        std::fprintf(stderr, "%s: cannot create %s\n", argv[0], dir.c_str());
        return std::string();
    }
    return dir;
}

std::string dirOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    // Everything before the last '/', or "." for a bare file name.
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

Image::Image(int width, int height, std::uint32_t fill) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}

// Interpolates all four bytes, alpha included, with t clamped to 0..1. Example: 0xff000000 to
// 0xffffffff at 0.5 gives 127.5 per channel, which lround makes 0xff808080.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t)
{
    t = std::min(1.f, std::max(0.f, t));
    std::uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        float ca = float((a >> s) & 0xff), cb = float((b >> s) & 0xff);
        out |= std::uint32_t(std::lround(ca + (cb - ca) * t)) << s;
    }
    return out;
}

float hashNoise(int x, int y, int seed)
{
    // Unsigned arithmetic wraps, so negative coordinates are well defined; equal inputs always
    // give the same value.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits of the mixed hash, scaled into 0..1.
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// Value noise: hash values on a lattice of `cell` units, blended bilinearly with smoothstep
// weights 3t² - 2t³. A positive period wraps lattice coordinates, so the noise repeats every
// period × cell units (cell 8, period 4: every 32).
float smoothNoise(float x, float y, float cell, int period, int seed)
{
    float fx = x / cell, fy = y / cell;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    auto at = [&](int cx, int cy) {
        if (period > 0) {
            // Adding the period before the second % maps negatives into range: -1 with period 4
            // gives 3.
            cx = ((cx % period) + period) % period;
            cy = ((cy % period) + period) % period;
        }
        return hashNoise(cx, cy, seed);
    };
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

// Source-over compositing with straight alpha; coverage scales the source alpha and is capped at
// 1. Example: white at half coverage over opaque black gives alpha 1 and channels 127.5, rounded
// to 128.
void Image::blend(int x, int y, std::uint32_t argb, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.f)
        return;
    float a = float(argb >> 24) / 255.f * std::min(coverage, 1.f);
    std::uint32_t& d = px[size_t(y) * size_t(w) + size_t(x)];
    float da = float(d >> 24) / 255.f;
    float oa = a + da * (1.f - a);
    std::uint32_t out = std::uint32_t(std::lround(oa * 255.f)) << 24;
    for (int s = 0; s < 24; s += 8) {
        float sc = float((argb >> s) & 0xff), dc = float((d >> s) & 0xff);
        float c = oa > 0.f ? (sc * a + dc * da * (1.f - a)) / oa : 0.f;
        out |= std::uint32_t(std::lround(std::min(255.f, c))) << s;
    }
    d = out;
}

void Image::verticalGradient(std::uint32_t top, std::uint32_t bottom)
{
    for (int y = 0; y < h; ++y) {
        // Row 0 is `top` and the last row is `bottom`; a one-row image is all `top`.
        std::uint32_t c = mix(top, bottom, h > 1 ? float(y) / float(h - 1) : 0.f);
        std::fill(px.begin() + size_t(y) * size_t(w), px.begin() + size_t(y + 1) * size_t(w), c);
    }
}

// Half-open ranges [x0,x1) × [y0,y1), clipped to the image. Pixels are overwritten, alpha
// included, with no blending.
void Image::fillRect(int x0, int y0, int x1, int y1, std::uint32_t argb)
{
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            px[size_t(y) * size_t(w) + size_t(x)] = argb;
}

void Image::disc(float cx, float cy, float r, std::uint32_t argb) { capsule(cx, cy, cx, cy, r, argb); }

void Image::capsule(float x0, float y0, float x1, float y1, float r, std::uint32_t argb)
{
    // The scan box is padded by r + 1 so the soft edge is not clipped.
    int minX = int(std::floor(std::min(x0, x1) - r - 1)), maxX = int(std::ceil(std::max(x0, x1) + r + 1));
    int minY = int(std::floor(std::min(y0, y1) - r - 1)), maxY = int(std::ceil(std::max(y0, y1) + r + 1));
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    for (int y = std::max(0, minY); y <= std::min(h - 1, maxY); ++y)
        for (int x = std::max(0, minX); x <= std::min(w - 1, maxX); ++x) {
            float px_ = float(x) + 0.5f, py_ = float(y) + 0.5f;
            float t = len2 > 0.f ? ((px_ - x0) * dx + (py_ - y0) * dy) / len2 : 0.f;
            t = std::min(1.f, std::max(0.f, t));
            float ex = px_ - (x0 + t * dx), ey = py_ - (y0 + t * dy);
            float dist = std::sqrt(ex * ex + ey * ey);
            // Coverage r + 0.5 - distance: full within r - 0.5 of the segment, none beyond r +
            // 0.5, giving a one-pixel anti-aliased rim. A zero-length segment gives t = 0, i.e. a
            // disc.
            blend(x, y, argb, r + 0.5f - dist);
        }
}

void Image::noteText(const TextBox& box)
{
    // A box with the same text that overlaps an existing one (touching edges do not count) is
    // merged into it as the union, with the cut flags ORed; otherwise it is added.
    for (TextBox& t : texts)
        if (t.text == box.text && box.x0 < t.x1 && t.x0 < box.x1 && box.y0 < t.y1 && t.y0 < box.y1) {
            t.x0 = std::min(t.x0, box.x0);
            t.y0 = std::min(t.y0, box.y0);
            t.x1 = std::max(t.x1, box.x1);
            t.y1 = std::max(t.y1, box.y1);
            t.cut = t.cut || box.cut;
            return;
        }
    texts.push_back(box);
}

namespace {
// The text layout of a picture under ".../Content/", kept out of the content itself.
void writeTextLayout(const std::string& file, const Image& image)
{
    // The last "/Content/" in the path is used. Example: ".../Content/ui/a.png" maps to
    // ".../TextLayout/ui/a.png.txt". Paths without it get no layout file.
    const std::string marker = "/Content/";
    const size_t at = file.rfind(marker);
    if (at == std::string::npos)
        return;
    const std::string layout = file.substr(0, at) + "/TextLayout/" + file.substr(at + marker.size()) + ".txt";
    // An image with no text removes any earlier layout file instead of writing one.
    if (image.texts.empty()) {
        std::remove(layout.c_str());
        return;
    }
    makeDirs(dirOf(layout));
    if (FILE* f = std::fopen(layout.c_str(), "w")) {
        std::fprintf(f, "size %d %d\n", image.w, image.h);
        // The seen line is written only when seenAt[2] exceeds seenAt[0].
        if (image.seenAt[2] > image.seenAt[0])
            std::fprintf(f, "seen %g %g %g %g\n", image.seenAt[0], image.seenAt[1], image.seenAt[2], image.seenAt[3]);
        for (const TextBox& t : image.texts)
            std::fprintf(f, "text %d %d %d %d %d %s\n", t.x0, t.y0, t.x1, t.y1, t.cut ? 1 : 0, t.text.c_str());
        std::fclose(f);
    }
}
}

bool writePng(const std::string& file, const Image& image)
{
    // A null-driver device is made for each call only to reach its image writer, and dropped
    // before returning.
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    if (!device)
        return false;
    device->getLogger()->setLogLevel(irr::ELL_ERROR);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* img = driver->createImageFromData(
        irr::video::ECF_A8R8G8B8, irr::core::dimension2du(irr::u32(image.w), irr::u32(image.h)),
        const_cast<std::uint32_t*>(image.px.data()), false, false);
    bool ok = img && driver->writeImageToFile(img, file.c_str());
    if (img)
        img->drop();
    device->drop();
    if (!ok)
        std::fprintf(stderr, "could not write %s\n", file.c_str());
    else
        writeTextLayout(file, image);
    return ok;
}

bool writePngAt(const std::string& root, const std::string& rel, const Image& image)
{
    const std::string file = root + "/" + rel;
    // Parent folders are made first; a failure there shows up as a failed write.
    makeDirs(dirOf(file));
    return writePng(file, image);
}

Image textButton(int w, int h, const std::string& text, std::uint32_t fill, std::uint32_t textColour,
                 int textPercent)
{
    Image img(w, h);
    // The radius leaves 3 pixels above and below. The capsule runs between centres r + 3 in from
    // each end, giving a pill. Example: h = 40 gives r = 17 and centres at x = 20 and w - 20.
    const float r = float(h) * 0.5f - 3.f;
    img.capsule(r + 3.f, float(h) * 0.5f, float(w) - r - 3.f, float(h) * 0.5f, r, fill);
    GlyphRenderer font;
    // The text is textPercent of the height, centred by its advance width, with its baseline
    // dropped by half the ascender from mid-height. If the font does not open, the button has no
    // text.
    if (font.open(dejaVuFont(true), h * textPercent / 100))
        font.drawText(img, (w - font.textWidth(text)) / 2, h / 2 + font.ascender() / 2 - 2, text, textColour);
    return img;
}

GlyphRenderer::GlyphRenderer()
{
    FT_Library lib = nullptr;
    // On failure m_library stays null, and open then returns false.
    if (FT_Init_FreeType(&lib) == 0)
        m_library = lib;
}

GlyphRenderer::~GlyphRenderer()
{
    if (m_face)
        FT_Done_Face(FT_Face(m_face));
    if (m_library)
        FT_Done_FreeType(FT_Library(m_library));
}

bool GlyphRenderer::open(const std::string& ttfFile, int pixelHeight)
{
    if (!m_library)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(FT_Library(m_library), ttfFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "could not open font %s\n", ttfFile.c_str());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
    m_face = face;
    // FreeType size metrics are 26.6 fixed point; >> 6 gives whole pixels.
    m_ascender = int(face->size->metrics.ascender >> 6);
    m_descender = int(face->size->metrics.descender >> 6);
    return true;
}

bool GlyphRenderer::render(std::uint32_t codepoint, Glyph& out)
{
    FT_Face face = FT_Face(m_face);
    // FT_LOAD_RENDER leaves an 8-bit coverage bitmap in the glyph slot; false for an unopened face
    // or a character that fails to load.
    if (!face || FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
    FT_GlyphSlot g = face->glyph;
    out.width = int(g->bitmap.width);
    out.rows = int(g->bitmap.rows);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    // Rounded from 26.6 fixed point: 650 becomes (650 + 32) >> 6 = 10.
    out.advance = int((g->advance.x + 32) >> 6);
    out.coverage.assign(size_t(out.width) * size_t(out.rows), 0);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    return true;
}

// (x, y) is the pen on the baseline. Each byte of `text` is rendered as its own code point, and
// bytes that fail are skipped without advancing. The box starts inverted, so the first covered
// pixel sets it, and it is noted only if some pixel had coverage. The return value is the pen
// position after the last advance.
int GlyphRenderer::drawText(Image& image, int x, int y, const std::string& text, std::uint32_t argb)
{
    Glyph g;
    TextBox box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30), text};
    for (unsigned char c : text) {
        if (!render(c, g))
            continue;
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const std::uint8_t cover = g.coverage[size_t(gy) * size_t(g.width) + size_t(gx)];
                if (cover == 0)
                    continue;
                const int px = x + g.left + gx, py = y - g.top + gy;
                image.blend(px, py, argb, float(cover) / 255.f);
                box.x0 = std::min(box.x0, px);
                box.y0 = std::min(box.y0, py);
                box.x1 = std::max(box.x1, px + 1);
                box.y1 = std::max(box.y1, py + 1);
            }
        x += g.advance;
    }
    if (box.x1 > box.x0)
        image.noteText(box);
    return x;
}

// The sum of advances, not of inked extents, so it matches how far drawText moves the pen.
int GlyphRenderer::textWidth(const std::string& text)
{
    int w = 0;
    Glyph g;
    for (unsigned char c : text)
        if (render(c, g))
            w += g.advance;
    return w;
}

// Fixed system font paths; open reports on stderr if the file is missing.
std::string dejaVuFont(bool bold)
{
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string dejaVuSerifFont(bool bold)
{
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
}

}
