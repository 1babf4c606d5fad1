// Generates the highlight textures "Models/House/Phong*.png": the second layer
// of objects drawn without the Phong shader, tinting them in the highlight
// colour with a soft sheen from the top.
#include "ToolUtil.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Models/House");
    if (dir.empty())
        return 1;

    const struct {
        const char* name;
        std::uint32_t colour;
    } highlights[] = {
        {"PhongInRange.png", 0xff4dff4du},    // green
        {"PhongGrabbed.png", 0xffffffffu},    // white
        {"PhongSuspicious.png", 0xffff4d4du}, // red
        {"PhongImportant.png", 0xffbfbf33u},  // yellow
    };
    for (const auto& h : highlights) {
        tool::Image image(64, 64);
        image.verticalGradient(tool::mix(h.colour, 0xffffffffu, 0.35f), h.colour);
        if (!tool::writePng(dir + "/" + h.name, image)) {
            std::fprintf(stderr, "could not write %s\n", h.name);
            return 1;
        }
    }
    return 0;
}
