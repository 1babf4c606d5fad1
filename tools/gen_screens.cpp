// Generates the pictures of the 2D screens under "Screens/":
//   Backgrounds/  splash pictures, controls pictures, the failure picture and the
//                 Yes/No dialog (backgrounds 1600x1200, dialogs for a 768-high screen)
//   Buttons/      the dialog's Yes/No buttons and the failure screen's buttons
//                 (authored for a 1200-high screen), each in a dark and a light state
//   Objects/      the controls screen's Continue and Loading labels, two ink blots
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const std::uint32_t Ink = 0xff141a22u;
const std::uint32_t Paper = 0xfff4efe6u;
const std::uint32_t Dusk = 0xff1d3b57u;

std::string g_root;
bool g_ok = true;

void save(const std::string& rel, const tool::Image& img) { g_ok = tool::writePngAt(g_root, rel, img) && g_ok; }

void centredText(tool::Image& img, int px, int baseline, const std::string& text, std::uint32_t colour, bool bold)
{
    tool::GlyphRenderer font;
    if (!font.open(tool::dejaVuFont(bold), px))
        return;
    font.drawText(img, (img.w - font.textWidth(text)) / 2, baseline, text, colour);
}

void fillRect(tool::Image& img, int x0, int y0, int x1, int y1, std::uint32_t c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            img.blend(x, y, c, 1.f);
}

// A rounded frame of the given thickness around the picture's edge.
void frame(tool::Image& img, float inset, float thickness, std::uint32_t c)
{
    const float l = inset, t = inset, r = float(img.w) - inset, b = float(img.h) - inset;
    img.capsule(l, t, r, t, thickness, c);
    img.capsule(r, t, r, b, thickness, c);
    img.capsule(r, b, l, b, thickness, c);
    img.capsule(l, b, l, t, thickness, c);
}

// Three stacked waves, the studio's mark.
void waveMark(tool::Image& img, float cx, float cy, float size, std::uint32_t c)
{
    for (int row = 0; row < 3; ++row) {
        float y = cy + (float(row) - 1.f) * size * 0.32f;
        float prevX = cx - size, prevY = y;
        for (int i = 1; i <= 48; ++i) {
            float t = float(i) / 48.f;
            float x = cx - size + 2.f * size * t;
            float yy = y + std::sin(t * 6.2832f * 1.5f + float(row)) * size * 0.08f;
            img.capsule(prevX, prevY, x, yy, size * 0.035f, c);
            prevX = x;
            prevY = yy;
        }
    }
}

void splashPictures()
{
    tool::Image maker(1600, 1200, Paper);
    waveMark(maker, 800.f, 520.f, 260.f, Dusk);
    centredText(maker, 110, 900, "TIDEWORKS", Dusk, true);
    centredText(maker, 44, 980, "a small studio by the sea", 0xff5b6b78u, false);
    save("Screens/Backgrounds/VemoSplash.png", maker);

    tool::Image powered(1600, 1200, 0xff0e1620u);
    centredText(powered, 64, 380, "made with", 0xff8fa3b3u, false);
    const char* parts[] = {"Irrlicht", "Bullet Physics", "OpenAL Soft", "Ogg Vorbis & Theora", "FreeType"};
    for (int i = 0; i < 5; ++i)
        centredText(powered, 72, 520 + i * 120, parts[i], 0xffeaf2f7u, true);
    save("Screens/Backgrounds/PoweredBy.png", powered);
}

// A key cap with its label.
void keyCap(tool::Image& img, float x, float y, float w, const std::string& label)
{
    img.capsule(x, y, x + w, y, 34.f, 0xff3a4a58u);
    img.capsule(x, y, x + w, y, 30.f, 0xffdfe6ecu);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 34))
        font.drawText(img, int(x + w * 0.5f) - font.textWidth(label) / 2, int(y) + 12, label, Ink);
}

void labelText(tool::Image& img, int x, int baseline, int px, const std::string& text, std::uint32_t c)
{
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(false), px))
        font.drawText(img, x, baseline, text, c);
}

