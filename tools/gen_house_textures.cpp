// Paints the house's pictures into "Models/House/Textures/": floors, walls,
// furniture and props, one picture per material of the house (HouseMaterials.h).
// Every picture tiles, so large surfaces can repeat it.
#include "HouseMaterials.h"
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using tool::Image;
using tool::mix;
using tool::smoothNoise;
using Colour = std::uint32_t;

const float kPi = 3.14159265f;

void fill(Image& img, Colour c)
{
    for (Colour& p : img.px)
        p = c;
}

// Wraps in both axes so a pattern that runs over an edge reappears on the opposite side and the
// picture keeps tiling: with w 128, x -3 maps to 125 and x 130 maps to 2.
Colour& at(Image& img, int x, int y) { return img.px[size_t(((y % img.h) + img.h) % img.h) * size_t(img.w) + size_t(((x % img.w) + img.w) % img.w)]; }

// Darkens or lightens every pixel a little by a smooth noise.
void mottle(Image& img, float amount, float cell, int seed)
{
    // period is how many cells fit across the width, at least 1: 128 pixels with cell 32 give 4.
    int period = std::max(1, int(float(img.w) / cell));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float n = smoothNoise(float(x), float(y), cell, period, seed) - 0.5f;
            Colour& p = at(img, x, y);
            // Subtracting 0.5 centres n on zero; positive values pull the pixel toward opaque
            // white and negative ones toward opaque black, each by the size of n times amount.
            p = n > 0 ? mix(p, 0xffffffffu, n * amount) : mix(p, 0xff000000u, -n * amount);
        }
}

// Fine grain: every pixel its own small change.
void grit(Image& img, float amount, int seed)
{
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Same rule as mottle, but with unsmoothed noise per pixel, so neighbouring pixels
            // vary independently.
            float n = tool::hashNoise(x, y, seed) - 0.5f;
            Colour& p = at(img, x, y);
            p = n > 0 ? mix(p, 0xffffffffu, n * amount) : mix(p, 0xff000000u, -n * amount);
        }
}

// Boards running along x, `board` pixels wide, with grain and staggered ends.
void planks(Image& img, Colour light, Colour dark, int board, int seed)
{
    for (int y = 0; y < img.h; ++y) {
        // Each board row (y / board) gets its own joint column, ring phase and tint from hashNoise
        // keyed on the row, so each board differs from its neighbours.
        int row = y / board;
        int joint = int(tool::hashNoise(row, 1, seed) * float(img.w));
        for (int x = 0; x < img.w; ++x) {
            float ring = std::sin((float(x) * 0.06f + 4.f * tool::hashNoise(row, 2, seed)) +
                                  2.5f * smoothNoise(float(x), float(y), 16.f, img.w / 16, seed + row));
            float t = 0.3f + 0.25f * ring + 0.2f * tool::hashNoise(x / 3, y, seed);
            Colour c = mix(light, dark, t + 0.15f * tool::hashNoise(row, 3, seed));
            // The first pixel row of each board and its joint column are darkened: with board 32,
            // rows 0, 32, 64 and so on are seams.
            if (y % board == 0 || x == joint)
                c = mix(c, 0xff000000u, 0.45f);
            at(img, x, y) = c;
        }
    }
}

// Square tiles `size` pixels wide with grout lines; alternate tiles `b` when chequered.
void tiles(Image& img, Colour a, Colour b, int size, Colour grout, bool chequer, int seed)
{
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // tx and ty are the tile's column and row; an odd tx + ty picks b, so with an even
            // number of tiles per side the chequer still alternates where the picture repeats.
            int tx = x / size, ty = y / size;
            Colour base = chequer && (tx + ty) % 2 ? b : a;
            // Each tile is darkened by its own small amount, so neighbouring tiles of one colour
            // still differ.
            base = mix(base, 0xff000000u, 0.08f * tool::hashNoise(tx, ty, seed));
            // The grout is the first two columns and rows of each tile, so every tile boundary,
            // including the one where the picture repeats, has a 2-pixel line.
            bool line = x % size < 2 || y % size < 2;
            at(img, x, y) = line ? grout : base;
        }
    grit(img, 0.06f, seed + 1);
}

void stripes(Image& img, Colour a, Colour b, int width, int seed)
{
    // Vertical stripes, width pixels each, alternating between a and b.
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            at(img, x, y) = (x / width) % 2 ? b : a;
    mottle(img, 0.08f, 16.f, seed);
}

