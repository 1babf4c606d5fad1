// Generates the suspicion meter's frame "Screens/Objects/MurderMeter.png", drawn over
// the meter's bar for a 768-high screen: the bar shows through a clear window at
// (48, 56)-(248, 90), framed, with a watching eye on the left and a label above.
#include "ToolUtil.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Screens/Objects");
    if (dir.empty())
        return 1;

    const int W = 262, H = 104;
    const int bx0 = 48, by0 = 56, bx1 = 248, by1 = 90; // the bar's window
    const std::uint32_t ink = 0xff1b2a3au, paper = 0xf0efe6d2u;
    tool::Image img(W, H, 0x00000000u);

    // A rounded paper plate around the window.
    img.capsule(22.f, 52.f, float(W) - 22.f, 52.f, 40.f, paper);
    // Clear the window so the bar shows, then frame it.
    for (int y = by0; y < by1; ++y)
        for (int x = bx0; x < bx1; ++x)
            img.px[size_t(y) * size_t(W) + size_t(x)] = 0u;
    for (int t = 0; t < 3; ++t)
        for (int x = bx0 - 3; x < bx1 + 3; ++x) {
            img.blend(x, by0 - 1 - t, ink, 1.f);
            img.blend(x, by1 + t, ink, 1.f);
        }
    for (int t = 0; t < 3; ++t)
        for (int y = by0 - 3; y < by1 + 3; ++y) {
            img.blend(bx0 - 1 - t, y, ink, 1.f);
            img.blend(bx1 + t, y, ink, 1.f);
        }
    // A watching eye.
    img.disc(24.f, 73.f, 17.f, ink);
    img.disc(24.f, 73.f, 13.f, 0xfff7f2e4u);
    img.disc(27.f, 73.f, 6.f, ink);

    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 18))
        font.drawText(img, bx0, by0 - 10, "SUSPICION", ink);
    return tool::writePng(dir + "/MurderMeter.png", img) ? 0 : 1;
}
