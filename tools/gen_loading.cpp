// Generates the loading picture "Screens/Backgrounds/Loading.png" (1600x1200):
// dusk over the tide, a soft-limbed figure wading, and the word "Loading".
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Screens/Backgrounds");
    if (dir.empty())
        return 1;

    const int W = 1600, H = 1200;
    tool::Image img(W, H);
    img.verticalGradient(0xff1d3b57u, 0xff0b1522u);

    // A low moon.
    img.disc(1240.f, 300.f, 90.f, 0xfff2e6c4u);
    img.disc(1270.f, 285.f, 80.f, 0xff1b3753u);

    // Rolling waves, back to front.
    const std::uint32_t waves[] = {0xff24506bu, 0xff1e4560u, 0xff183a52u, 0xff122e42u};
    for (int layer = 0; layer < 4; ++layer) {
        float base = 760.f + float(layer) * 90.f;
        float amp = 14.f + float(layer) * 6.f, freq = 0.006f + float(layer) * 0.0015f;
        for (int x = 0; x < W; ++x) {
            float crest = base + amp * std::sin(float(x) * freq + float(layer) * 1.7f);
            for (int y = int(crest); y < H; ++y)
                img.blend(x, y, waves[layer], y == int(crest) ? crest - std::floor(crest) : 1.f);
        }
    }

    // The figure: a round torso, a head, and four soft limbs, one arm reaching.
    const std::uint32_t body = 0xffe7a86bu;
    img.capsule(700.f, 700.f, 640.f, 840.f, 22.f, body);  // left leg
    img.capsule(760.f, 700.f, 820.f, 850.f, 22.f, body);  // right leg
    img.capsule(690.f, 590.f, 590.f, 660.f, 18.f, body);  // left arm
    img.capsule(780.f, 590.f, 900.f, 500.f, 18.f, body);  // right arm, reaching
    img.disc(730.f, 640.f, 85.f, body);                   // torso
    img.disc(730.f, 520.f, 48.f, 0xfff0c08au);           // head
    img.disc(748.f, 512.f, 7.f, 0xff15202cu);            // eye

    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 96)) {
        const std::string word = "Loading";
        int w = font.textWidth(word);
        font.drawText(img, (W - w) / 2, 1100, word, 0xffeaf2f7u);
    }
    return tool::writePng(dir + "/Loading.png", img) ? 0 : 1;
}
