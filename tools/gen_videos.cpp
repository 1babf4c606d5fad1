// Generates the game's video clips into "Videos/": short animations with a
// tone track, encoded here as Ogg Theora with Vorbis sound.
#include "OggTheoraWriter.h"
#include "ToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Encodes a clip whose frames `paint(image, frame, t)` draws into a fresh picture,
// t running from 0 to 1 over the clip.
template <class Paint, class Sound>
bool animate(const std::string& file, const tool::ClipSpec& spec, Paint paint, Sound sound)
{
    auto draw = [&](int f, std::uint32_t* out) {
        tool::Image img(spec.width, spec.height);
        paint(img, f, float(f) / float(spec.frames));
        std::copy(img.px.begin(), img.px.end(), out);
    };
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
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        float s = 0.f;
        for (int n = 0; n < 8; ++n)
            s += note(t, n * 0.5f, 0.45f, melody[n], 0.25f);
        return s + note(t, 0.f, 4.f, 196.f, 0.08f);
    };
    return animate(file, spec, paint, sound);
}

// The kids' room falls asleep: a bed under the window, the doll on the pillow,
// stars coming out one by one while a music box plays.
bool kidsAsleep(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int, float t) {
        img.verticalGradient(tool::mix(0xff3a5a78u, 0xff0a1428u, t), tool::mix(0xff6a7a88u, 0xff142036u, t));
        // The window and its stars.
        img.fillRect(380, 40, 560, 170, tool::mix(0xff6080a8u, 0xff0b1633u, t));
        for (int k = 0; k < 12; ++k)
            if (t * 12.f > float(k))
                img.disc(395.f + float((k * 53) % 150), 55.f + float((k * 37) % 100), 2.5f, 0xfff8f0c0u);
        // The bed, the pillow, the doll asleep.
        img.fillRect(90, 230, 470, 245, 0xfff2eee2u);
        img.fillRect(90, 245, 470, 300, 0xff9cc4ecu);
        img.capsule(110.f, 225.f, 170.f, 225.f, 14.f, 0xfffafaf4u);
        img.disc(150.f, 216.f, 16.f, 0xfff4cfaeu);
        img.capsule(170.f, 232.f, 260.f, 232.f, 16.f, 0xffd86a94u);
        // A night light glowing brighter.
        img.disc(520.f, 260.f, 10.f + 8.f * t, tool::mix(0xff806040u, 0xfffff0a0u, t));
    };
    const float tune[8] = {1567.98f, 1318.51f, 1318.51f, 1396.91f, 1174.66f, 1174.66f, 1046.5f, 1174.66f};
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        float s = 0.f;
        for (int n = 0; n < 8; ++n)
            s += note(t, n * 0.55f, 0.5f, tune[n], 0.18f);
        return s;
    };
    return animate(file, spec, paint, sound);
}

// The dining table, set: two plates, two glasses, the candle flickering, as
// the light outside fades and a car's headlights sweep the window.
bool tableSet(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(tool::mix(0xff5a3a30u, 0xff20140cu, t), tool::mix(0xff2e5a48u, 0xff101c18u, t));
        img.fillRect(250, 40, 390, 150, tool::mix(0xffe08a50u, 0xff241a30u, t));
        // Headlights sweeping the window late in the clip.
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
    };
    const float tune[6] = {523.25f, 659.26f, 783.99f, 659.26f, 698.46f, 880.f};
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        float s = note(t, 0.f, 4.f, 130.81f, 0.08f);
        for (int n = 0; n < 6; ++n)
            s += note(t, n * 0.6f, 0.55f, tune[n], 0.2f);
        return s;
    };
    return animate(file, spec, paint, sound);
}

// The photo frame's slideshow: the couple's pictures through the years, each
// fading into the next. Silent, looping on the frame.
bool photoFrame(const std::string& file)
{
    tool::ClipSpec spec = tool::ClipSpec::of(256, 192, 192, 0, 20);
    auto paint = [&](tool::Image& img, int, float t) {
        const int slides = 4;
        float pos = t * float(slides);
        int k = int(pos) % slides;
        float fade = std::min(1.f, std::max(0.f, (pos - float(int(pos))) * 6.f - 5.f));
        const std::uint32_t skies[slides] = {0xff9cc4ecu, 0xfff0c890u, 0xffd8e8d0u, 0xffe8b0b8u};
        img.verticalGradient(tool::mix(skies[k], skies[(k + 1) % slides], fade), 0xfff8f4e8u);
        // Two figures side by side, a little older on each slide.
        const float grey = float(k) / float(slides - 1);
        for (float x : {100.f, 156.f}) {
            img.capsule(x, 120.f, x, 175.f, 18.f, x < 128.f ? 0xff3a5a8au : 0xffb8433au);
            img.disc(x, 95.f, 16.f, 0xfff4cfaeu);
            img.disc(x, 84.f, 15.f, tool::mix(0xff5e361au, 0xffd8d8d8u, grey));
        }
        img.disc(128.f, 40.f, 10.f, 0xfffff4c0u);
    };
    auto sound = [&](int, long) { return 0.f; };
    return animate(file, spec, paint, sound);
}

