// Generates the rooms' pictures: the test room's under "Models/Room/Textures/"
// (floor tiles, plaster wall, crate planks and table wood, 128 x 128 each), the
// kids' room's under "Models/Kids/Textures/", the dining room's under
// "Models/Dining/Textures/" and the front hall's under "Models/Hall/Textures/".
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
const int S = 128;

using tool::hashNoise;

tool::Image floorTiles()
{
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            bool dark = ((x / 64) + (y / 64)) % 2 == 1;
            std::uint32_t base = dark ? 0xff8a7560u : 0xffc9b89au;
            bool grout = x % 64 < 2 || y % 64 < 2;
            std::uint32_t c = grout ? 0xff5b5048u : tool::mix(base, 0xff000000u, 0.08f * hashNoise(x, y, 1));
            img.px[size_t(y * S + x)] = c;
        }
    return img;
}

tool::Image plaster()
{
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float n = 0.6f * hashNoise(x / 4, y / 4, 2) + 0.4f * hashNoise(x, y, 3);
            img.px[size_t(y * S + x)] = tool::mix(0xffd8dccfu, 0xffb9bfae, n * 0.5f);
        }
    return img;
}

// Planks running along x with a grain that waves gently.
void planks(tool::Image& img, std::uint32_t light, std::uint32_t dark, int plank, int seed)
{
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int row = y / plank;
            float grain = 0.5f + 0.5f * std::sin(float(x) * 0.09f + float(y) * 0.7f +
                                                  3.f * hashNoise(row, 0, seed));
            std::uint32_t c = tool::mix(light, dark, 0.35f * grain + 0.15f * hashNoise(x, y, seed));
            if (y % plank == 0)
                c = tool::mix(c, 0xff000000u, 0.5f);
            img.px[size_t(y * S + x)] = c;
        }
}

tool::Image crate()
{
    tool::Image img(S, S);
    planks(img, 0xffc89a5cu, 0xff8e6232u, 16, 4);
    // A frame and one diagonal brace.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            bool frame = x < 12 || x >= S - 12 || y < 12 || y >= S - 12;
            bool brace = std::abs(x - y) < 8 && !frame;
            if (frame || brace)
                img.px[size_t(y * S + x)] = tool::mix(0xff7a4f26u, 0xff5c3a1au, hashNoise(x, y, 5) * 0.4f);
        }
    for (float c : {6.f, float(S) - 6.f})
        for (float d : {6.f, float(S) - 6.f})
            img.disc(c, d, 2.5f, 0xff3a3a3au);
    return img;
}

tool::Image wood()
{
    tool::Image img(S, S);
    planks(img, 0xffa0683au, 0xff6b4222u, 32, 6);
    return img;
}

// The see-through blue of editor boxes (a video object's screen before its clip shows).
tool::Image transBlue()
{
    tool::Image img(16, 16);
    for (std::uint32_t& c : img.px)
        c = 0x803060ffu;
    return img;
}

// ---------------------------------------------------------------- shared patterns

// Soft two-tone noise over the whole picture.
tool::Image mottled(std::uint32_t light, std::uint32_t dark, float amount, int seed, int size = S)
{
    tool::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = 0.6f * hashNoise(x / 8, y / 8, seed) + 0.4f * hashNoise(x, y, seed + 1);
            img.px[size_t(y * size + x)] = tool::mix(light, dark, amount * n);
        }
    return img;
}

// Bands of colours, `width` pixels each, across x (vertical) or y (horizontal).
tool::Image stripes(const std::vector<std::uint32_t>& colours, int width, bool vertical, int size = S)
{
    tool::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int band = (vertical ? x : y) / width;
            std::uint32_t c = colours[size_t(band) % colours.size()];
            img.px[size_t(y * size + x)] = tool::mix(c, 0xff000000u, 0.05f * hashNoise(x, y, 9));
        }
    return img;
}