// A cloth: two thread colours crossing.
void weave(Image& img, Colour warp, Colour weft, int period, int seed)
{
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Squares of period pixels alternate between warp and weft like a chequer; grit and a
            // broader mottle then break up the flat colours.
            bool over = ((x / period) + (y / period)) % 2 == 0;
            at(img, x, y) = over ? warp : weft;
        }
    grit(img, 0.1f, seed);
    mottle(img, 0.1f, 32.f, seed + 1);
}

void rect(Image& img, int x0, int y0, int x1, int y1, Colour c)
{
    // Fills the half-open box x0 ≤ x < x1, y0 ≤ y < y1 by blending c at full weight.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            img.blend(x, y, c, 1.f);
}

void frameLines(Image& img, int inset, int width, Colour c)
{
    // Four bars of the given width, inset from each edge: top, bottom, left and right, overlapping
    // at the corners.
    rect(img, inset, inset, img.w - inset, inset + width, c);
    rect(img, inset, img.h - inset - width, img.w - inset, img.h - inset, c);
    rect(img, inset, inset, inset + width, img.h - inset, c);
    rect(img, img.w - inset - width, inset, img.w - inset, img.h - inset, c);
}

void label(Image& img, const char* text, int size, int x, int y, Colour c)
{
    // A renderer is opened on each call; if the bold face fails to open, the picture gets no text
    // and no error is reported.
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), size))
        font.drawText(img, x, y, text, c);
}

// ---------------------------------------------------------------- the pictures

Image windowNight()
{
    Image img(128, 128);
    img.verticalGradient(0xff0b1430u, 0xff26345au);
    // Houses across the lane with their windows lit: the neighbours are home.
    for (int x = 0; x < 128; ++x) {
        // The skyline varies smoothly with |sin| and adds 8 in every second 40-pixel block: x 40
        // gives 70 + 9 + 8 = 87.
        int roof = 70 + int(10.f * std::fabs(std::sin(float(x) * 0.05f))) + (x / 40 % 2) * 8;
        for (int y = roof; y < 128; ++y)
            at(img, x, y) = 0xff10131cu;
    }
    const int lit[][2] = {{14, 88}, {34, 96}, {58, 86}, {86, 100}, {104, 90}};
    for (auto& w : lit)
        rect(img, w[0], w[1], w[0] + 10, w[1] + 12, 0xfff2c45au);
    img.disc(96.f, 20.f, 7.f, 0xfff4ecd0u);
    for (int k = 0; k < 12; ++k)
        img.disc(float(tool::hashNoise(k, 1, 3) * 128.f), float(tool::hashNoise(k, 2, 3) * 60.f), 0.8f, 0xffd0d8f0u);
    // The frame and its cross bars.
    frameLines(img, 0, 8, 0xffeeeae0u);
    // The bars cover x 60 to 67 and y 60 to 67, crossing at the centre.
    rect(img, 60, 0, 68, 128, 0xffeeeae0u);
    rect(img, 0, 60, 128, 68, 0xffeeeae0u);
    return img;
}

Image doorWood()
{
    Image img(128, 256);
    fill(img, 0xffe8e2d2u);
    mottle(img, 0.06f, 32.f, 40);
    // Four sunken panels.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // Panels start at x 14 or 70 and y 16 or 136, each 44 by 104, with 4-pixel edges: dark
            // on top and left, light on bottom and right.
            int x0 = 14 + c * 56, y0 = 16 + r * 120;
            rect(img, x0, y0, x0 + 44, y0 + 4, 0xffb8b2a2u);
            rect(img, x0, y0, x0 + 4, y0 + 104, 0xffb8b2a2u);
            rect(img, x0, y0 + 100, x0 + 44, y0 + 104, 0xfffaf6eeu);
            rect(img, x0 + 40, y0, x0 + 44, y0 + 104, 0xfffaf6eeu);
        }
    img.disc(112.f, 130.f, 5.f, 0xffc8a040u);
    return img;
}

Image cabinet()
{
    Image img(128, 128);
    fill(img, 0xffe9dfc4u);
    mottle(img, 0.05f, 32.f, 41);
    frameLines(img, 8, 3, 0xffc2b697u);
    // The handle: a 16 by 6 bar near the middle.
    rect(img, 56, 54, 72, 60, 0xff8a8a8au);
    return img;
}

Image countertop()
{
    Image img(128, 128);
    fill(img, 0xff8f9394u);
    mottle(img, 0.15f, 16.f, 42);
    for (int k = 0; k < 500; ++k) {
        // Two of every three specks are dark, and every third is light.
        Colour c = k % 3 ? 0xff4a4d50u : 0xffd8d8d2u;
        img.disc(tool::hashNoise(k, 1, 42) * 128.f, tool::hashNoise(k, 2, 42) * 128.f, 0.7f, c);
    }
    return img;
}

