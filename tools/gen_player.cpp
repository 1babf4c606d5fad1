// Generates the player's skin "Models/Tidelin/Tidelin.png", shared by the torso
// and the soft legs. Both wrap it the same way up: v 0 at the top (the torso's
// top edge, the leg's hip), v 1 at the bottom; the legs' feet take the last
// quarter or so, which is why the picture turns into boots there. Around
// the leg (u) the picture repeats seamlessly.
#include "ToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

const int kSize = 512;
const float kPi = 3.14159265f;
// Where the legs' feet begin (the generated leg tube gives its foot the last 6 of 22 rings).
const float kBootTop = 16.f / 22.f;

// A small deterministic noise in [0, 1) per pixel.
float grain(int x, int y)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65536.f;
}

std::uint32_t shade(std::uint32_t argb, float f)
{
    auto ch = [&](int shift) {
        float c = float((argb >> shift) & 0xffu) * f;
        return std::uint32_t(std::clamp(c, 0.f, 255.f)) << shift;
    };
    return (argb & 0xff000000u) | ch(16) | ch(8) | ch(0);
}

// Knitted cloth: soft horizontal ribs, a faint column weave and some grain.
std::uint32_t cloth(int x, int y, float v)
{
    const std::uint32_t top = 0xff63b2a6u, bottom = 0xff3d8079u;
    std::uint32_t c = tool::mix(top, bottom, std::min(1.f, v / kBootTop));
    float rib = 0.5f + 0.5f * std::sin(2 * kPi * float(y) / 12.f);
    float weave = 0.5f + 0.5f * std::sin(2 * kPi * float(x) / 8.f);
    return shade(c, 0.9f + 0.08f * rib + 0.03f * weave + 0.05f * (grain(x, y) - 0.5f));
}

std::uint32_t boot(int x, int y, float v)
{
    const float t = (v - kBootTop) / (1.f - kBootTop);
    std::uint32_t c = tool::mix(0xff7a5234u, 0xff4b3222u, t);
    if (t > 0.82f)
        c = 0xff2b211au; // the sole
    return shade(c, 0.93f + 0.1f * (grain(x / 2, y / 2) - 0.5f));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = tool::outputFolder(argc, argv, "Models/Tidelin");
    if (folder.empty())
        return 1;
    tool::Image img(kSize, kSize, 0xff000000u);
    for (int y = 0; y < kSize; ++y) {
        const float v = (float(y) + 0.5f) / float(kSize);
        for (int x = 0; x < kSize; ++x)
            img.px[size_t(y) * kSize + size_t(x)] = v < kBootTop ? cloth(x, y, v) : boot(x, y, v);
    }
    // A lighter collar band along the top with a running stitch under it.
    for (int y = 8; y < 30; ++y)
        for (int x = 0; x < kSize; ++x)
            img.blend(x, y, 0xffe9d9a8u, 0.75f);
    for (int x = 0; x < kSize; x += 16)
        img.capsule(float(x) + 3.f, 36.f, float(x) + 11.f, 36.f, 1.6f, 0xfff4ecd0u);
    // A band where the cloth meets the boots, stitched the same way.
    const float cuff = kBootTop * kSize;
    for (int y = int(cuff) - 14; y < int(cuff); ++y)
        for (int x = 0; x < kSize; ++x)
            img.blend(x, y, 0xffe9d9a8u, 0.7f);
    for (int x = 0; x < kSize; x += 16)
        img.capsule(float(x) + 3.f, cuff - 20.f, float(x) + 11.f, cuff - 20.f, 1.6f, 0xfff4ecd0u);
    // Laces across the boot front; every 128 pixels so they line up round the tube.
    for (int x = 64; x < kSize; x += 128)
        for (int k = 0; k < 3; ++k) {
            float y = cuff + 16.f + 18.f * float(k);
            img.capsule(float(x) - 14.f, y, float(x) + 14.f, y + 8.f, 2.2f, 0xffe8e0d0u);
            img.capsule(float(x) + 14.f, y, float(x) - 14.f, y + 8.f, 2.2f, 0xffe8e0d0u);
        }
    // Two round buttons down the middle of the torso's front.
    for (int k = 0; k < 2; ++k) {
        img.disc(256.f, 120.f + 90.f * float(k), 13.f, 0xff2d4f4bu);
        img.disc(256.f, 120.f + 90.f * float(k), 9.f, 0xffd8c27au);
    }
    const std::string file = folder + "/Tidelin.png";
    if (!tool::writePng(file, img)) {
        std::fprintf(stderr, "gen_player: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