// Squares of colours in turn, like a patchwork.
tool::Image patches(const std::vector<std::uint32_t>& colours, int cell, int seed)
{
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int cx = x / cell, cy = y / cell;
            std::uint32_t c = colours[size_t(hashNoise(cx, cy, seed) * 997.f) % colours.size()];
            bool seam = x % cell == 0 || y % cell == 0;
            img.px[size_t(y * S + x)] = seam ? tool::mix(c, 0xffffffffu, 0.6f) : c;
        }
    return img;
}

// Round dots on a ground, in a staggered grid.
void dots(tool::Image& img, std::uint32_t colour, int spacing, float radius)
{
    for (int gy = 0; gy <= img.h / spacing; ++gy)
        for (int gx = 0; gx <= img.w / spacing; ++gx) {
            float cx = float(gx * spacing) + (gy % 2 ? spacing / 2.f : 0.f);
            img.disc(cx, float(gy * spacing), radius, colour);
        }
}

// A five-pointed star.
void star(tool::Image& img, float cx, float cy, float r, std::uint32_t colour)
{
    for (int k = 0; k < 5; ++k) {
        float a = float(k) * 2.f * 3.14159265f / 5.f - 1.5708f;
        img.capsule(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), r * 0.22f, colour);
    }
    img.disc(cx, cy, r * 0.4f, colour);
}

// A square frame `width` pixels wide around the edge.
void border(tool::Image& img, int width, std::uint32_t colour)
{
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (x < width || y < width || x >= img.w - width || y >= img.h - width)
                img.px[size_t(y * img.w + x)] = colour;
}

// ---------------------------------------------------------------- the kids' room

tool::Image letterBlock(std::uint32_t ground, std::uint32_t ink, const char* letter)
{
    tool::Image img = mottled(ground, tool::mix(ground, 0xff000000u, 0.3f), 0.5f, 21);
    border(img, 8, 0xfff4e9d0u);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 96)) {
        int w = font.textWidth(letter);
        font.drawText(img, (S - w) / 2, 100, letter, ink);
    }
    return img;
}

tool::Image nightWindow()
{
    tool::Image img(S, S);
    img.verticalGradient(0xff0b1633u, 0xff24406eu);
    for (int i = 0; i < 40; ++i)
        img.disc(hashNoise(i, 1, 30) * S, hashNoise(i, 2, 30) * S * 0.8f, 0.6f + hashNoise(i, 3, 30), 0xffeef2ffu);
    img.disc(90.f, 30.f, 12.f, 0xfff6f0d0u);
    img.disc(96.f, 26.f, 11.f, 0xff13204au);
    return img;
}

tool::Image rug()
{
    static const std::uint32_t bands[] = {0xffe05a4fu, 0xfff0a040u, 0xfff2dc5cu, 0xff7cc46au, 0xff5aa0d8u,
                                          0xff9a78c8u};
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float d = std::hypot(float(x) - S / 2.f, float(y) - S / 2.f);
            std::uint32_t c = bands[size_t(d / 11.f) % 6];
            img.px[size_t(y * S + x)] = tool::mix(c, 0xffffffffu, 0.15f * hashNoise(x / 2, y / 2, 33));
        }
    return img;
}

tool::Image track()
{
    tool::Image img(64, 64, 0xff8a6a48u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool sleeper = (y / 8) % 2 == 0;
            std::uint32_t c = sleeper ? 0xff6e4c2eu : 0xffb89c74u;
            if ((x > 10 && x < 16) || (x > 48 && x < 54))
                c = 0xffc0c4c8u;
            img.px[size_t(y * 64 + x)] = c;
        }
    return img;
}

tool::Image bubble()
{
    tool::Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float hue = 0.5f + 0.5f * std::sin(float(x + y) * 0.15f);
            img.px[size_t(y * 64 + x)] = tool::mix(0x60a8e0ffu, 0x70f0b0ffu, hue);
        }
    img.disc(20.f, 20.f, 7.f, 0xd0ffffffu);
    return img;
}

