// Generates the test room's pictures under "Models/Room/Textures/": floor tiles,
// plaster wall, crate planks and table wood, 128 x 128 each.
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>

namespace {
const int S = 128;

using tool::hashNoise;

tool::Image floorTiles()
{
    tool::Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Tiles are 64 pixels wide, so the image holds a 2 by 2 checkerboard; for x = 70, y =
            // 10 the sum is 1 + 0 = 1, a dark tile.
            bool dark = ((x / 64) + (y / 64)) % 2 == 1;
            std::uint32_t base = dark ? 0xff8a7560u : 0xffc9b89au;
            // Grout is the first two pixels of each tile's rows and columns; 64 divides S, so the
            // grout lines line up when the texture repeats.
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
            // Sampling at x / 4, y / 4 gives 4 by 4 pixel blotches, and the weights 0.6 and 0.4
            // blend them with per-pixel noise.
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
            // Every pixel in a plank shares one hash of its row, which gives each plank its own
            // grain offset.
            int row = y / plank;
            float grain = 0.5f + 0.5f * std::sin(float(x) * 0.09f + float(y) * 0.7f +
                                                  3.f * hashNoise(row, 0, seed));
            std::uint32_t c = tool::mix(light, dark, 0.35f * grain + 0.15f * hashNoise(x, y, seed));
            // The first line of each plank is darkened as a seam; with plank 16 the seams fall at
            // y = 0, 16, ..., 112.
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
            // Because |x - y| < 8, the brace covers the seven pixels on each side of the diagonal;
            // it and the 12-pixel frame paint over the planks drawn before.
            bool brace = std::abs(x - y) < 8 && !frame;
            if (frame || brace)
                img.px[size_t(y * S + x)] = tool::mix(0xff7a4f26u, 0xff5c3a1au, hashNoise(x, y, 5) * 0.4f);
        }
    // Four discs sit 6 pixels in from each corner, inside the frame.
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
    // The && chain stops at the first failed write, so later images, and the editor folder, are
    // not written.
    bool ok = tool::writePng(dir + "/Floor.png", floorTiles()) && tool::writePng(dir + "/Wall.png", plaster()) &&
              tool::writePng(dir + "/Crate.png", crate()) && tool::writePng(dir + "/Wood.png", wood());
    const std::string editor = std::string(argv[1]) + "/Models/Editor";
    ok = ok && tool::makeDirs(editor) && tool::writePng(editor + "/TransBlue.png", transBlue());
    return ok ? 0 : 1;
}
