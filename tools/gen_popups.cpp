// Generates the tutorial's pop-up cards "Screens/Popups/<name>.png": paper cards
// for a 768-pixel-high screen with a title, a small picture and room below the
// title for the card's message, which the game writes on it.
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Card size in pixels; roundedCard fills exactly this area and the title's room is measured
// against W.
const int W = 420, H = 190;

// Clamps each pixel centre into the inner rectangle inset by r and takes the distance to that
// clamped point, so d is 0 inside it and grows towards the rim. For example, pixel (0,100) has its
// centre at (0.5,100.5) and clamps to (18,100.5), so d = 17.5 and coverage is 0.5. Corner pixel
// (0,0) gives d ≈ 24.7, so it is skipped and stays transparent.
void roundedCard(tool::Image& img, std::uint32_t paper, std::uint32_t edge)
{
    const float r = 18.f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float cx = std::fmin(std::fmax(float(x) + 0.5f, r), float(W) - r);
            float cy = std::fmin(std::fmax(float(y) + 0.5f, r), float(H) - r);
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // Coverage is 1 until d passes r - 1 and fades to 0 at d = r, which softens the
            // outline over one pixel.
            float inside = std::fmin(1.f, std::fmax(0.f, r - d));
            if (inside <= 0.f)
                continue;
            // The outermost 4 pixels take the accent colour as a border; everything further in is
            // paper.
            std::uint32_t c = d > r - 4.f ? edge : paper;
            img.blend(x, y, c, inside);
        }
}