tool::Image marble()
{
    tool::Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float swirl = std::sin(float(x) * 0.2f + 3.f * std::sin(float(y) * 0.15f));
            img.px[size_t(y * 64 + x)] = tool::mix(0xff2a70c8u, 0xffe8f4ffu, 0.5f + 0.5f * swirl);
        }
    return img;
}

tool::Image doorPanels(std::uint32_t light, std::uint32_t dark)
{
    tool::Image img(S, S);
    planks(img, light, dark, 128, 40);
    for (int py : {12, 70})
        for (int y = py; y < py + 46; ++y)
            for (int x = 16; x < S - 16; ++x)
                if (y == py || y == py + 45 || x == 16 || x == S - 17)
                    img.px[size_t(y * S + x)] = tool::mix(dark, 0xff000000u, 0.3f);
    return img;
}

struct Picture {
    const char* name;
    std::function<tool::Image()> make;
};

bool writeAll(const std::string& dir, const std::vector<Picture>& pictures)
{
    if (!tool::makeDirs(dir))
        return false;
    bool ok = true;
    for (const Picture& p : pictures)
        ok = tool::writePng(dir + "/" + p.name, p.make()) && ok;
    return ok;
}

std::vector<Picture> kidsRoom()
{
    return {
        {"Floor.png", [] { tool::Image i(S, S); planks(i, 0xffdcb88cu, 0xffb48a5au, 16, 11); return i; }},
        {"Wallpaper.png",
         [] {
             tool::Image i = mottled(0xffcfe6dcu, 0xffb9d6cbu, 0.6f, 12);
             for (int k = 0; k < 4; ++k)
                 star(i, 20.f + 64.f * float(k % 2), 24.f + 64.f * float(k / 2), 7.f, 0xfff8eeb8u);
             dots(i, 0xffeaf4efu, 32, 2.f);
             return i;
         }},
        {"Paint.png", [] { return mottled(0xfff3f0e6u, 0xffd8d2c2u, 0.4f, 13); }},
        {"BedWood.png", [] { tool::Image i(S, S); planks(i, 0xfff2eee2u, 0xffd0c8b4u, 32, 14); return i; }},
        {"Quilt.png", [] { return patches({0xfff4a6a0u, 0xfff6d08au, 0xff9fd4b0u, 0xff9cc4ecu, 0xffd8b4e8u}, 32, 15); }},
        {"Pillow.png", [] { return stripes({0xfff8f8f4u, 0xfff8f8f4u, 0xffbcd8f0u}, 8, false); }},
        {"ToyBox.png",
         [] {
             tool::Image i = stripes({0xff3f7fc8u, 0xff3f7fc8u, 0xff3f7fc8u, 0xfff2d24au}, 10, true);
             star(i, 64.f, 64.f, 22.f, 0xfff8f4e0u);
             return i;
         }},
        {"Wardrobe.png",
         [] {
             tool::Image i = mottled(0xfff2e4b0u, 0xffdcc890u, 0.5f, 16);
             border(i, 10, 0xffc8b078u);
             return i;
         }},
        {"NightWindow.png", nightWindow},
        {"Curtain.png", [] { return stripes({0xfff4b8c8u, 0xfffaf0f2u}, 12, true); }},
        {"Rug.png", rug},
        {"Track.png", track},
        {"Train.png",
         [] {
             tool::Image i = stripes({0xffc8302cu, 0xffc8302cu, 0xffc8302cu, 0xff202020u, 0xffe8c040u}, 8, false);
             return i;
         }},
        {"Wheel.png", [] { return mottled(0xff303030u, 0xff101010u, 0.8f, 17); }},
        {"BlockA.png", [] { return letterBlock(0xffe85a50u, 0xfffff6e8u, "A"); }},
        {"BlockB.png", [] { return letterBlock(0xff4a9ad8u, 0xfffff6e8u, "B"); }},
        {"BlockC.png", [] { return letterBlock(0xff58b060u, 0xfffff6e8u, "C"); }},
        {"Ball.png", [] { return stripes({0xffe03a32u, 0xfffaf6eeu, 0xff2f6fd0u, 0xfffaf6eeu}, 16, true); }},
        {"Drum.png",
         [] {
             tool::Image i = stripes({0xffd8342eu, 0xfff4f0e8u}, 64, false);
             for (int x = 0; x < S; x += 16)
                 i.capsule(float(x), 30.f, float(x + 8), 98.f, 2.f, 0xffe8c040u);
             return i;
         }},
        {"DrumSkin.png",
         [] {
             tool::Image i = mottled(0xfff0e4c8u, 0xffd8c8a0u, 0.4f, 18);
             i.disc(64.f, 64.f, 20.f, 0xffc8b890u);
             return i;
         }},
        {"Crayon.png", [] { return stripes({0xff3aa04au, 0xff3aa04au, 0xff3aa04au, 0xfff4f0d8u}, 12, false); }},
        {"Boat.png", [] { return stripes({0xfff2c030u, 0xffe04a30u}, 24, false); }},
        {"DollDress.png",
         [] {
             tool::Image i = mottled(0xfff08cb0u, 0xffd86a94u, 0.4f, 19);
             dots(i, 0xfffff4f8u, 16, 2.5f);
             return i;
         }},
        {"DollFace.png", [] { return mottled(0xfff4cfaeu, 0xffe8b894u, 0.3f, 20); }},
        {"DollHair.png", [] { return stripes({0xff7a4a26u, 0xff5e361au, 0xff8c5a30u}, 3, true); }},
        {"Bubble.png", bubble},
        {"Marble.png", marble},
        {"PlayMat.png",
         [] {
             tool::Image i = patches({0xff7cc46au, 0xfff2dc5cu, 0xff5aa0d8u, 0xffe05a4fu}, 64, 22);
             return i;
         }},
        {"Pad.png",
         [] {
             tool::Image i = mottled(0xffd83a30u, 0xffa82a22u, 0.5f, 23);
             i.disc(64.f, 64.f, 40.f, 0xfffff4e8u);
             i.disc(64.f, 64.f, 30.f, 0xffe84a40u);
             return i;
         }},
        {"Star.png",
         [] {
             tool::Image i(S, S, 0xff1c2a54u);
             star(i, 64.f, 64.f, 52.f, 0xfff8e070u);
             return i;
         }},
        {"Door.png", [] { return doorPanels(0xffc89a6au, 0xff9a6a3eu); }},
        {"MusicBox.png",
         [] {
             tool::Image i = mottled(0xffa82630u, 0xff701820u, 0.6f, 24);
             border(i, 6, 0xffe0b84au);
             return i;
         }},
        {"LampShade.png", [] { return stripes({0xfff6ecd2u, 0xffeedfbcu}, 6, true); }},
        {"Brass.png",
         [] {
             tool::Image i(S, S);
             i.verticalGradient(0xfff0d080u, 0xff9a7430u);
             return i;
         }},
    };
}

