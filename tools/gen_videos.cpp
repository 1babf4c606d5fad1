// Generates the game's video clips into "Videos/": short animations with a
// tone track, encoded here as Ogg Theora with Vorbis sound.
#include "OggTheoraWriter.h"
#include "ToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

const float kPi = 3.14159265f;

// A soft sine note with a short attack and release.
float note(float t, float start, float length, float freq, float amp)
{
    float u = t - start;
    if (u < 0.f || u > length)
        return 0.f;
    float env = std::min(1.f, u / 0.02f) * std::min(1.f, (length - u) / 0.08f);
    return amp * env * (std::sin(2 * kPi * freq * u) + 0.3f * std::sin(4 * kPi * freq * u));
}

// A clip whose pictures `paint` draws (frame number, and time 0..1 over the
// clip) and whose sound `tone` makes (time in seconds).
bool writeClip(const std::string& file, const tool::ClipSpec& spec,
               const std::function<void(tool::Image&, int, float)>& paint, const std::function<float(float)>& tone)
{
    auto draw = [&](int f, std::uint32_t* out) {
        tool::Image img(spec.width, spec.height);
        paint(img, f, float(f) / float(spec.frames));
        std::copy(img.px.begin(), img.px.end(), out);
    };
    auto sound = [&](int, long i) { return tone(float(i) / float(spec.rate)); };
    return tool::writeTheoraClip(file, spec, draw, sound);
}

// Dusk over the water: a moon rises, a paper boat drifts across, waves roll.
bool cutScene(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(tool::mix(0xff1a2250u, 0xff05070fu, t), tool::mix(0xffd08050u, 0xff402040u, t));
        img.disc(480.f, 260.f - 170.f * t, 34.f, 0xfff4ecd0u);
        for (int y = 250; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                float wave = std::sin(x * 0.05f + f * 0.3f + y * 0.2f);
                img.px[size_t(y) * size_t(spec.width) + size_t(x)] =
                    tool::mix(0xff103050u, 0xff2a6080u, 0.5f + 0.5f * wave);
            }
        float bx = -60.f + 760.f * t, by = 245.f + 4.f * std::sin(f * 0.4f);
        img.capsule(bx - 40.f, by, bx + 40.f, by, 9.f, 0xfff0f0f0u);
        img.capsule(bx, by - 45.f, bx, by, 3.f, 0xffe0e0e0u);
        img.capsule(bx + 2.f, by - 40.f, bx + 30.f, by - 8.f, 3.f, 0xffe8e8e8u);
    };
    const float melody[] = {392.f, 440.f, 523.25f, 587.33f, 523.25f, 440.f, 392.f, 329.63f};
    auto tone = [&](float t) {
        float s = 0.f;
        for (int n = 0; n < 8; ++n)
            s += note(t, n * 0.5f, 0.45f, melody[n], 0.25f);
        return s + note(t, 0.f, 4.f, 196.f, 0.08f);
    };
    return writeClip(file, spec, paint, tone);
}

// The lights go out: red fading to black while a lantern falls.
bool gameOver(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(320, 240, 72, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(tool::mix(0xff901818u, 0xff000000u, t), tool::mix(0xff300808u, 0xff000000u, t));
        float y = 30.f + 170.f * t * t;
        img.capsule(160.f, y - 14.f, 160.f, y + 14.f, 10.f, tool::mix(0xffffd070u, 0xff403010u, t));
        img.disc(160.f, y, 5.f, tool::mix(0xffffffe0u, 0xff202020u, t));
    };
    auto tone = [&](float t) {
        return note(t, 0.f, 0.9f, 330.f, 0.3f) + note(t, 0.9f, 0.9f, 262.f, 0.3f) +
               note(t, 1.8f, 1.2f, 196.f, 0.3f);
    };
    return writeClip(file, spec, paint, tone);
}

// ---------------------------------------------------------------- the house's cut scenes