// A mouse seen from above, the named button ('L', 'R' or 'M' for the wheel) lit.
void mouseIcon(tool::Image& img, float cx, float cy, char lit)
{
    const std::uint32_t edge = 0xff3a4a58u, body = 0xffdfe6ecu, on = 0xffc0392bu;
    img.capsule(cx, cy - 14.f, cx, cy + 14.f, 30.f, edge);
    img.capsule(cx, cy - 14.f, cx, cy + 14.f, 26.f, body);
    if (lit == 'L')
        img.capsule(cx - 14.f, cy - 26.f, cx - 14.f, cy - 16.f, 8.f, on);
    else if (lit == 'R')
        img.capsule(cx + 14.f, cy - 26.f, cx + 14.f, cy - 16.f, 8.f, on);
    img.capsule(cx - 26.f, cy - 6.f, cx + 26.f, cy - 6.f, 1.5f, edge);
    img.capsule(cx, cy - 44.f, cx, cy - 6.f, 1.5f, edge);
    img.capsule(cx, cy - 30.f, cx, cy - 20.f, 4.f, lit == 'M' ? on : edge);
}

// Kept in step with the controls the input code reads and the README lists.
void controlsPictures()
{
    tool::Image img(1600, 1200);
    img.verticalGradient(0xfff6f1e7u, 0xffe4dccbu);
    centredText(img, 84, 140, "How to move", Dusk, true);

    // A mouse with a button lit and what it does, one or two lines beside it.
    auto button = [&img](int x, int y, char lit, const char* line, const char* second) {
        mouseIcon(img, float(x + 50), float(y), lit);
        labelText(img, x + 120, second ? y + 2 : y + 12, 34, line, Ink);
        if (second)
            labelText(img, x + 120, y + 44, 34, second, Ink);
    };

    // Arms mode, left column; feet mode, right column.
    labelText(img, 120, 270, 48, "Arms", Dusk);
    button(120, 350, 'L', "hold left button: grab", nullptr);
    button(120, 450, 'R', "hold right button and move", "the mouse up: lift, down: lower");
    button(120, 570, 'L', "click left button: let go", nullptr);
    labelText(img, 120, 660, 34, "move the mouse: reach with the hand", Ink);

    labelText(img, 860, 270, 48, "Feet", Dusk);
    button(860, 350, 'L', "hold left button: left foot", nullptr);
    button(860, 460, 'R', "hold right button: right foot", nullptr);
    labelText(img, 860, 560, 34, "move the mouse while a foot", Ink);
    labelText(img, 860, 602, 34, "is up: step", Ink);
    keyCap(img, 900.f, 660.f, 10.f, "Q");
    labelText(img, 980, 672, 34, "hold: slump", Ink);

    // Narrow caps, so the row A S D sits side by side under W.
    keyCap(img, 170.f, 770.f, 10.f, "W");
    keyCap(img, 86.f, 850.f, 10.f, "A");
    keyCap(img, 170.f, 850.f, 10.f, "S");
    keyCap(img, 254.f, 850.f, 10.f, "D");
    labelText(img, 330, 822, 34, "turn and tilt the camera", Ink);
    keyCap(img, 130.f, 950.f, 10.f, "E");
    labelText(img, 200, 962, 34, "camera behind", Ink);
    keyCap(img, 510.f, 950.f, 10.f, "M");
    labelText(img, 580, 962, 34, "camera close", Ink);

    keyCap(img, 900.f, 770.f, 160.f, "Space");
    mouseIcon(img, 1160.f, 790.f, 'M');
    labelText(img, 1220, 782, 34, "arms / feet", Ink);
    keyCap(img, 900.f, 870.f, 60.f, "Esc");
    labelText(img, 1030, 882, 34, "pause", Ink);

    // Above the Continue button the page shows at 0.9 of its height.
    labelText(img, 120, 1035, 34, "Bump into things and people grow suspicious.", 0xff7a2e2eu);
    save("Screens/Backgrounds/Controls1600.jpg", img);

    // The side strips continue the paper beyond the band on wide windows.
    for (int side = 0; side < 2; ++side) {
        tool::Image strip(320, 1200);
        strip.verticalGradient(0xffe9e2d3u, 0xffd8cfbcu);
        for (int i = 0; i < 9; ++i) {
            float y = 100.f + float(i) * 125.f;
            float x = side == 0 ? 250.f - float(i % 3) * 40.f : 70.f + float(i % 3) * 40.f;
            strip.disc(x, y, 10.f, 0x40324454u);
        }
        save(side == 0 ? "Screens/Backgrounds/ControlsLeft.jpg" : "Screens/Backgrounds/ControlsRight.jpg", strip);
    }
}

