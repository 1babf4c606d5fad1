// Generates the 2D pictures of the title menu under "Screens/":
//   Buttons/Title/  the options view's widgets (slider knob and bar, check boxes
//                   with their labels and marker, the shadow-size choice) and the
//                   Continue / New Game buttons, authored for a 1200-high screen
//   Backgrounds/    the Continue or New Game dialog, authored for a 768-high screen
// The options widgets are drawn over the night scene: chalk white normally, lamp
// yellow while the pointer is on them.
#include "ToolUtil.h"

#include <cmath>
#include <string>

namespace {

const std::uint32_t Chalk = 0xffeee9dcu;
const std::uint32_t Lamp = 0xffffd36bu;
const std::uint32_t Night = 0xff14202cu;
const std::uint32_t Ink = 0xff141a22u;
const std::uint32_t Paper = 0xfff4efe6u;
const std::uint32_t Dusk = 0xff1d3b57u;
const std::uint32_t Shade = 0x99000000u; // keeps chalk readable on a bright spot of the scene

std::string g_root;
bool g_ok = true;

void save(const std::string& rel, const tool::Image& img)
{
    const std::string file = g_root + "/" + rel;
    tool::makeDirs(tool::dirOf(file));
    g_ok = tool::writePng(file, img) && g_ok;
}

// Text with a soft dark halo under it.
void shadedText(tool::Image& img, int x, int baseline, int px, const std::string& text, std::uint32_t colour)
{
    tool::GlyphRenderer font;
    if (!font.open(tool::dejaVuFont(true), px))
        return;
    for (int oy = -2; oy <= 2; ++oy)
        for (int ox = -2; ox <= 2; ++ox)
            if (ox * ox + oy * oy <= 5)
                font.drawText(img, x + ox, baseline + oy, text, Shade);
    font.drawText(img, x, baseline, text, colour);
}

int textWidth(int px, const std::string& text)
{
    tool::GlyphRenderer font;
    return font.open(tool::dejaVuFont(true), px) ? font.textWidth(text) : 0;
}

// A square outline (its inside stays clear, so the marker shows through).
void boxOutline(tool::Image& img, float l, float t, float size, float thickness, std::uint32_t c)
{
    const float r = l + size, b = t + size;
    img.capsule(l, t, r, t, thickness, c);
    img.capsule(r, t, r, b, thickness, c);
    img.capsule(r, b, l, b, thickness, c);
    img.capsule(l, b, l, t, thickness, c);
}

// A check box picture: the box where the marker lands (the widget puts the marker
// at its offset from the picture's corner), then the label.
tool::Image checkPicture(int w, int h, float markerX, float markerY, const std::string& label, std::uint32_t c)
{
    tool::Image img(w, h);
    const float marker = 28.f, pad = 4.f;
    float l = markerX - pad, t = markerY - pad;
    if (l < 2.f)
        l = 2.f;
    if (t < 2.f)
        t = 2.f;
    const float size = marker + 2.f * pad;
    boxOutline(img, l, t, size, 3.5f, Shade);
    boxOutline(img, l, t, size, 2.f, c);
    shadedText(img, int(l + size) + 14, int(t + size * 0.5f) + 11, 30, label, c);
    return img;
}

void checkBoxes()
{
    // Marker offsets of each box as fractions of the layout band (1600 wide) and of
    // the screen height (1200), turned into picture pixels.
    struct Box {
        const char* normal;
        const char* highlighted;
        float dx, dy;
        const char* label;
        int width;
    } boxes[] = {
        {"FullScreenB", "FullScreen", 0.01f, 0.01f, "Full screen", 330},
        {"MuteAllB", "MuteAll", 0.008f, 0.008f, "Mute", 220},
        {"NoShadowsB", "NoShadows", 0.005f, 0.005f, "No shadows", 320},
        {"InvertCamA", "InvertCamB", -0.001f, 0.002f, "Invert camera turn", 420},
    };
    for (const Box& b : boxes) {
        const float mx = b.dx * 1600.f, my = b.dy * 1200.f;
        const int h = 50;
        save(std::string("Screens/Buttons/Title/") + b.normal + ".png",
             checkPicture(b.width, h, mx, my, b.label, Chalk));
        save(std::string("Screens/Buttons/Title/") + b.highlighted + ".png",
             checkPicture(b.width, h, mx, my, b.label, Lamp));
    }

    // The tick, inset so it stays inside the box whatever the box's offset.
    tool::Image tick(28, 28);
    tick.capsule(6.f, 14.f, 11.f, 20.f, 3.2f, Lamp);
    tick.capsule(11.f, 20.f, 22.f, 6.f, 3.2f, Lamp);
    save("Screens/Buttons/Title/MainOptionsMarker.png", tick);
}

void slider()
{
    // The knob: a lantern-glass pill.
    tool::Image knob(40, 64);
    knob.capsule(20.f, 14.f, 20.f, 50.f, 15.f, Shade);
    knob.capsule(20.f, 14.f, 20.f, 50.f, 13.f, Chalk);
    knob.capsule(20.f, 18.f, 20.f, 46.f, 7.f, Lamp);
    save("Screens/Buttons/Title/MainOptionSlider.png", knob);

    // The bar under the knob's travel, with ticks every tenth.
    tool::Image bar(380, 16);
    bar.capsule(8.f, 8.f, 372.f, 8.f, 6.f, Shade);
    bar.capsule(8.f, 8.f, 372.f, 8.f, 3.5f, 0xffb8b3a6u);
    for (int i = 0; i <= 10; ++i) {
        float x = 10.f + 360.f * float(i) / 10.f;
        bar.capsule(x, 3.f, x, 13.f, 1.2f, 0xffb8b3a6u);
    }
    save("Screens/Buttons/Title/Bar.png", bar);
}

// A choice of the shadow size: normal (B), highlighted (plain) and selected (S).
void shadowChoice(const std::string& name, const std::string& text, int w)
{
    const int h = 44, px = 26; // "Med" clear of its picture's edges
    const int x = (w - textWidth(px, text)) / 2, base = 32;
    tool::Image normal(w, h);
    shadedText(normal, x, base, px, text, Chalk);
    save("Screens/Buttons/Title/" + name + "B.png", normal);

    tool::Image hover(w, h);
    shadedText(hover, x, base, px, text, Lamp);
    save("Screens/Buttons/Title/" + name + ".png", hover);

    tool::Image selected(w, h);
    selected.capsule(18.f, 22.f, float(w) - 18.f, 22.f, 16.f, Lamp);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), px))
        font.drawText(selected, x, base, text, Night);
    save("Screens/Buttons/Title/" + name + "S.png", selected);
}