bool card(const std::string& dir, const char* name, const char* title, std::uint32_t accent, int icon)
{
    tool::Image img(W, H, 0);
    roundedCard(img, 0xf2f4ead6u, accent);
    // The icon at the left: a figure, an eye, a stack, a star, a bowl, a door,
    // a kettle, a hanger, a doll, a window, marbles, a moon, a plate with its
    // glass, a notebook or headlights.
    const float ix = 60.f, iy = 62.f;
    // Icon 3 has no case of its own, so it falls through to the default five-pointed star used by
    // the "Done" cards.
    switch (icon) {
    case 0:
        // Two legs go in first so the head disc, and then its eye, are drawn over their upper
        // ends.
        img.capsule(ix, iy + 18, ix - 14, iy + 40, 7, 0xffe7a86bu);
        img.capsule(ix, iy + 18, ix + 14, iy + 40, 7, 0xffe7a86bu);
        img.disc(ix, iy, 24, 0xffe7a86bu);
        img.disc(ix + 6, iy - 6, 4, 0xff15202cu);
        break;
    case 1:
        // The concentric discs go largest first, and each later one covers the middle of the one
        // before.
        img.disc(ix, iy, 26, accent);
        img.disc(ix, iy, 18, 0xfff8f8f0u);
        img.disc(ix, iy, 9, 0xff15202cu);
        break;
    case 2:
        for (int k = 0; k < 3; ++k) {
            // Crate centres fall at iy+30, iy+4 and iy-22, so k = 2 is the top crate and gets the
            // accent colour. Each crate is filled with one-pixel vertical capsules, one per
            // column.
            float y0 = iy + 30 - float(k) * 26;
            for (float x = ix - 16; x <= ix + 16; x += 1.f)
                img.capsule(x, y0 - 11, x, y0 + 11, 1.f, k == 2 ? accent : 0xff9a6b3cu);
        }
        break;
    case 4: // a bowl
        img.capsule(ix - 26, iy + 6, ix + 26, iy + 6, 14, accent);
        img.capsule(ix - 30, iy - 6, ix + 30, iy - 6, 4, accent);
        img.disc(ix, iy - 12, 12, 0xfffff2c0u);
        break;
    case 5: // a door ajar
        // The door panel is filled row by row with horizontal one-pixel capsules. The accent
        // strokes that follow draw the open leaf to its right.
        for (float y = iy - 34; y <= iy + 34; y += 1.f)
            img.capsule(ix - 18, y, ix + 6, y, 1.f, 0xff9a6b3cu);
        img.capsule(ix + 6, iy - 34, ix + 22, iy - 26, 2.f, accent);
        img.capsule(ix + 22, iy - 26, ix + 22, iy + 40, 2.f, accent);
        img.disc(ix - 10, iy + 2, 3, 0xffd8b050u);
        break;
    case 6: // a kettle with steam
        img.disc(ix, iy + 14, 22, accent);
        img.capsule(ix + 18, iy + 10, ix + 32, iy - 2, 5, accent);
        for (int k = 0; k < 3; ++k)
            img.capsule(ix + 30 + 4.f * float(k), iy - 10 - 10.f * float(k), ix + 36 + 4.f * float(k),
                        iy - 20 - 10.f * float(k), 3, 0xffb8c0c8u);
        break;
    case 7: // a coat on a hanger
        img.capsule(ix, iy - 36, ix, iy - 26, 2, 0xff7a7a7au);
        img.capsule(ix - 22, iy - 22, ix + 22, iy - 22, 3, 0xff7a7a7au);
        img.capsule(ix, iy - 14, ix, iy + 28, 20, accent);
        break;
    case 8: // a doll
        img.capsule(ix - 20, iy + 40, ix + 20, iy + 40, 6, accent);
        img.capsule(ix - 20, iy + 40, ix, iy + 2, 6, accent);
        img.capsule(ix + 20, iy + 40, ix, iy + 2, 6, accent);
        img.disc(ix, iy - 12, 14, 0xfff4cfaeu);
        img.disc(ix, iy - 18, 12, 0xff7a4a26u);
        break;
    case 9: // a window at night
        for (float x = ix - 24; x <= ix + 24; x += 1.f)
            img.capsule(x, iy - 28, x, iy + 28, 1.f, 0xff24406eu);
        img.capsule(ix, iy - 28, ix, iy + 28, 3, 0xfff8f8f0u);
        img.capsule(ix - 24, iy, ix + 24, iy, 3, 0xfff8f8f0u);
        img.disc(ix + 12, iy - 14, 5, 0xfff6f0d0u);
        break;
    case 10: // marbles
        img.disc(ix - 14, iy + 12, 11, accent);
        img.disc(ix + 12, iy + 16, 9, 0xff2a70c8u);
        img.disc(ix + 2, iy - 10, 10, 0xff58b060u);
        img.disc(ix - 17, iy + 8, 3, 0xfff8f8f0u);
        break;
    case 11: // a moon
        img.disc(ix, iy, 26, 0xfff6e8a0u);
        // The second disc is drawn in the card's paper colour to cut out the crescent, so it must
        // match the paper passed to roundedCard above.
        img.disc(ix + 12, iy - 8, 24, 0xf2f4ead6u);
        break;
    case 12: // a plate and its glass
        img.disc(ix - 6, iy + 8, 26, 0xff3a68b8u);
        img.disc(ix - 6, iy + 8, 21, 0xfffcfcf8u);
        img.capsule(ix + 26, iy - 30, ix + 26, iy + 30, 2, 0xff8a96a0u);
        img.capsule(ix + 18, iy - 30, ix + 34, iy - 30, 3, accent);
        break;
    case 13: // a notebook
        for (float x = ix - 22; x <= ix + 22; x += 1.f)
            img.capsule(x, iy - 26, x, iy + 26, 1.f, 0xfff8f4e4u);
        for (int k = 0; k < 5; ++k)
            img.capsule(ix - 14, iy - 14 + float(k) * 8, ix + 14, iy - 14 + float(k) * 8, 1.5f, 0xff8a96a0u);
        img.capsule(ix - 22, iy - 26, ix - 22, iy + 26, 3, accent);
        break;
    case 14: // headlights
        img.disc(ix - 14, iy, 12, 0xfffff0b0u);
        img.disc(ix + 14, iy, 12, 0xfffff0b0u);
        img.capsule(ix - 30, iy + 16, ix + 30, iy + 16, 6, accent);
        break;
    default:
        for (int k = 0; k < 5; ++k) {
            // Spokes are 72 degrees apart, starting at -90 degrees. Because y grows downwards, the
            // first spoke points straight up.
            float a = float(k) * 2.f * 3.14159265f / 5.f - 1.5708f;
            img.capsule(ix, iy, ix + 26 * std::cos(a), iy + 26 * std::sin(a), 6, accent);
        }
        break;
    }
    // A long title gets a smaller size rather than running off the card's edge.
    const int room = W - 110 - 22;
    // Sizes 28, 26, ... 18 are tried in turn. If the font fails to open, the loop breaks and the
    // card is still written, with no title.
    for (int size = 28; size >= 18; size -= 2) {
        tool::GlyphRenderer font;
        if (!font.open(tool::dejaVuFont(true), size))
            break;
        // If the title is too wide and a smaller size remains, the next smaller size is tried.
        if (font.textWidth(title) > room && size > 18)
            continue;
        // Only at size 18 can this be reached while the title is still too wide. The card is then
        // reported and not written.
        if (font.textWidth(title) > room) {
            std::fprintf(stderr, "gen_popups: the title \"%s\" does not fit its card\n", title);
            return false;
        }
        // The title's baseline sits at y = 52, level with the upper part of the icon.
        font.drawText(img, 110, 52, title, 0xff1e2a36u);
        break;
    }
    // The result of writing the PNG becomes the card's result, so a write failure also counts
    // against main's exit code.
    return tool::writePng(dir + "/" + name, img);
}

}