// Tidelin as the cut scenes draw it: a sea-green blob with big eyes and soft arms.
void drawTidelin(tool::Image& img, float x, float y, float scale, float wave)
{
    const std::uint32_t body = 0xff3fa89au, dark = 0xff2a7a70u;
    img.capsule(x - 14 * scale, y + 22 * scale, x - 18 * scale, y + 44 * scale, 5 * scale, dark);
    img.capsule(x + 14 * scale, y + 22 * scale, x + 18 * scale, y + 44 * scale, 5 * scale, dark);
    img.disc(x, y, 28 * scale, body);
    img.capsule(x - 24 * scale, y, x - 42 * scale, y - 14 * scale + 10 * scale * wave, 5 * scale, body);
    img.capsule(x + 24 * scale, y, x + 42 * scale, y - 14 * scale - 10 * scale * wave, 5 * scale, body);
    img.disc(x - 9 * scale, y - 8 * scale, 7 * scale, 0xfffafafau);
    img.disc(x + 9 * scale, y - 8 * scale, 7 * scale, 0xfffafafau);
    img.disc(x - 8 * scale, y - 7 * scale, 3.5f * scale, 0xff15202cu);
    img.disc(x + 10 * scale, y - 7 * scale, 3.5f * scale, 0xff15202cu);
}

// A title that fades in over the last part of a clip.
void title(tool::Image& img, const std::string& text, float alpha)
{
    if (alpha <= 0.f)
        return;
    tool::GlyphRenderer font;
    if (!font.open(tool::dejaVuFont(true), 34))
        return;
    const int w = font.textWidth(text);
    const std::uint32_t a = std::uint32_t(std::min(1.f, alpha) * 255.f) << 24;
    font.drawText(img, (img.w - w) / 2 + 2, img.h - 38, text, a | 0x000000u);
    font.drawText(img, (img.w - w) / 2, img.h - 40, text, a | 0xfff4ecd0u);
}

// Tiptoeing notes: a light plucked step for every beat.
float tiptoe(float t, float beat, const float* notes, int count, float amp)
{
    float s = 0.f;
    for (int n = 0; n < count; ++n)
        s += note(t, float(n) * beat, beat * 0.8f, notes[n], amp);
    return s;
}

// From the guest bedroom: a dim hall, Tidelin tiptoes to the kitchen's door.
bool toKitchen(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(0xff2c2430u, 0xff4a3a36u);
        for (int y = 250; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x)
                img.px[size_t(y) * size_t(spec.width) + size_t(x)] = ((x / 40) % 2) ? 0xff6a4a30u : 0xff5e4028u;
        // The kitchen door ahead, light spilling from under it.
        for (int y = 80; y < 250; ++y)
            for (int x = 500; x < 590; ++x)
                img.px[size_t(y) * size_t(spec.width) + size_t(x)] = 0xffb89a6au;
        for (int x = 500; x < 590; ++x)
            for (int y = 246; y < 252; ++y)
                img.px[size_t(y) * size_t(spec.width) + size_t(x)] = 0xfff2d88au;
        float x = 60.f + 420.f * std::min(1.f, t * 1.25f);
        float hop = std::fabs(std::sin(t * 18.f)) * 10.f;
        drawTidelin(img, x, 200.f - hop, 1.3f, std::sin(t * 18.f));
        title(img, "The kitchen", (t - 0.7f) * 4.f);
    };
    const float steps[] = {523.25f, 587.33f, 659.25f, 587.33f, 523.25f, 587.33f, 659.25f, 783.99f};
    auto tone = [&](float t) {
        return tiptoe(t, 0.4f, steps, 8, 0.2f) + note(t, 3.2f, 0.8f, 1046.5f, 0.2f);
    };
    return writeClip(file, spec, paint, tone);
}

// From the kitchen: the banana cream dessert, done.
bool toLivingRoom(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(0xfff1e3b0u, 0xffd8c890u);
        // The bowl, the cream heaped in it, banana slices and a cherry on top.
        img.capsule(220.f, 250.f, 420.f, 250.f, 40.f, 0xfffafaf6u);
        img.disc(320.f, 215.f, 80.f * std::min(1.f, 0.4f + t), 0xfffff6dcu);
        for (int k = 0; k < 6; ++k)
            img.disc(270.f + 20.f * float(k), 190.f + 10.f * std::sin(float(k)), 11.f, 0xfff3d23au);
        float drop = std::max(0.f, 1.f - t * 2.f) * 150.f;
        img.disc(320.f, 140.f - drop, 14.f, 0xffc4282au);
        drawTidelin(img, 520.f, 230.f, 1.1f, std::sin(t * 12.f));
        title(img, "The living room", (t - 0.6f) * 4.f);
    };
    const float up[] = {523.25f, 659.25f, 783.99f, 1046.5f, 783.99f, 1046.5f, 1318.5f, 1046.5f};
    auto tone = [&](float t) {
        return tiptoe(t, 0.3f, up, 8, 0.2f) + note(t, 2.5f, 1.4f, 523.25f, 0.15f);
    };
    return writeClip(file, spec, paint, tone);
}