void shadowQuality()
{
    tool::Image label(236, 44);
    shadedText(label, 4, 32, 28, "Shadows", Chalk);
    save("Screens/Buttons/Title/ShadowQualityB.png", label);
    // 2048 stands leftmost, 512 rightmost; each fits before the next one's edge.
    shadowChoice("Hi", "Hi", 46);
    shadowChoice("Med", "Med", 70);
    shadowChoice("Low", "Low", 74);
}

void continueDialog()
{
    // For a 768-high screen; the buttons (at 0.53 of the height) land on its lower part.
    tool::Image img(340, 190, Paper);
    const float l = 4.f, t = 4.f, r = 336.f, b = 186.f;
    img.capsule(l, t, r, t, 3.f, Dusk);
    img.capsule(r, t, r, b, 3.f, Dusk);
    img.capsule(r, b, l, b, 3.f, Dusk);
    img.capsule(l, b, l, t, 3.f, Dusk);
    tool::GlyphRenderer font;
    if (font.open(tool::dejaVuFont(true), 21)) {
        const std::string a = "Continue the saved game,";
        const std::string c = "or start a new one?";
        font.drawText(img, (img.w - font.textWidth(a)) / 2, 46, a, Ink);
        font.drawText(img, (img.w - font.textWidth(c)) / 2, 78, c, Ink);
    }
    save("Screens/Backgrounds/ContinueNewGame.png", img);

    const std::uint32_t dark = 0xff1b2630u, light = 0xfff2f4f6u;
    save("Screens/Buttons/Title/ContinueBLK.png", tool::textButton(170, 70, "Continue", dark, light, 40));
    save("Screens/Buttons/Title/ContinueWHT.png", tool::textButton(170, 70, "Continue", light, dark, 40));
    save("Screens/Buttons/Title/NewGameBLK.png", tool::textButton(200, 70, "New Game", dark, light, 40));
    save("Screens/Buttons/Title/NewGameWHT.png", tool::textButton(200, 70, "New Game", light, dark, 40));
}

}

int main(int argc, char** argv)
{
    g_root = tool::outputFolder(argc, argv, "");
    if (g_root.empty())
        return 1;
    checkBoxes();
    slider();
    shadowQuality();
    continueDialog();
    return g_ok ? 0 : 1;
}