Image steel()
{
    Image img(128, 128);
    for (int y = 0; y < 128; ++y) {
        // The streak is keyed on the row alone, so each row keeps one shade across x and the metal
        // looks brushed along x, with a little per-pixel noise on top.
        float streak = tool::hashNoise(0, y, 43);
        for (int x = 0; x < 128; ++x)
            at(img, x, y) = mix(0xffa9aeb2u, 0xffd9dde0u, 0.5f * streak + 0.2f * tool::hashNoise(x, y, 44));
    }
    return img;
}

Image stoveTop()
{
    Image img(128, 128);
    fill(img, 0xff1d1e21u);
    grit(img, 0.05f, 45);
    // Four hot plates as rings.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            float cx = 32.f + 64.f * float(c), cy = 32.f + 64.f * float(r);
            // Radii 24, 18, 12 and 6: each step paints a lighter disc and then a darker one 2
            // smaller, leaving lighter rings 2 pixels wide.
            for (float rad = 24.f; rad > 4.f; rad -= 6.f) {
                img.disc(cx, cy, rad, 0xff3b3d42u);
                img.disc(cx, cy, rad - 2.f, 0xff24262au);
            }
        }
    return img;
}

Image books()
{
    Image img(128, 128);
    fill(img, 0xff3a2616u);
    const Colour spines[] = {0xff8c2b24u, 0xff2e4f7cu, 0xff3f6b3au, 0xffc7a44au, 0xff6a3c6eu, 0xffdad2bcu, 0xff23272bu};
    for (int shelf = 0; shelf < 2; ++shelf) {
        // The shelves put the book bottoms at y 60 and 124, with a 4-pixel board below each.
        int x = 0, base = 64 * (shelf + 1) - 4;
        for (int k = 0; x < 128; ++k) {
            int w = 6 + int(tool::hashNoise(k, shelf, 46) * 8.f);
            int hgt = 40 + int(tool::hashNoise(k, shelf + 5, 46) * 16.f);
            // % 7 keeps the index in range even if the scaled noise reaches 7.
            Colour c = spines[int(tool::hashNoise(k, shelf + 9, 46) * 7.f) % 7];
            // Each spine is one pixel narrower than its step, leaving a gap of the back colour,
            // and is clamped at x 128; a 2-row gold band sits 6 pixels below its top.
            rect(img, x, base - hgt, std::min(128, x + w - 1), base, c);
            rect(img, x + 1, base - hgt + 6, std::min(128, x + w - 2), base - hgt + 8, 0xffd8b860u);
            x += w;
        }
        rect(img, 0, base, 128, base + 4, 0xff5a3a20u);
    }
    return img;
}

Image radio()
{
    Image img(128, 128);
    // With board 128 the whole picture is one board row, so the only seam is the top row.
    planks(img, 0xff9a6034u, 0xff6a3a1cu, 128, 47);
    // The speaker cloth and the dial.
    rect(img, 12, 12, 116, 80, 0xffc9b48au);
    // Dots every 4 pixels make the speaker cloth; below it the dial carries ticks every 8 pixels
    // and a red needle.
    for (int y = 14; y < 78; y += 4)
        for (int x = 14; x < 114; x += 4)
            img.disc(float(x), float(y), 1.f, 0xff8a7650u);
    rect(img, 16, 90, 112, 108, 0xfff0e2b0u);
    for (int x = 20; x < 110; x += 8)
        rect(img, x, 92, x + 1, 100, 0xff403020u);
    rect(img, 60, 88, 62, 110, 0xffc02020u);
    return img;
}

