// Generates the levels' pop-up cards "Screens/Popups/<name>.png": paper cards
// for a 768-pixel-high screen with a title, a small picture and room below the
// title for the card's message, which the game writes on it.
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const int W = 420, H = 190;

void roundedCard(tool::Image& img, std::uint32_t paper, std::uint32_t edge)
{
    const float r = 18.f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float cx = std::fmin(std::fmax(float(x) + 0.5f, r), float(W) - r);
            float cy = std::fmin(std::fmax(float(y) + 0.5f, r), float(H) - r);
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            float inside = std::fmin(1.f, std::fmax(0.f, r - d));
            if (inside <= 0.f)
                continue;
            std::uint32_t c = d > r - 4.f ? edge : paper;
            img.blend(x, y, c, inside);
        }
}

bool card(const std::string& dir, const char* name, const char* title, std::uint32_t accent, int icon)
{
    tool::Image img(W, H, 0);
    roundedCard(img, 0xf2f4ead6u, accent);
    // The icon at the left: a figure, an eye, crates, a star, a doll, a window,
    // marbles, a moon, a plate with its glass, a notebook, a door or headlights.
    const float ix = 60.f, iy = 62.f;
    switch (icon) {
    case 0:
        img.capsule(ix, iy + 18, ix - 14, iy + 40, 7, 0xffe7a86bu);
        img.capsule(ix, iy + 18, ix + 14, iy + 40, 7, 0xffe7a86bu);
        img.disc(ix, iy, 24, 0xffe7a86bu);
        img.disc(ix + 6, iy - 6, 4, 0xff15202cu);
        break;
    case 1:
        img.disc(ix, iy, 26, accent);
        img.disc(ix, iy, 18, 0xfff8f8f0u);
        img.disc(ix, iy, 9, 0xff15202cu);
        break;
    case 2:
        for (int k = 0; k < 3; ++k) {
            float y0 = iy + 30 - float(k) * 26;
            for (float x = ix - 16; x <= ix + 16; x += 1.f)
                img.capsule(x, y0 - 11, x, y0 + 11, 1.f, k == 2 ? accent : 0xff9a6b3cu);
        }
        break;
    case 4:
        img.capsule(ix - 20, iy + 40, ix + 20, iy + 40, 6, accent);
        img.capsule(ix - 20, iy + 40, ix, iy + 2, 6, accent);
        img.capsule(ix + 20, iy + 40, ix, iy + 2, 6, accent);
        img.disc(ix, iy - 12, 14, 0xfff4cfaeu);
        img.disc(ix, iy - 18, 12, 0xff7a4a26u);
        break;
    case 5:
        for (float x = ix - 24; x <= ix + 24; x += 1.f)
            img.capsule(x, iy - 28, x, iy + 28, 1.f, 0xff24406eu);
        img.capsule(ix, iy - 28, ix, iy + 28, 3, 0xfff8f8f0u);
        img.capsule(ix - 24, iy, ix + 24, iy, 3, 0xfff8f8f0u);
        img.disc(ix + 12, iy - 14, 5, 0xfff6f0d0u);
        break;
    case 6:
        img.disc(ix - 14, iy + 12, 11, accent);
        img.disc(ix + 12, iy + 16, 9, 0xff2a70c8u);
        img.disc(ix + 2, iy - 10, 10, 0xff58b060u);
        img.disc(ix - 17, iy + 8, 3, 0xfff8f8f0u);
        break;
    case 7:
        img.disc(ix, iy, 26, 0xfff6e8a0u);
        img.disc(ix + 12, iy - 8, 24, 0xf2f4ead6u);
        break;
    case 8:
        img.disc(ix - 6, iy + 8, 26, 0xff3a68b8u);
        img.disc(ix - 6, iy + 8, 21, 0xfffcfcf8u);
        img.capsule(ix + 26, iy - 30, ix + 26, iy + 30, 2, 0xff8a96a0u);
        img.capsule(ix + 18, iy - 30, ix + 34, iy - 30, 3, accent);
        break;
    case 9:
        for (float x = ix - 22; x <= ix + 22; x += 1.f)
            img.capsule(x, iy - 26, x, iy + 26, 1.f, 0xfff8f4e4u);
        for (int k = 0; k < 5; ++k)
            img.capsule(ix - 14, iy - 14 + float(k) * 8, ix + 14, iy - 14 + float(k) * 8, 1.5f, 0xff8a96a0u);
        img.capsule(ix - 22, iy - 26, ix - 22, iy + 26, 3, accent);
        break;
    case 10:
        for (float x = ix - 18; x <= ix + 18; x += 1.f)
            img.capsule(x, iy - 30, x, iy + 30, 1.f, 0xff2e5a40u);
        img.disc(ix + 10, iy + 2, 4, 0xffd8b060u);
        img.capsule(ix - 12, iy - 22, ix + 12, iy - 22, 4, accent);
        break;
    case 11:
        img.disc(ix - 14, iy, 12, 0xfffff0b0u);
        img.disc(ix + 14, iy, 12, 0xfffff0b0u);
        img.capsule(ix - 30, iy + 16, ix + 30, iy + 16, 6, accent);
        break;
    default:
        for (int k = 0; k < 5; ++k) {
            float a = float(k) * 2.f * 3.14159265f / 5.f - 1.5708f;
            img.capsule(ix, iy, ix + 26 * std::cos(a), iy + 26 * std::sin(a), 6, accent);
        }
        break;
    }
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 28))
        font.drawText(img, 110, 52, title, 0xff1e2a36u);
    return tool::writePng(dir + "/" + name, img);
}

}

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Screens/Popups");
    if (dir.empty())
        return 1;
    bool ok = card(dir, "Welcome.png", "Welcome, Tidelin", 0xff3b7ea1u, 0);
    ok = card(dir, "Suspicion.png", "Stay unseen", 0xffb8433au, 1) && ok;
    ok = card(dir, "Stack.png", "Stack the crates", 0xff4f8a3bu, 2) && ok;
    ok = card(dir, "Done.png", "Well done", 0xffd49a1fu, 3) && ok;
    // The kids' room.
    ok = card(dir, "KidsIntro.png", "The lost doll", 0xffd86a94u, 4) && ok;
    ok = card(dir, "KidsWindow.png", "By the window", 0xffb8433au, 5) && ok;
    ok = card(dir, "KidsArms.png", "Arms mode", 0xff3b7ea1u, 0) && ok;
    ok = card(dir, "KidsFound.png", "Found her!", 0xff4f8a3bu, 4) && ok;
    ok = card(dir, "KidsMarbles.png", "Marbles!", 0xffe05a4fu, 6) && ok;
    ok = card(dir, "KidsAsleep.png", "Sleep tight", 0xff24406eu, 7) && ok;
    ok = card(dir, "KidsCareful.png", "Too loud!", 0xffb8433au, 1) && ok;
    // The dining room.
    ok = card(dir, "DiningIntro.png", "Set the table", 0xff8a1c2cu, 8) && ok;
    ok = card(dir, "DiningSaved.png", "Progress saved", 0xff4f8a3bu, 9) && ok;
    ok = card(dir, "DiningGlass.png", "Handle with care", 0xff3b7ea1u, 8) && ok;
    ok = card(dir, "DiningDone.png", "The table is set", 0xffd49a1fu, 3) && ok;
    ok = card(dir, "DiningCareful.png", "Too loud!", 0xffb8433au, 1) && ok;
    // The front hall.
    ok = card(dir, "HallIntro.png", "Coming home", 0xff2e5a40u, 11) && ok;
    ok = card(dir, "HallHide.png", "Now hide!", 0xff4f8a3bu, 10) && ok;
    ok = card(dir, "HallNotReady.png", "Not yet", 0xffd49a1fu, 10) && ok;
    ok = card(dir, "HallHurry.png", "Hurry!", 0xffb8433au, 11) && ok;
    ok = card(dir, "HallCaught.png", "Caught!", 0xffb8433au, 1) && ok;
    ok = card(dir, "HallCareful.png", "Too loud!", 0xffb8433au, 1) && ok;
    return ok ? 0 : 1;
}