// Writes every pop-up card into the chosen folder and exits 1 if any card fails its title fit or
// its write.
int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Screens/Popups");
    // outputFolder returning an empty string is treated as failure, and nothing is generated.
    if (dir.empty())
        return 1;
    bool ok = card(dir, "Welcome.png", "Welcome, Tidelin", 0xff3b7ea1u, 0);
    // The card call comes before "&& ok" so that it always runs. With the operands swapped,
    // short-circuiting would skip every card after the first failure.
    ok = card(dir, "Suspicion.png", "Stay unseen", 0xffb8433au, 1) && ok;
    ok = card(dir, "Stack.png", "Stack the crates", 0xff4f8a3bu, 2) && ok;
    ok = card(dir, "Done.png", "Well done", 0xffd49a1fu, 3) && ok;
    ok = card(dir, "BedroomArms.png", "Your arms", 0xff3b7ea1u, 0) && ok;
    ok = card(dir, "BedroomWindow.png", "The neighbours", 0xffb8433au, 9) && ok;
    // The kitchen.
    ok = card(dir, "KitchenWelcome.png", "The dessert", 0xffd8a81cu, 4) && ok;
    ok = card(dir, "KitchenWindow.png", "Mind the window", 0xffb8433au, 1) && ok;
    ok = card(dir, "KitchenPantry.png", "The pantry", 0xff6a4a2au, 5) && ok;
    ok = card(dir, "KitchenKettle.png", "The kettle!", 0xffc8302au, 6) && ok;
    ok = card(dir, "KitchenBananas.png", "Over the table", 0xff3b7ea1u, 4) && ok;
    ok = card(dir, "KitchenDone.png", "Dessert ready", 0xffd49a1fu, 3) && ok;
    // The living room.
    ok = card(dir, "LivingWelcome.png", "The suit", 0xff34363du, 7) && ok;
    ok = card(dir, "LivingBrush.png", "A clothes brush", 0xff7a4a22u, 2) && ok;
    ok = card(dir, "LivingHang.png", "Hang it up", 0xff4f8a3bu, 7) && ok;
    ok = card(dir, "LivingWindow.png", "The curtains are open", 0xffb8433au, 1) && ok;
    ok = card(dir, "LivingDone.png", "Suit ready", 0xffd49a1fu, 3) && ok;
    // The kids' room.
    ok = card(dir, "KidsIntro.png", "The lost doll", 0xffd86a94u, 8) && ok;
    ok = card(dir, "KidsWindow.png", "By the window", 0xffb8433au, 9) && ok;
    ok = card(dir, "KidsArms.png", "Arms mode", 0xff3b7ea1u, 0) && ok;
    ok = card(dir, "KidsFound.png", "Found her!", 0xff4f8a3bu, 8) && ok;
    ok = card(dir, "KidsMarbles.png", "Marbles!", 0xffe05a4fu, 10) && ok;
    ok = card(dir, "KidsAsleep.png", "Sleep tight", 0xff24406eu, 11) && ok;
    ok = card(dir, "KidsCareful.png", "Too loud!", 0xffb8433au, 1) && ok;
    // The dining room.
    ok = card(dir, "DiningIntro.png", "Set the table", 0xff8a1c2cu, 12) && ok;
    ok = card(dir, "DiningSaved.png", "Progress saved", 0xff4f8a3bu, 13) && ok;
    ok = card(dir, "DiningGlass.png", "Handle with care", 0xff3b7ea1u, 12) && ok;
    ok = card(dir, "DiningPlate.png", "Over its mat", 0xff3b7ea1u, 12) && ok;
    ok = card(dir, "DiningDone.png", "The table is set", 0xffd49a1fu, 3) && ok;
    // Cards with the same title, such as "Too loud!", are still drawn and saved separately, one
    // file per room.
    ok = card(dir, "DiningCareful.png", "Too loud!", 0xffb8433au, 1) && ok;
    ok = card(dir, "DiningNotYet.png", "Not yet", 0xffd49a1fu, 12) && ok;
    // The front hall.
    ok = card(dir, "HallIntro.png", "Coming home", 0xff2e5a40u, 14) && ok;
    ok = card(dir, "HallHide.png", "Now hide!", 0xff4f8a3bu, 5) && ok;
    ok = card(dir, "HallNotReady.png", "Not yet", 0xffd49a1fu, 5) && ok;
    ok = card(dir, "HallHurry.png", "Hurry!", 0xffb8433au, 14) && ok;
    ok = card(dir, "HallCaught.png", "Caught!", 0xffb8433au, 1) && ok;
    ok = card(dir, "HallCareful.png", "Too loud!", 0xffb8433au, 1) && ok;
    return ok ? 0 : 1;
}