Image painting()
{
    Image img(128, 128);
    img.verticalGradient(0xfff0b070u, 0xffe8d8b0u);
    for (int y = 70; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            at(img, x, y) = mix(0xff2d5f80u, 0xff17324au, float(y - 70) / 58.f +
                                                            0.1f * std::sin(float(x) * 0.3f + float(y)));
    img.disc(40.f, 52.f, 12.f, 0xfff8e8a0u);
    img.capsule(70.f, 72.f, 100.f, 72.f, 4.f, 0xfff0f0f0u);
    img.capsule(85.f, 46.f, 85.f, 70.f, 1.5f, 0xff404040u);
    img.capsule(86.f, 48.f, 98.f, 68.f, 2.f, 0xfff4f0e4u);
    frameLines(img, 0, 10, 0xffc09030u);
    return img;
}

Image photo()
{
    Image img(128, 128);
    img.verticalGradient(0xffd8cfbau, 0xffa89c84u);
    // The owners on their wedding day.
    img.capsule(48.f, 70.f, 48.f, 110.f, 12.f, 0xff2a2a30u);
    img.disc(48.f, 52.f, 11.f, 0xffe4c0a0u);
    img.capsule(82.f, 72.f, 82.f, 112.f, 14.f, 0xfff6f4eeu);
    img.disc(82.f, 54.f, 11.f, 0xffe8c4a4u);
    img.disc(82.f, 46.f, 10.f, 0xff6a4026u);
    frameLines(img, 0, 10, 0xff3a2a1cu);
    return img;
}

Image banana()
{
    Image img(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // side runs one full sine cycle over the 64 rows, so the shade continues smoothly
            // where the picture repeats vertically; the weight stays at or below 0.5.
            float side = 0.5f + 0.5f * std::sin(float(y) / 64.f * 2.f * kPi);
            at(img, x, y) = mix(0xfff3d23au, 0xffd8a81cu, 0.5f * side);
        }
    mottle(img, 0.1f, 8.f, 48);
    for (int k = 0; k < 30; ++k)
        img.disc(tool::hashNoise(k, 1, 49) * 128.f, tool::hashNoise(k, 2, 49) * 64.f, 1.2f, 0xff6b4a1au);
    return img;
}

Image cartonCream()
{
    Image img(128, 128);
    fill(img, 0xfff6f6f0u);
    // The bottom 48 rows are blue, with a cream disc painted back into them.
    rect(img, 0, 80, 128, 128, 0xff2d63b4u);
    img.disc(64.f, 104.f, 14.f, 0xfff6f6f0u);
    label(img, "CREAM", 26, 12, 56, 0xff2d63b4u);
    return img;
}

Image sugarJar()
{
    Image img(128, 128);
    fill(img, 0xffe9f0f2u);
    grit(img, 0.12f, 50);
    // A cream label band, 96 by 40, under the text.
    rect(img, 16, 44, 112, 84, 0xfff8ecd0u);
    label(img, "SUGAR", 22, 24, 72, 0xff8a3a20u);
    return img;
}

Image suit()
{
    Image img(128, 128);
    weave(img, 0xff34363du, 0xff2a2c32u, 2, 51);
    // Every 16th column is pulled 30 percent toward grey, giving pinstripes.
    for (int x = 0; x < 128; x += 16)
        for (int y = 0; y < 128; ++y)
            at(img, x, y) = mix(at(img, x, y), 0xffa0a4b0u, 0.3f);
    return img;
}

Image rug()
{
    Image img(128, 128);
    fill(img, 0xff8e2a2au);
    frameLines(img, 6, 8, 0xffd9b46au);
    frameLines(img, 18, 3, 0xff2a3a5au);
    for (int k = 0; k < 3; ++k) {
        float c = 40.f + 24.f * float(k);
        // Nested diamonds, |x| + |y| ≤ r, centred at x 40, 64 and 88 on y 64, drawn largest first
        // so each smaller one paints over it; r % 8 gives gold for r 12 and 4 and blue for r 8.
        for (int r = 12; r > 0; r -= 4)
            for (int y = -r; y <= r; ++y) {
                int half = r - std::abs(y);
                for (int x = -half; x <= half; ++x)
                    at(img, int(c) + x, 64 + y) = r % 8 ? 0xffd9b46au : 0xff2a3a5au;
            }
    }
    grit(img, 0.1f, 52);
    return img;
}

Image leaves()
{
    Image img(128, 128);
    fill(img, 0xff2f5a24u);
    for (int k = 0; k < 90; ++k) {
        float x = tool::hashNoise(k, 1, 53) * 128.f, y = tool::hashNoise(k, 2, 53) * 128.f;
        float a = tool::hashNoise(k, 3, 53) * 2.f * kPi;
        // Ninety leaves, each a 10-pixel stroke at a hashed angle and in a hashed shade between
        // two greens.
        img.capsule(x, y, x + 10.f * std::cos(a), y + 10.f * std::sin(a), 3.5f,
                    mix(0xff4f8a38u, 0xff7ab050u, tool::hashNoise(k, 4, 53)));
    }
    return img;
}

Image brush()
{
    Image img(64, 64);
    planks(img, 0xffb07a44u, 0xff7a4a22u, 64, 54);
    // Bristles: one-pixel dark columns every two pixels across the bottom 24 rows.
    for (int x = 0; x < 64; x += 2)
        rect(img, x, 40, x + 1, 64, 0xff2a2420u);
    return img;
}

Image paper()
{
    Image img(64, 64);
    fill(img, 0xfff4efe2u);
    // Ruled lines every 8 rows from y 10, inset 4 pixels at each side.
    for (int y = 10; y < 64; y += 8)
        rect(img, 4, y, 60, y + 1, 0xffa8b8d0u);
    return img;
}

Image toyWood()
{
    Image img(64, 64);
    const Colour c[] = {0xffd63c2eu, 0xff2e7ad6u, 0xfff0c02au, 0xff3aa04au};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            at(img, x, y) = c[(x / 16 + y / 32) % 4];
    mottle(img, 0.1f, 8.f, 55);
    return img;
}

// A plain colour with a little life in it.
std::function<Image()> plain(Colour c, float mottleAmount, int seed)
{
    // The returned painter keeps c, the amount and the seed by value and paints only when called;
    // seed and seed + 1 keep mottle and grit from sharing a pattern.
    return [=] {
        Image img(64, 64);
        fill(img, c);
        mottle(img, mottleAmount, 16.f, seed);
        grit(img, 0.04f, seed + 1);
        return img;
    };
}

// ---------------------------------------------------------------- the second half of the house

// A five-pointed star of round-ended strokes.
void star(Image& img, float cx, float cy, float r, Colour c)
{
    for (int k = 0; k < 5; ++k) {
        // Arms are a fifth of a turn apart, starting at -π/2, so the first arm points toward
        // smaller y; the centre disc fills the space where they meet.
        float a = float(k) * 2.f * kPi / 5.f - kPi / 2.f;
        img.capsule(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), r * 0.22f, c);
    }
    img.disc(cx, cy, r * 0.4f, c);
}

