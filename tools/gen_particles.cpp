// Generates the particle texture every particle object draws with: a soft white
// puff on transparent black. Particle objects name it beside the content folder,
// as "textures/editor_defaults/default_particle.png" in the work folder.
#include "ToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// White, with an alpha that falls off smoothly from the centre to the rim.
tool::Image puff(int size)
{
    tool::Image img(size, size, 0x00ffffffu);
    const float c = (size - 1) * 0.5f, r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / r;
            float a = std::max(0.f, 1.f - d);
            a = a * a * (3.f - 2.f * a); // smoothstep
            img.px[size_t(y) * size_t(size) + size_t(x)] = (std::uint32_t(a * 255.f + 0.5f) << 24) | 0x00ffffffu;
        }
    return img;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/../textures/editor_defaults";
    if (!tool::makeDirs(dir))
        return 1;
    return tool::writePng(dir + "/default_particle.png", puff(64)) ? 0 : 1;
}