// The owners come home: the front door opens on the lit hall, two figures step
// in and stop at the dining room's open door, where the candle burns on the set
// table; hearts rise. A small wave leaves by the cat flap.
bool ownersHome(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 144, 1, 20);
    auto paint = [&](tool::Image& img, int f, float t) {
        img.verticalGradient(0xff3a2a20u, 0xff1a140eu);
        // The door swinging open on the night outside.
        const float open = std::min(1.f, t * 3.f);
        img.fillRect(60, 60, 200, 330, 0xff0b1633u);
        img.fillRect(60, 60, int(200.f - 130.f * open), 330, 0xff2e5a40u);
        // The dining room's doorway and the set table in its light.
        img.fillRect(420, 120, 600, 330, 0xff5a3a20u);
        img.fillRect(440, 250, 580, 290, 0xfffaf8f2u);
        img.disc(510.f, 215.f + std::sin(float(f) * 0.8f) * 2.f, 8.f, 0xffffc040u);
        img.capsule(510.f, 225.f, 510.f, 250.f, 5.f, 0xfffaf2dcu);
        // The owners walking in.
        const float walk = std::min(1.f, std::max(0.f, (t - 0.25f) * 2.f));
        for (int k = 0; k < 2; ++k) {
            float x = 130.f + 200.f * walk + 40.f * float(k);
            img.capsule(x, 230.f, x, 320.f, 20.f, k == 0 ? 0xff3a5a8au : 0xffb8433au);
            img.disc(x, 205.f, 18.f, 0xfff4cfaeu);
            img.disc(x, 194.f, 17.f, 0xffd8d8d8u);
        }
        // Hearts once they see the table.
        if (t > 0.7f)
            for (int k = 0; k < 3; ++k) {
                float y = 180.f - 200.f * (t - 0.7f) - 20.f * float(k);
                float x = 360.f + 30.f * float(k);
                img.disc(x - 6.f, y, 8.f, 0xffe84a6au);
                img.disc(x + 6.f, y, 8.f, 0xffe84a6au);
                img.capsule(x - 10.f, y + 4.f, x, y + 16.f, 4.f, 0xffe84a6au);
                img.capsule(x + 10.f, y + 4.f, x, y + 16.f, 4.f, 0xffe84a6au);
            }
        // And Tidelin, slipping away.
        img.disc(600.f + 60.f * t, 330.f, 12.f, 0xff4a9aa0u);
    };
    const float tune[8] = {392.f, 523.25f, 659.26f, 783.99f, 659.26f, 698.46f, 880.f, 1046.5f};
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        float s = note(t, 0.f, 6.f, 130.81f, 0.08f) + note(t, 0.f, 6.f, 196.f, 0.05f);
        for (int n = 0; n < 8; ++n)
            s += note(t, 0.5f + n * 0.65f, 0.6f, tune[n], 0.18f);
        return s;
    };
    return animate(file, spec, paint, sound);
}

// The lights go out: red fading to black while a lantern falls.
bool gameOver(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(320, 240, 72, 1, 20);
    auto paint = [&](tool::Image& img, int, float t) {
        img.verticalGradient(tool::mix(0xff901818u, 0xff000000u, t), tool::mix(0xff300808u, 0xff000000u, t));
        float y = 30.f + 170.f * t * t;
        img.capsule(160.f, y - 14.f, 160.f, y + 14.f, 10.f, tool::mix(0xffffd070u, 0xff403010u, t));
        img.disc(160.f, y, 5.f, tool::mix(0xffffffe0u, 0xff202020u, t));
    };
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        return note(t, 0.f, 0.9f, 330.f, 0.3f) + note(t, 0.9f, 0.9f, 262.f, 0.3f) +
               note(t, 1.8f, 1.2f, 196.f, 0.3f);
    };
    return animate(file, spec, paint, sound);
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
    if (!cutScene(dir + "/CutScene1.ogg") || !gameOver(dir + "/GameOver.ogg") ||
        !kidsAsleep(dir + "/CutSceneKids.ogg") || !tableSet(dir + "/CutSceneDining.ogg") ||
        !photoFrame(dir + "/PhotoFrame.ogg") || !ownersHome(dir + "/CutSceneFinale.ogg")) {
        std::fprintf(stderr, "gen_videos: encoding failed\n");
        return 1;
    }
    return 0;
}