// ---------------------------------------------------------------- the dining room

// Concentric rings around the picture's centre, `width` pixels each.
tool::Image rings(const std::vector<std::uint32_t>& colours, float width)
{
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float d = std::hypot(float(x) - S / 2.f, float(y) - S / 2.f);
            img.px[size_t(y * S + x)] = colours[std::min(colours.size() - 1, size_t(d / width))];
        }
    return img;
}

tool::Image damask()
{
    tool::Image img = mottled(0xff2e5a48u, 0xff234838u, 0.5f, 41);
    for (int k = 0; k < 4; ++k) {
        float cx = 32.f + 64.f * float(k % 2), cy = 32.f + 64.f * float(k / 2);
        for (int p = 0; p < 4; ++p) {
            float a = float(p) * 1.5708f;
            img.capsule(cx, cy, cx + 14.f * std::cos(a), cy + 14.f * std::sin(a), 4.f, 0xffc8b070u);
        }
        img.disc(cx, cy, 5.f, 0xff2e5a48u);
    }
    return img;
}

tool::Image parquet()
{
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Herringbone-ish blocks: alternate the grain direction per square.
            int bx = x / 32, by = y / 32;
            bool across = (bx + by) % 2 == 0;
            int along = across ? x : y, plank = (across ? y : x) % 32 / 8;
            float grain = 0.5f + 0.5f * std::sin(float(along) * 0.3f + 5.f * hashNoise(bx, by * 7 + plank, 42));
            std::uint32_t c = tool::mix(0xffa8703cu, 0xff7a4a22u, 0.4f * grain + 0.2f * hashNoise(x, y, 43));
            if ((across ? y : x) % 8 == 0)
                c = tool::mix(c, 0xff000000u, 0.35f);
            img.px[size_t(y * S + x)] = c;
        }
    return img;
}