// From the living room: the suit on its hanger, then the stairs up.
bool toKidsRoom(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(0xffb8c7a4u, 0xff8a9a78u);
        // Stairs climbing to the right.
        for (int k = 0; k < 8; ++k)
            for (int y = 300 - k * 30; y < 360; ++y)
                for (int x = 280 + k * 45; x < 325 + k * 45 && x < spec.width; ++x)
                    img.px[size_t(y) * size_t(spec.width) + size_t(x)] = (y - (300 - k * 30)) < 6 ? 0xff8c6036u : 0xffc79a62u;
        // The suit, brushed and hung, swaying on its hook.
        float sway = 8.f * std::sin(t * 9.f);
        img.capsule(120.f, 60.f, 120.f + sway, 100.f, 3.f, 0xff8a8a8au);
        img.capsule(80.f + sway, 110.f, 160.f + sway, 110.f, 6.f, 0xff34363du);
        img.capsule(120.f + sway, 120.f, 120.f + sway, 230.f, 42.f, 0xff34363du);
        img.capsule(120.f + sway, 120.f, 120.f + sway, 180.f, 6.f, 0xfff6f4eeu);
        float k = std::min(1.f, t * 1.3f) * 7.f;
        drawTidelin(img, 300.f + 45.f * k, 270.f - 30.f * k, 1.f, std::sin(t * 14.f));
        title(img, "Upstairs: the kids' room", (t - 0.65f) * 4.f);
    };
    const float stairs[] = {392.f, 440.f, 493.88f, 523.25f, 587.33f, 659.25f, 698.46f, 783.99f};
    auto tone = [&](float t) {
        return tiptoe(t, 0.42f, stairs, 8, 0.22f);
    };
    return writeClip(file, spec, paint, tone);
}

// From the kids' room: the doll asleep on the pillow, stars coming out one by
// one in the window while a music box plays, Tidelin tiptoeing away.
bool toDiningRoom(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int, float t) {
        img.verticalGradient(tool::mix(0xff3a5a78u, 0xff0a1428u, t), tool::mix(0xff6a7a88u, 0xff142036u, t));
        img.fillRect(380, 40, 560, 170, tool::mix(0xff6080a8u, 0xff0b1633u, t));
        for (int k = 0; k < 12; ++k)
            if (t * 12.f > float(k))
                img.disc(395.f + float((k * 53) % 150), 55.f + float((k * 37) % 100), 2.5f, 0xfff8f0c0u);
        img.fillRect(90, 230, 470, 245, 0xfff2eee2u);
        img.fillRect(90, 245, 470, 300, 0xff9cc4ecu);
        img.capsule(110.f, 225.f, 170.f, 225.f, 14.f, 0xfffafaf4u);
        img.disc(150.f, 216.f, 16.f, 0xfff4cfaeu);
        img.capsule(170.f, 232.f, 260.f, 232.f, 16.f, 0xffd86a94u);
        img.disc(520.f, 260.f, 10.f + 8.f * t, tool::mix(0xff806040u, 0xfffff0a0u, t));
        drawTidelin(img, 520.f + 140.f * t, 300.f, 0.8f, std::sin(t * 12.f));
        title(img, "Downstairs: the dining room", (t - 0.65f) * 4.f);
    };
    const float tune[8] = {1567.98f, 1318.51f, 1318.51f, 1396.91f, 1174.66f, 1174.66f, 1046.5f, 1174.66f};
    auto tone = [&](float t) { return tiptoe(t, 0.5f, tune, 8, 0.18f); };
    return writeClip(file, spec, paint, tone);
}