Image wallNursery()
{
    Image img(128, 128);
    fill(img, 0xffcfe6dcu);
    mottle(img, 0.06f, 32.f, 60);
    for (int k = 0; k < 4; ++k)
        star(img, 20.f + 64.f * float(k % 2), 24.f + 64.f * float(k / 2), 7.f, 0xfff8eeb8u);
    // The dots sit between the stars: k 0 and 1 at (52, 56) and (116, 56), and k 2 and 3 shifted
    // 32 left to (20, 120) and (84, 120).
    for (int k = 0; k < 4; ++k)
        img.disc(52.f + 64.f * float(k % 2) - 32.f * float(k / 2 % 2), 56.f + 64.f * float(k / 2), 2.f, 0xffeaf4efu);
    return img;
}

// A letter block's face: a coloured square, a cream border and the letter.
std::function<Image()> letterBlock(Colour ground, const char* letter)
{
    // The lambda holds only the letter pointer, so the text must outlive the painter, as the
    // string literals passed below do.
    return [=] {
        Image img(128, 128);
        fill(img, ground);
        // Every block uses seed 61, so the blocks differ only in ground colour and letter.
        mottle(img, 0.12f, 16.f, 61);
        frameLines(img, 0, 8, 0xfff4e9d0u);
        tool::GlyphRenderer font;
        if (font.open(tool::dejaVuFont(true), 96))
            font.drawText(img, (128 - font.textWidth(letter)) / 2, 100, letter, 0xfffff6e8u);
        return img;
    };
}

Image bands(const std::vector<Colour>& colours, int width, bool across, int seed)
{
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            at(img, x, y) = colours[size_t((across ? y : x) / width) % colours.size()];
    grit(img, 0.05f, seed);
    return img;
}

Image dollDress()
{
    Image img(64, 64);
    fill(img, 0xfff08cb0u);
    mottle(img, 0.12f, 16.f, 62);
    for (int y = 0; y < 64; y += 16)
        for (int x = 0; x < 64; x += 16)
            img.disc(float(x + (y / 16 % 2) * 8), float(y), 2.5f, 0xfffff4f8u);
    return img;
}

Image bubble()
{
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            at(img, x, y) = mix(0x60a8e0ffu, 0x70f0b0ffu, 0.5f + 0.5f * std::sin(float(x + y) * 0.15f));
    img.disc(20.f, 20.f, 7.f, 0xd0ffffffu);
    return img;
}

Image marble()
{
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            at(img, x, y) = mix(0xff2a70c8u, 0xffe8f4ffu,
                                0.5f + 0.5f * std::sin(float(x) * 0.2f + 3.f * std::sin(float(y) * 0.15f)));
    return img;
}