void failurePicture()
{
    tool::Image img(1600, 1200);
    img.verticalGradient(0xff2a1518u, 0xff0c0708u);
    // An overturned vase and its scattered pieces.
    img.capsule(620.f, 700.f, 980.f, 760.f, 90.f, 0xff6b4a3au);
    img.disc(1000.f, 765.f, 60.f, 0xff0c0708u);
    for (int i = 0; i < 7; ++i)
        img.disc(1080.f + float(i) * 45.f, 800.f + float((i * 37) % 60), 14.f + float(i % 3) * 5.f, 0xff6b4a3au);
    centredText(img, 120, 400, "Caught!", 0xfff2e6c4u, true);
    centredText(img, 48, 490, "The house grew too suspicious.", 0xffc9b8a8u, false);
    save("Screens/Backgrounds/Failure/Failure.png", img);
}

void dialogPicture()
{
    // Authored for a 768-high screen, tall enough for the Yes and No buttons
    // (drawn at 0.55 of the screen's height) to sit on its lower part.
    tool::Image img(300, 230, Paper);
    frame(img, 4.f, 3.f, Dusk);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 26))
        font.drawText(img, (img.w - font.textWidth("Are you sure?")) / 2, 48, "Are you sure?", Ink);
    save("Screens/Backgrounds/AreYouSure.png", img);
}

void buttons()
{
    const std::uint32_t dark = 0xff1b2630u, light = 0xfff2f4f6u;
    // The dialog's buttons sit on the pale dialog: dark normally, light while hovered.
    save("Screens/Buttons/Pause/YesBLK.png", tool::textButton(140, 70, "Yes", dark, light));
    save("Screens/Buttons/Pause/YesWHT.png", tool::textButton(140, 70, "Yes", light, dark));
    save("Screens/Buttons/Pause/NoBLK.png", tool::textButton(140, 70, "No", dark, light));
    save("Screens/Buttons/Pause/NoWHT.png", tool::textButton(140, 70, "No", light, dark));

    // The failure screen's buttons sit on a dark picture: light normally, dark while hovered.
    struct { const char* light; const char* dark; const char* text; } failure[] = {
        {"RestartWHT", "RestartBLK", "Restart"},
        {"MainMenWHT", "MainMenuBLK", "Main Menu"},
        {"ContinueWHT", "ContinueBLK", "Continue"},
    };
    for (auto& b : failure) {
        save(std::string("Screens/Buttons/Failure/") + b.light + ".png", tool::textButton(340, 90, b.text, light, dark));
        save(std::string("Screens/Buttons/Failure/") + b.dark + ".png", tool::textButton(340, 90, b.text, 0xff7a2e2eu, light));
    }

    save("Screens/Objects/ContinueBLK.png", tool::textButton(540, 90, "Click to continue", dark, light));
    save("Screens/Objects/Loading.png", tool::textButton(360, 90, "Loading...", 0xff5b6b78u, light));
}

// An ink blot: a body of overlapping discs and a spray of droplets, from a fixed seed.
tool::Image inkBlot(int size, unsigned seed)
{
    tool::Image img(size, size);
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.f;
    };
    const float c = float(size) * 0.5f;
    img.disc(c, c, float(size) * 0.22f, Ink);
    for (int i = 0; i < 14; ++i) {
        float a = next() * 6.2832f, d = float(size) * (0.08f + next() * 0.16f);
        img.disc(c + std::cos(a) * d, c + std::sin(a) * d, float(size) * (0.06f + next() * 0.08f), Ink);
    }
    for (int i = 0; i < 10; ++i) {
        float a = next() * 6.2832f, d = float(size) * (0.3f + next() * 0.15f);
        float x = c + std::cos(a) * d, y = c + std::sin(a) * d;
        img.capsule(c + std::cos(a) * d * 0.6f, c + std::sin(a) * d * 0.6f, x, y, float(size) * 0.012f, Ink);
        img.disc(x, y, float(size) * (0.015f + next() * 0.025f), Ink);
    }
    return img;
}

}

int main(int argc, char** argv)
{
    g_root = tool::outputFolder(argc, argv, "");
    if (g_root.empty())
        return 1;
    splashPictures();
    controlsPictures();
    failurePicture();
    dialogPicture();
    buttons();
    save("Screens/Objects/InkSplurt.png", inkBlot(256, 7u));
    save("Screens/Objects/InkSplurt2.png", inkBlot(200, 1234u));
    return g_ok ? 0 : 1;
}