// From the dining room: the table set for two, the candle flickering, as the
// light outside fades and a car's headlights sweep the window.
bool toFrontHall(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(tool::mix(0xff5a3a30u, 0xff20140cu, t), tool::mix(0xff2e5a48u, 0xff101c18u, t));
        img.fillRect(250, 40, 390, 150, tool::mix(0xffe08a50u, 0xff241a30u, t));
        if (t > 0.6f)
            img.disc(250.f + 300.f * (t - 0.6f), 100.f, 30.f, 0x60fff4c0u);
        img.fillRect(60, 230, 580, 300, 0xfffaf8f2u);
        for (float x : {200.f, 440.f}) {
            img.disc(x, 250.f, 34.f, 0xff3a68b8u);
            img.disc(x, 250.f, 28.f, 0xfffcfcf8u);
            img.capsule(x + 50.f, 200.f, x + 50.f, 240.f, 3.f, 0xffc8d8e0u);
            img.capsule(x + 38.f, 190.f, x + 62.f, 190.f, 10.f, 0xffc8d8e0u);
        }
        img.capsule(320.f, 170.f, 320.f, 240.f, 7.f, 0xfffaf2dcu);
        img.disc(320.f, 160.f + std::sin(float(f) * 0.9f) * 2.f, 7.f, 0xffffc040u);
        title(img, "The front hall: they are coming home", (t - 0.6f) * 4.f);
    };
    const float tune[6] = {523.25f, 659.26f, 783.99f, 659.26f, 698.46f, 880.f};
    auto tone = [&](float t) { return note(t, 0.f, 4.f, 130.81f, 0.08f) + tiptoe(t, 0.6f, tune, 6, 0.2f); };
    return writeClip(file, spec, paint, tone);
}

// The end: the front door opens on the lit hall, the owners step in and stop at
// the dining room's open door, where the candle burns on the set table; hearts
// rise, and Tidelin slips away to the sea.
bool ownersHome(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 144, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(0xff3a2a20u, 0xff1a140eu);
        const float open = std::min(1.f, t * 3.f);
        img.fillRect(60, 60, 200, 330, 0xff0b1633u);
        img.fillRect(60, 60, int(200.f - 130.f * open), 330, 0xff2e5a40u);
        img.fillRect(420, 120, 600, 330, 0xff5a3a20u);
        img.fillRect(440, 250, 580, 290, 0xfffaf8f2u);
        img.disc(510.f, 215.f + std::sin(float(f) * 0.8f) * 2.f, 8.f, 0xffffc040u);
        img.capsule(510.f, 225.f, 510.f, 250.f, 5.f, 0xfffaf2dcu);
        const float walk = std::min(1.f, std::max(0.f, (t - 0.25f) * 2.f));
        for (int k = 0; k < 2; ++k) {
            float x = 130.f + 200.f * walk + 40.f * float(k);
            img.capsule(x, 230.f, x, 320.f, 20.f, k == 0 ? 0xff3a5a8au : 0xffb8433au);
            img.disc(x, 205.f, 18.f, 0xfff4cfaeu);
            img.disc(x, 194.f, 17.f, 0xffd8d8d8u);
        }
        if (t > 0.7f)
            for (int k = 0; k < 3; ++k) {
                float y = 180.f - 200.f * (t - 0.7f) - 20.f * float(k);
                float x = 360.f + 30.f * float(k);
                img.disc(x - 6.f, y, 8.f, 0xffe84a6au);
                img.disc(x + 6.f, y, 8.f, 0xffe84a6au);
                img.capsule(x - 10.f, y + 4.f, x, y + 16.f, 4.f, 0xffe84a6au);
                img.capsule(x + 10.f, y + 4.f, x, y + 16.f, 4.f, 0xffe84a6au);
            }
        drawTidelin(img, 600.f + 80.f * t, 320.f, 0.6f, std::sin(t * 16.f));
        title(img, "Happy anniversary", (t - 0.75f) * 5.f);
    };
    const float tune[8] = {392.f, 523.25f, 659.26f, 783.99f, 659.26f, 698.46f, 880.f, 1046.5f};
    auto tone = [&](float t) {
        return note(t, 0.f, 6.f, 130.81f, 0.08f) + note(t, 0.f, 6.f, 196.f, 0.05f) + tiptoe(t - 0.5f, 0.65f, tune, 8, 0.18f);
    };
    return writeClip(file, spec, paint, tone);
}