Image buttonRed()
{
    Image img(128, 128);
    fill(img, 0xffc8342cu);
    mottle(img, 0.1f, 16.f, 63);
    // A cream disc and then a smaller red one leave a 10-pixel rim.
    img.disc(64.f, 64.f, 40.f, 0xfffff4e8u);
    img.disc(64.f, 64.f, 30.f, 0xffe84a40u);
    return img;
}

Image starSticker()
{
    Image img(128, 128);
    fill(img, 0xff1c2a54u);
    star(img, 64.f, 64.f, 52.f, 0xfff8e070u);
    return img;
}

Image track()
{
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Sleepers alternate every 8 columns, and rows 11 to 15 and 49 to 53 are the rails.
            Colour c = (x / 8) % 2 == 0 ? 0xff6e4c2eu : 0xffb89c74u;
            if ((y > 10 && y < 16) || (y > 48 && y < 54))
                c = 0xffc0c4c8u;
            at(img, x, y) = c;
        }
    return img;
}

Image parquet()
{
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // A basket weave of 32-pixel blocks whose planks change direction with the parity of
            // bx + by; each block holds four 8-pixel planks.
            const int bx = x / 32, by = y / 32;
            const bool across = (bx + by) % 2 == 0;
            const int along = across ? x : y, plank = (across ? y : x) % 32 / 8;
            // Grain runs along the plank, with a phase hashed from the block and the plank: x 40,
            // y 10 is block (1, 0), whose planks run along y, and its plank is 8 / 8 = 1.
            const float grain = 0.5f + 0.5f * std::sin(float(along) * 0.3f + 5.f * tool::hashNoise(bx, by * 7 + plank, 64));
            Colour c = mix(0xffa8703cu, 0xff7a4a22u, 0.4f * grain + 0.2f * tool::hashNoise(x, y, 65));
            // A dark line marks the first pixel of each plank across its width.
            if ((across ? y : x) % 8 == 0)
                c = mix(c, 0xff000000u, 0.35f);
            at(img, x, y) = c;
        }
    return img;
}

Image wallDining()
{
    Image img(128, 128);
    fill(img, 0xff2e5a48u);
    mottle(img, 0.1f, 16.f, 66);
    for (int k = 0; k < 4; ++k) {
        const float cx = 32.f + 64.f * float(k % 2), cy = 32.f + 64.f * float(k / 2);
        // Four arms at quarter turns form a cross; the disc in the ground colour then clears its
        // middle.
        for (int p = 0; p < 4; ++p) {
            const float a = float(p) * kPi / 2.f;
            img.capsule(cx, cy, cx + 14.f * std::cos(a), cy + 14.f * std::sin(a), 4.f, 0xffc8b070u);
        }
        img.disc(cx, cy, 5.f, 0xff2e5a48u);
    }
    return img;
}

Image glass()
{
    Image img(64, 64);
    fill(img, 0x70d8ecf4u);
    img.capsule(14.f, 8.f, 14.f, 56.f, 3.f, 0xc0ffffffu);
    return img;
}

Image newspaper()
{
    Image img(128, 128);
    fill(img, 0xffe8e4d8u);
    mottle(img, 0.06f, 16.f, 67);
    label(img, "EVENING TIDE", 14, 9, 22, 0xff202020u);
    // Ten grey text lines, 3 pixels tall and 9 apart from y 34; their starts step through 8, 12
    // and 16, odd lines end 20 pixels early, and noise on x / 3 leaves gaps between 3-pixel runs.
    for (int line = 0; line < 10; ++line)
        for (int x = 8 + (line % 3) * 4; x < 120 - (line % 2) * 20; ++x)
            if (tool::hashNoise(x / 3, line, 68) > 0.2f)
                rect(img, x, 34 + line * 9, x + 1, 37 + line * 9, 0xff6a6a6au);
    return img;
}

Image stairCarpet()
{
    Image img(64, 64);
    fill(img, 0xffa0242eu);
    mottle(img, 0.15f, 16.f, 69);
    frameLines(img, 0, 6, 0xffd8b060u);
    return img;
}

Image flowers()
{
    Image img(64, 64);
    fill(img, 0xffe84a6au);
    mottle(img, 0.2f, 8.f, 70);
    for (int k = 0; k < 9; ++k)
        img.disc(float(k % 3) * 21.f + 10.f, float(k / 3) * 21.f + 10.f, 4.f, 0xfff8e070u);
    return img;
}