tool::Image eveningWindow()
{
    tool::Image img(S, S);
    img.verticalGradient(0xff3a2a5au, 0xffe08a50u);
    img.fillRect(0, 100, S, S, 0xff2a2030u);
    // The lane's lamp post and its glow.
    img.capsule(30.f, 70.f, 30.f, 128.f, 2.f, 0xff181818u);
    img.disc(30.f, 68.f, 10.f, 0x80fff0b0u);
    img.disc(30.f, 68.f, 4.f, 0xfffff4d0u);
    // The house across the lane with a lit window: the neighbours.
    img.fillRect(70, 76, 120, 104, 0xff3a3040u);
    img.fillRect(84, 84, 98, 96, 0xfff8d880u);
    return img;
}

tool::Image newsprint()
{
    tool::Image img = mottled(0xffe8e4d8u, 0xffd0ccc0u, 0.4f, 44);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 18))
        font.drawText(img, 8, 22, "EVENING TIDE", 0xff202020u);
    for (int line = 0; line < 10; ++line)
        for (int x = 8 + (line % 3) * 4; x < S - 8 - (line % 2) * 20; ++x)
            for (int y = 34 + line * 9; y < 37 + line * 9; ++y)
                img.px[size_t(y * S + x)] = hashNoise(x / 3, line, 45) > 0.2f ? 0xff6a6a6au : 0xffe8e4d8u;
    return img;
}

tool::Image china()
{
    tool::Image img = mottled(0xfff8f8f4u, 0xffe8ecf0u, 0.3f, 46);
    for (int k = 0; k < 6; ++k) {
        float cx = 20.f + float((k * 47) % 100), cy = 20.f + float((k * 71) % 100);
        for (int p = 0; p < 5; ++p) {
            float a = float(p) * 1.2566f;
            img.disc(cx + 7.f * std::cos(a), cy + 7.f * std::sin(a), 4.f, 0xff3a68b8u);
        }
        img.disc(cx, cy, 3.f, 0xfff2d24au);
    }
    return img;
}

