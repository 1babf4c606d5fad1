#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small helpers shared by the content generators.
namespace tool {

bool makeDirs(const std::string& path);
// The folder a generator writes into: <content folder from the command line>/<sub>,
// created. Empty (after saying why) when the argument is missing or the folder
// cannot be made.
std::string outputFolder(int argc, char** argv, const std::string& sub);
std::string dirOf(const std::string& file);

// Where a line of text went on a picture: the box its glyphs cover, in picture
// pixels ([x0, x1) x [y0, y1)); `cut` when it was shortened to fit.
struct TextBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text;
    bool cut = false;
};

// An ARGB picture with simple anti-aliased drawing.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px; // 0xAARRGGBB
    // Every text drawn on it. Saved beside the content (see writePng), so a test
    // can measure the real layout: text inside its picture, lines apart.
    std::vector<TextBox> texts;
    // The same text drawn again over its own box (a halo under it) widens that box.
    void noteText(const TextBox& box);
    // A texture of the 3D scene that a view shows flat on the screen: the layout
    // fractions (left, top, right, bottom) it covers there, kept with its text.
    float seenAt[4] = {0, 0, 0, 0};
    Image(int width, int height, std::uint32_t fill = 0);
    void blend(int x, int y, std::uint32_t argb, float coverage);
    void verticalGradient(std::uint32_t top, std::uint32_t bottom);
    // Overwrites the pixels of [x0, x1) x [y0, y1), clipped to the picture.
    void fillRect(int x0, int y0, int x1, int y1, std::uint32_t argb);
    void disc(float cx, float cy, float r, std::uint32_t argb);
    // A segment with round ends (a limb, a stroke).
    void capsule(float x0, float y0, float x1, float y1, float r, std::uint32_t argb);
    std::uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Writes the picture; its text boxes go to "<...>/TextLayout/<path under Content>.txt"
// beside the content folder (a "size w h" line, a "seen l t r b" line where set, then
// "text x0 y0 x1 y1 cut text" lines).
bool writePng(const std::string& file, const Image& image);
// Writes `image` at root/rel, making the folders on the way.
bool writePngAt(const std::string& root, const std::string& rel, const Image& image);

// A pill-shaped button with its text centred, the text `textPercent` of its height.
Image textButton(int w, int h, const std::string& text, std::uint32_t fill, std::uint32_t textColour,
                 int textPercent = 50);

std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t);

// A small repeatable noise in 0..1 per integer cell.
float hashNoise(int x, int y, int seed);
// The same noise smoothly interpolated between cells `cell` pixels apart, and
// wrapping every `period` cells so pictures tile.
float smoothNoise(float x, float y, float cell, int period, int seed);

// One rendered glyph: 8-bit coverage, placement relative to the pen on the baseline.
struct Glyph {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> coverage;
};

class GlyphRenderer {
public:
    GlyphRenderer();
    ~GlyphRenderer();
    bool open(const std::string& ttfFile, int pixelHeight);
    bool render(std::uint32_t codepoint, Glyph& out);
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; } // negative
    int lineHeight() const { return m_ascender - m_descender; }
    // Draws text with its baseline at y, starting at x; returns the end x.
    int drawText(Image& image, int x, int y, const std::string& text, std::uint32_t argb);
    int textWidth(const std::string& text);

private:
    void* m_library = nullptr;
    void* m_face = nullptr;
    int m_ascender = 0, m_descender = 0;
};

// A free TrueType font from fonts-dejavu-core.
std::string dejaVuFont(bool bold);
std::string dejaVuSerifFont(bool bold);

}