Image doormat()
{
    Image img(128, 128);
    fill(img, 0xffa07840u);
    mottle(img, 0.3f, 4.f, 71);
    frameLines(img, 0, 6, 0xff4a3418u);
    tool::GlyphRenderer font;
    // Inside the border woven round its edge.
    if (font.open(tool::dejaVuFont(true), 17))
        font.drawText(img, (128 - font.textWidth("WELCOME")) / 2, 70, "WELCOME", 0xff3a2610u);
    return img;
}

Image headlights()
{
    Image img(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // d is the distance from the centre measured in half-extents, reaching 1 on the
            // ellipse that touches the edges. Alpha is (1 - d)² × 200, which gives 200 at the
            // centre, 50 at d 0.5 and 0 from d 1 outward, while the colour stays fixed.
            const float d = std::hypot((float(x) - 64.f) / 64.f, (float(y) - 32.f) / 32.f);
            const float a = std::max(0.f, 1.f - d);
            at(img, x, y) = (Colour(a * a * 200.f) << 24) | 0x00fff4c0u;
        }
    return img;
}

std::map<std::string, std::function<Image()>> secondHalfPainters()
{
    return {
        {"wall_nursery", wallNursery},
        {"curtain_kids", [] { Image i(64, 64); stripes(i, 0xfff4b8c8u, 0xfffaf0f2u, 8, 72); return i; }},
        {"block_a", letterBlock(0xffe85a50u, "A")},
        {"block_b", letterBlock(0xff4a9ad8u, "B")},
        {"block_c", letterBlock(0xff58b060u, "C")},
        {"ball", [] { return bands({0xffe03a32u, 0xfffaf6eeu, 0xff2f6fd0u, 0xfffaf6eeu}, 16, false, 73); }},
        {"drum", [] {
             Image i = bands({0xffd8342eu, 0xfff4f0e8u}, 64, true, 74);
             for (int x = 0; x < 128; x += 16)
                 i.capsule(float(x), 30.f, float(x + 8), 98.f, 2.f, 0xffe8c040u);
             return i;
         }},
        {"crayon", [] { return bands({0xff3aa04au, 0xff3aa04au, 0xff3aa04au, 0xfff4f0d8u}, 12, true, 75); }},
        {"doll_dress", dollDress},
        {"doll_face", plain(0xfff4cfaeu, 0.05f, 76)},
        {"doll_hair", [] { return bands({0xff7a4a26u, 0xff5e361au, 0xff8c5a30u}, 3, false, 77); }},
        {"bubble", bubble},
        {"marble", marble},
        {"play_mat", [] { Image i(128, 128); tiles(i, 0xff7cc46au, 0xfff2dc5cu, 64, 0xff5aa0d8u, true, 78); return i; }},
        {"button_red", buttonRed},
        {"star_sticker", starSticker},
        {"train_red", [] { return bands({0xffc8302cu, 0xffc8302cu, 0xffc8302cu, 0xff202020u, 0xffe8c040u}, 8, true, 79); }},
        {"track", track},
        {"floor_parquet", parquet},
        {"wall_dining", wallDining},
        {"glass", glass},
        {"wax", plain(0xfffaf2dcu, 0.05f, 80)},
        {"newspaper", newspaper},
        {"placemat", [] { Image i(64, 64); weave(i, 0xffd8b880u, 0xffc8a468u, 4, 81); return i; }},
        {"wall_hall", [] { Image i(128, 128); stripes(i, 0xffe8d4a8u, 0xffd8bc88u, 12, 82); return i; }},
        {"stair_carpet", stairCarpet},
        {"flowers", flowers},
        {"slipper", [] { Image i(64, 64); tiles(i, 0xff3a5a8au, 0xff8a2a2au, 16, 0xff2a406au, true, 83); return i; }},
        {"doormat", doormat},
        {"headlights", headlights},
    };
}