std::vector<Picture> diningRoom()
{
    return {
        {"Parquet.png", parquet},
        {"Wallpaper.png", damask},
        {"Paint.png", [] { return mottled(0xfff4f0e4u, 0xffdcd6c4u, 0.4f, 47); }},
        {"TableWood.png", [] { tool::Image i(S, S); planks(i, 0xff6a3a1eu, 0xff4a2410u, 32, 48); return i; }},
        {"Tablecloth.png",
         [] {
             tool::Image i = mottled(0xfffaf8f2u, 0xffeeeae0u, 0.3f, 49);
             border(i, 4, 0xffe0d8c4u);
             return i;
         }},
        {"Sideboard.png", [] { return doorPanels(0xff8a5a30u, 0xff5e3818u); }},
        {"ChairWood.png", [] { tool::Image i(S, S); planks(i, 0xff7a4a26u, 0xff52300eu, 64, 50); return i; }},
        {"Cushion.png", [] { return stripes({0xff8a1c2cu, 0xff741624u}, 8, true); }},
        {"Porcelain.png", [] { return rings({0xfffcfcf8u, 0xfff4f4f0u, 0xfff8f8f4u, 0xfff0f0ecu, 0xff3a68b8u, 0xfffcfcf8u,
                                             0xff3a68b8u, 0xfffcfcf8u}, 8.f); }},
        {"Glass.png",
         [] {
             tool::Image i(64, 64, 0x70d8ecf4u);
             i.capsule(14.f, 8.f, 14.f, 56.f, 3.f, 0xc0ffffffu);
             return i;
         }},
        {"Brass.png",
         [] {
             tool::Image i(S, S);
             i.verticalGradient(0xfff0d080u, 0xff9a7430u);
             return i;
         }},
        {"Wax.png", [] { return mottled(0xfffaf2dcu, 0xffeee0c0u, 0.3f, 51); }},
        {"Newsprint.png", newsprint},
        {"Door.png", [] { return doorPanels(0xffb07a4au, 0xff804e26u); }},
        {"EveningWindow.png", eveningWindow},
        {"Curtain.png", [] { return stripes({0xff7a1424u, 0xff8e1c2eu, 0xff6a0e1cu}, 6, true); }},
        {"Gilt.png",
         [] {
             tool::Image i = stripes({0xffe8c45au, 0xffc89a30u, 0xfff4dc84u}, 5, false);
             return i;
         }},
        {"Placemat.png", [] { return patches({0xffd8b880u, 0xffc8a468u}, 8, 52); }},
        {"China.png", china},
        {"Wicker.png", [] { return patches({0xffc8a060u, 0xffa87c40u, 0xffb89050u}, 6, 53); }},
        {"Dark.png", [] { return mottled(0xff2a2624u, 0xff1a1816u, 0.6f, 54); }},
    };
}

// ---------------------------------------------------------------- the front hall

tool::Image nightLane()
{
    tool::Image img(S, S);
    img.verticalGradient(0xff070b1cu, 0xff1a2440u);
    for (int i = 0; i < 20; ++i)
        img.disc(hashNoise(i, 4, 60) * S, hashNoise(i, 5, 60) * S * 0.5f, 0.7f, 0xffd8e0ffu);
    img.fillRect(0, 96, S, S, 0xff141418u);
    img.capsule(100.f, 60.f, 100.f, 128.f, 2.f, 0xff101010u);
    img.disc(100.f, 58.f, 12.f, 0x60fff0b0u);
    img.disc(100.f, 58.f, 4.f, 0xfffff4d0u);
    img.fillRect(14, 70, 64, 100, 0xff2a2430u);
    img.fillRect(28, 78, 40, 90, 0xfff8d880u);
    return img;
}

tool::Image doormat()
{
    tool::Image img = mottled(0xffa07840u, 0xff7a5428u, 0.8f, 61);
    border(img, 6, 0xff4a3418u);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 22)) {
        int w = font.textWidth("WELCOME");
        font.drawText(img, (S - w) / 2, 72, "WELCOME", 0xff3a2610u);
    }
    return img;
}

tool::Image clockFace()
{
    tool::Image img(S, S, 0xfff4eedcu);
    for (int k = 0; k < 12; ++k) {
        float a = float(k) * 0.5236f;
        img.capsule(64.f + 48.f * std::cos(a), 64.f + 48.f * std::sin(a), 64.f + 56.f * std::cos(a),
                    64.f + 56.f * std::sin(a), 2.f, 0xff202020u);
    }
    img.capsule(64.f, 64.f, 64.f, 30.f, 2.5f, 0xff202020u);
    img.capsule(64.f, 64.f, 90.f, 70.f, 2.f, 0xff202020u);
    return img;
}

tool::Image headlights()
{
    tool::Image img(S, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < S; ++x) {
            float d = std::hypot((float(x) - 64.f) / 64.f, (float(y) - 32.f) / 32.f);
            float a = std::max(0.f, 1.f - d);
            img.px[size_t(y * S + x)] = (std::uint32_t(a * a * 200.f) << 24) | 0x00fff4c0u;
        }
    return img;
}