// The dining room's photo frame: the couple's pictures through the years, each
// fading into the next. Silent, round and round on the frame.
bool photoFrame(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(256, 192, 192, 0, 20);
    auto paint = [&](tool::Image& img, int, float t) {
        const int slides = 4;
        const float pos = t * float(slides);
        const int k = int(pos) % slides;
        const float fade = std::min(1.f, std::max(0.f, (pos - float(int(pos))) * 6.f - 5.f));
        const std::uint32_t skies[slides] = {0xff9cc4ecu, 0xfff0c890u, 0xffd8e8d0u, 0xffe8b0b8u};
        img.verticalGradient(tool::mix(skies[k], skies[(k + 1) % slides], fade), 0xfff8f4e8u);
        const float grey = float(k) / float(slides - 1);
        for (float x : {100.f, 156.f}) {
            img.capsule(x, 120.f, x, 175.f, 18.f, x < 128.f ? 0xff3a5a8au : 0xffb8433au);
            img.disc(x, 95.f, 16.f, 0xfff4cfaeu);
            img.disc(x, 84.f, 15.f, tool::mix(0xff5e361au, 0xffd8d8d8u, grey));
        }
        img.disc(128.f, 40.f, 10.f, 0xfffff4c0u);
    };
    return writeClip(file, spec, paint, [](float) { return 0.f; });
}

// The living room's television: a fish leaping over waves, round and round.
bool cartoon(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(320, 240, 72, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(0xff7ec8f0u, 0xffd8f0ffu);
        img.disc(260.f, 50.f, 24.f, 0xfffff2a0u);
        for (int y = 160; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                float wave = std::sin(float(x) * 0.06f + t * 2.f * kPi * 2.f + float(y) * 0.1f);
                img.px[size_t(y) * size_t(spec.width) + size_t(x)] =
                    tool::mix(0xff1f6fb4u, 0xff3f9fdcu, 0.5f + 0.5f * wave);
            }
        float x = 30.f + 260.f * t, y = 170.f - 110.f * std::sin(t * kPi);
        img.capsule(x - 16.f, y, x + 16.f, y, 12.f, 0xfff08a2au);
        img.capsule(x - 24.f, y - 10.f, x - 24.f, y + 10.f, 4.f, 0xfff08a2au);
        img.disc(x + 10.f, y - 3.f, 3.f, 0xff15202cu);
    };
    auto tone = [&](float t) {
        return note(t, 0.f, 0.3f, 392.f, 0.2f) + note(t, 1.5f, 0.6f, 784.f, 0.2f) + note(t, 2.2f, 0.3f, 523.25f, 0.15f);
    };
    return writeClip(file, spec, paint, tone);
}