std::map<std::string, std::function<Image()>> painters()
{
    return {
        {"floor_oak", [] { Image i(256, 256); planks(i, 0xffc79a62u, 0xff8c6036u, 32, 1); return i; }},
        {"floor_tiles", [] { Image i(128, 128); tiles(i, 0xffd9cdb0u, 0xffa85a3cu, 64, 0xff6a5a4au, true, 2); return i; }},
        {"wall_kitchen", plain(0xfff1e3b0u, 0.08f, 3)},
        {"wall_tiles", [] { Image i(128, 128); tiles(i, 0xfff4f4f0u, 0xffd8e6f0u, 32, 0xffb8bcc0u, true, 4); return i; }},
        {"wall_living", [] { Image i(128, 128); stripes(i, 0xffb8c7a4u, 0xffa9b994u, 16, 5); return i; }},
        {"wall_bedroom", [] {
             Image i(128, 128);
             fill(i, 0xffc8d8e8u);
             for (int k = 0; k < 16; ++k)
                 i.disc(float((k % 4) * 32 + 16 + (k / 4 % 2) * 16), float((k / 4) * 32 + 16), 3.f, 0xffe8eef8u);
             mottle(i, 0.06f, 32.f, 6);
             return i;
         }},
        {"skirting", plain(0xfff4f2eau, 0.04f, 7)},
        {"ceiling", plain(0xffeee8dau, 0.03f, 84)},
        {"window_night", windowNight},
        {"door_wood", doorWood},
        {"cabinet", cabinet},
        {"countertop", countertop},
        {"wood_dark", [] { Image i(128, 128); planks(i, 0xff7a4a2au, 0xff4a2a16u, 64, 8); return i; }},
        {"wood_light", [] { Image i(128, 128); planks(i, 0xffe0c090u, 0xffb08a5au, 64, 9); return i; }},
        {"steel", steel},
        {"enamel", plain(0xfff2f4f4u, 0.05f, 10)},
        {"stove_top", stoveTop},
        {"fabric_sofa", [] { Image i(128, 128); weave(i, 0xff8a2e30u, 0xff6e2024u, 3, 11); return i; }},
        {"bedding", [] {
             Image i(128, 128);
             weave(i, 0xff4a6ea8u, 0xff3c5c90u, 2, 12);
             for (int y = 0; y < 128; ++y)
                 for (int x = 0; x < 128; ++x)
                     if (x % 32 < 3 || y % 32 < 3)
                         at(i, x, y) = mix(at(i, x, y), 0xfff0f0f0u, 0.6f);
             return i;
         }},
        {"linen", [] { Image i(64, 64); weave(i, 0xfff6f4eeu, 0xffe6e2d8u, 1, 13); return i; }},
        {"rug", rug},
        {"books", books},
        {"plastic_dark", plain(0xff2a2c30u, 0.06f, 14)},
        {"radio", radio},
        {"leather", [] {
             Image i(128, 128);
             fill(i, 0xff7a4a26u);
             mottle(i, 0.2f, 8.f, 15);
             frameLines(i, 6, 2, 0xffd8c090u);
             return i;
         }},
        {"brass", [] { Image i(64, 64); fill(i, 0xffc8a040u); mottle(i, 0.25f, 8.f, 16); return i; }},
        {"lampshade", plain(0xfff2e2b8u, 0.1f, 17)},
        // Slate blue: mustard cushions on the sofa were taken for the yellow of a room's goal.
        {"cushion", [] { Image i(64, 64); weave(i, 0xff6a7f9cu, 0xff56698au, 2, 18); return i; }},
        {"ceramic_white", plain(0xfffafaf6u, 0.04f, 19)},
        {"ceramic_blue", [] {
             Image i(64, 64);
             fill(i, 0xfffafaf6u);
             rect(i, 0, 0, 64, 8, 0xff2a5aa8u);
             rect(i, 0, 12, 64, 14, 0xff2a5aa8u);
             return i;
         }},
        {"banana", banana},
        {"carton_cream", cartonCream},
        {"sugar_jar", sugarJar},
        {"suit", suit},
        {"terracotta", plain(0xffb8643au, 0.2f, 20)},
        {"leaves", leaves},
        {"apple", plain(0xffc4282au, 0.2f, 21)},
        {"painting_sea", painting},
        {"photo", photo},
        // White enamel: a red kettle was taken for the warning tint and never looked green.
        {"kettle_enamel", plain(0xffeef0eeu, 0.05f, 22)},
        {"brush", brush},
        {"paper", paper},
        {"toy_wood", toyWood},
    };
}

}

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Models/House/Textures");
    if (dir.empty())
        return 1;
    auto paint = painters();
    // std::map::insert leaves an existing key alone, so a name in both tables keeps the painter
    // from painters().
    for (const auto& p : secondHalfPainters())
        paint.insert(p);
    bool ok = true;
    // Only materials named by houseMaterials() are painted, and a painter for any other name never
    // runs.
    for (const std::string& name : tool::houseMaterials()) {
        auto p = paint.find(name);
        if (p == paint.end()) {
            // A missing painter fails the run, but the other pictures are still written.
            std::fprintf(stderr, "gen_house_textures: nothing paints %s\n", name.c_str());
            ok = false;
            continue;
        }
        // writePng runs before && ok, so one failure doesn't stop the rest.
        ok = tool::writePng(dir + "/" + name + ".png", p->second()) && ok;
    }
    return ok ? 0 : 1;
}