std::vector<Picture> frontHall()
{
    return {
        {"Tiles.png",
         [] {
             tool::Image i(S, S);
             for (int y = 0; y < S; ++y)
                 for (int x = 0; x < S; ++x) {
                     bool dark = ((x / 64) + (y / 64)) % 2 == 1;
                     i.px[size_t(y * S + x)] = tool::mix(dark ? 0xff24262au : 0xffe8e4dcu, 0xff808080u,
                                                         0.1f * hashNoise(x / 2, y / 2, 62));
                 }
             return i;
         }},
        {"Wallpaper.png", [] { return stripes({0xffe8d4a8u, 0xffe8d4a8u, 0xffd8bc88u}, 10, true); }},
        {"Paint.png", [] { return mottled(0xfff4f0e4u, 0xffdcd6c4u, 0.4f, 63); }},
        {"FrontDoor.png", [] { return doorPanels(0xff2e5a40u, 0xff1c3a28u); }},
        {"DoorGlass.png", [] { return nightLane(); }},
        {"Brass.png",
         [] {
             tool::Image i(S, S);
             i.verticalGradient(0xfff0d080u, 0xff9a7430u);
             return i;
         }},
        {"NightLane.png", nightLane},
        {"Curtain.png", [] { return stripes({0xff1e4a34u, 0xff24563eu, 0xff183e2cu}, 6, true); }},
        {"Wood.png", [] { tool::Image i(S, S); planks(i, 0xffb08050u, 0xff805428u, 32, 64); return i; }},
        {"StairCarpet.png",
         [] {
             tool::Image i = mottled(0xffa0242eu, 0xff7a1a22u, 0.5f, 65);
             border(i, 10, 0xffd8b060u);
             return i;
         }},
        {"Cupboard.png", [] { return doorPanels(0xffe8dcc0u, 0xffc8b890u); }},
        {"Vase.png", [] { return stripes({0xff2a5aa8u, 0xff2a5aa8u, 0xfff4f0e8u}, 10, false); }},
        {"Stems.png", [] { return stripes({0xff3a7a30u, 0xff2c6024u}, 4, true); }},
        {"Blooms.png",
         [] {
             tool::Image i = mottled(0xffe84a6au, 0xffc02a4au, 0.6f, 66);
             dots(i, 0xfff8e070u, 20, 4.f);
             return i;
         }},
        {"Slipper.png", [] { return patches({0xff3a5a8au, 0xff2a406au, 0xff8a2a2au}, 16, 67); }},
        {"Doormat.png", doormat},
        {"Switch.png",
         [] {
             tool::Image i(64, 64, 0xfff4f4eeu);
             border(i, 3, 0xffc8c8c0u);
             return i;
         }},
        {"UmbrellaStand.png", [] { return stripes({0xff2e5a40u, 0xffd8b060u, 0xff2e5a40u, 0xff2e5a40u}, 8, false); }},
        {"ClockFace.png", clockFace},
        {"Headlights.png", headlights},
        {"Dark.png", [] { return mottled(0xff2a2624u, 0xff1a1816u, 0.6f, 68); }},
    };
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/Models/Room/Textures";
    if (!tool::makeDirs(dir))
        return 1;
    bool ok = tool::writePng(dir + "/Floor.png", floorTiles()) && tool::writePng(dir + "/Wall.png", plaster()) &&
              tool::writePng(dir + "/Crate.png", crate()) && tool::writePng(dir + "/Wood.png", wood());
    const std::string editor = std::string(argv[1]) + "/Models/Editor";
    ok = ok && tool::makeDirs(editor) && tool::writePng(editor + "/TransBlue.png", transBlue());
    ok = writeAll(std::string(argv[1]) + "/Models/Kids/Textures", kidsRoom()) && ok;
    ok = writeAll(std::string(argv[1]) + "/Models/Dining/Textures", diningRoom()) && ok;
    ok = writeAll(std::string(argv[1]) + "/Models/Hall/Textures", frontHall()) && ok;
    return ok ? 0 : 1;
}