// The end credits: names roll up over the evening sea while a slow tune plays.
// The roll is drawn once, tall, and each frame shows a window of it.
bool endCredits(const std::string& file)
{
    const int width = 640, height = 360, fps = 24;
    struct Line {
        int size;   // pixel height; 0 is a gap
        bool bold;
        const char* text;
    };
    // Large type: the clip is shown on a screen in the end scene, seen from across the room.
    const Line lines[] = {
        {72, true, "Tidelin"},
        {0, false, ""},
        {30, false, "A soft-limbed creature,"},
        {30, false, "a house by the sea,"},
        {30, false, "an anniversary dinner."},
        {0, false, ""}, {0, false, ""},
        {40, true, "Made by"},
        {34, false, "the Tidelin team"},
        {0, false, ""}, {0, false, ""},
        {40, true, "Built with"},
        {34, false, "Irrlicht Engine 1.8.5"},
        {34, false, "Bullet Physics 3.24"},
        {34, false, "OpenAL Soft"},
        {34, false, "Ogg, Vorbis, Theora"},
        {28, false, "by the Xiph.Org Foundation"},
        {34, false, "FreeType"},
        {34, false, "DejaVu fonts"},
        {34, false, "zlib, libpng, libjpeg"},
        {0, false, ""}, {0, false, ""},
        {40, true, "Tools"},
        {34, false, "GCC, CMake, GoogleTest"},
        {34, false, "Mesa and Xvfb"},
        {34, false, "Debian GNU/Linux"},
        {0, false, ""},
        {28, false, "Every picture, sound and clip"},
        {28, false, "is made by the game's own"},
        {28, false, "small programs."},
        {0, false, ""}, {0, false, ""},
        {40, true, "Thanks to"},
        {34, false, "the neighbours,"},
        {34, false, "who saw nothing"},
        {0, false, ""}, {0, false, ""}, {0, false, ""},
        {52, true, "Thank you"},
        {52, true, "for playing"},
    };
    // Lay the roll out once: a gap is half a screen line, text lines are spaced by size.
    tool::Image roll(width, 2800, 0);
    int y = 0;
    for (const Line& l : lines) {
        if (l.size == 0) {
            y += 24;
            continue;
        }
        y += l.size + l.size / 2;
        tool::GlyphRenderer font;
        if (font.open(tool::dejaVuFont(l.bold), l.size)) {
            const int x = (width - font.textWidth(l.text)) / 2;
            font.drawText(roll, x, y, l.text, l.bold ? 0xfff6e7bfu : 0xffe4ecf2u);
        }
    }
    const int rollHeight = y + 40;
    if (rollHeight > roll.h) {
        std::fprintf(stderr, "gen_videos: the credits are longer than their roll\n");
        return false;
    }
    // The roll starts below the picture and rises two whole pixels a frame (whole
    // pixels keep the names sharp and cheap to code) until its last line is in the
    // middle, where it stays for two seconds.
    const int travel = height / 2 + rollHeight - 40;
    const int holdFrames = 2 * fps;
    const tool::ClipSpec spec = tool::ClipSpec::of(width, height, travel / 2 + holdFrames, 1, 24);
    auto paint = [&](tool::Image& img, int f, float) {
        img.verticalGradient(0xff0a1830u, 0xff1c2c48u);
        for (int i = 0; i < 40; ++i) {
            const float sx = float((i * 173) % spec.width), sy = float((i * 97) % 200);
            img.disc(sx, sy, (i % 3) * 0.4f + 0.6f, 0xa0ffffffu);
        }
        // A calm sea: still bands, so the picture's bits go to the names.
        for (int yy = 280; yy < spec.height; ++yy) {
            const float band = 0.5f + 0.5f * std::sin(float(yy) * 0.35f);
            std::fill(img.px.begin() + size_t(yy) * size_t(spec.width),
                      img.px.begin() + size_t(yy + 1) * size_t(spec.width),
                      tool::mix(0xff0c2238u, 0xff1a3a58u, band));
        }
        const int top = spec.height - std::min(2 * f, travel);
        for (int ry = 0; ry < rollHeight; ++ry) {
            const int sy = top + ry;
            if (sy < 0 || sy >= spec.height)
                continue;
            for (int x = 0; x < spec.width; ++x) {
                const std::uint32_t c = roll.px[size_t(ry) * size_t(spec.width) + size_t(x)];
                if (c >> 24)
                    img.blend(x, sy, c, 1.f);
            }
        }
    };
    // A slow waltz in C: melody over a held bass, fading over the last seconds.
    const float melody[] = {523.25f, 659.25f, 783.99f, 659.25f, 587.33f, 698.46f, 880.f, 698.46f,
                            523.25f, 659.25f, 783.99f, 1046.5f, 987.77f, 783.99f, 659.25f, 587.33f};
    const float bass[] = {130.81f, 174.61f, 130.81f, 196.f};
    const float seconds = float(spec.frames) / float(fps);
    auto tone = [&](float t) {
        const float beat = 0.75f;
        const int n = int(t / beat);
        float s = note(t, float(n) * beat, beat * 0.9f, melody[n % 16], 0.18f);
        const int bar = int(t / (beat * 4.f));
        s += note(t, float(bar) * beat * 4.f, beat * 3.9f, bass[bar % 4], 0.1f);
        const float fade = std::min(1.f, (seconds - t) / 3.f);
        return s * std::max(0.f, fade);
    };
    return writeClip(file, spec, paint, tone);
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_videos <content folder>\n");
        return 1;
    }
    std::string dir = std::string(argv[1]) + "/Videos";
    if (!tool::makeDirs(dir)) {
        std::fprintf(stderr, "gen_videos: cannot make %s\n", dir.c_str());
        return 1;
    }
    if (!cutScene(dir + "/CutScene1.ogg") || !gameOver(dir + "/GameOver.ogg") || !toKitchen(dir + "/ToKitchen.ogg") ||
        !toLivingRoom(dir + "/ToLivingRoom.ogg") || !toKidsRoom(dir + "/ToKidsRoom.ogg") ||
        !cartoon(dir + "/Cartoon.ogg") || !toDiningRoom(dir + "/ToDiningRoom.ogg") ||
        !toFrontHall(dir + "/ToFrontHall.ogg") || !ownersHome(dir + "/OwnersHome.ogg") ||
        !photoFrame(dir + "/PhotoFrame.ogg") || !endCredits(dir + "/EndCredits.ogg")) {
        std::fprintf(stderr, "gen_videos: encoding failed\n");
        return 1;
    }
    return 0;
}
