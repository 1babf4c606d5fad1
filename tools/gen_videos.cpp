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

void copyOut(const tool::Image& img, std::uint32_t* argb) { std::copy(img.px.begin(), img.px.end(), argb); }

// Dusk over the water: a moon rises, a paper boat drifts across, waves roll.
bool cutScene(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(640, 360, 96, 1, 20);
    auto draw = [&](int f, std::uint32_t* out) {
        float t = float(f) / float(spec.frames);
        tool::Image img(spec.width, spec.height);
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
        copyOut(img, out);
    };
    const float melody[] = {392.f, 440.f, 523.25f, 587.33f, 523.25f, 440.f, 392.f, 329.63f};
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        float s = 0.f;
        for (int n = 0; n < 8; ++n)
            s += note(t, n * 0.5f, 0.45f, melody[n], 0.25f);
        return s + note(t, 0.f, 4.f, 196.f, 0.08f);
    };
    return tool::writeTheoraClip(file, spec, draw, sound);
}

// The lights go out: red fading to black while a lantern falls.
bool gameOver(const std::string& file)
{
    const tool::ClipSpec spec = tool::ClipSpec::of(320, 240, 72, 1, 20);
    auto draw = [&](int f, std::uint32_t* out) {
        float t = float(f) / float(spec.frames);
        tool::Image img(spec.width, spec.height);
        img.verticalGradient(tool::mix(0xff901818u, 0xff000000u, t), tool::mix(0xff300808u, 0xff000000u, t));
        float y = 30.f + 170.f * t * t;
        img.capsule(160.f, y - 14.f, 160.f, y + 14.f, 10.f, tool::mix(0xffffd070u, 0xff403010u, t));
        img.disc(160.f, y, 5.f, tool::mix(0xffffffe0u, 0xff202020u, t));
        copyOut(img, out);
    };
    auto sound = [&](int, long i) {
        float t = float(i) / float(spec.rate);
        return note(t, 0.f, 0.9f, 330.f, 0.3f) + note(t, 0.9f, 0.9f, 262.f, 0.3f) +
               note(t, 1.8f, 1.2f, 196.f, 0.3f);
    };
    return tool::writeTheoraClip(file, spec, draw, sound);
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
    auto draw = [&](int f, std::uint32_t* out) {
        tool::Image img(spec.width, spec.height);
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
        copyOut(img, out);
    };
    // A slow waltz in C: melody over a held bass, fading over the last seconds.
    const float melody[] = {523.25f, 659.25f, 783.99f, 659.25f, 587.33f, 698.46f, 880.f, 698.46f,
                            523.25f, 659.25f, 783.99f, 1046.5f, 987.77f, 783.99f, 659.25f, 587.33f};
    const float bass[] = {130.81f, 174.61f, 130.81f, 196.f};
    const float seconds = float(spec.frames) / float(fps);
    auto sound = [&](int, long i) {
        const float t = float(i) / float(spec.rate);
        const float beat = 0.75f;
        const int n = int(t / beat);
        float s = note(t, float(n) * beat, beat * 0.9f, melody[n % 16], 0.18f);
        const int bar = int(t / (beat * 4.f));
        s += note(t, float(bar) * beat * 4.f, beat * 3.9f, bass[bar % 4], 0.1f);
        const float fade = std::min(1.f, (seconds - t) / 3.f);
        return s * std::max(0.f, fade);
    };
    return tool::writeTheoraClip(file, spec, draw, sound);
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
        !endCredits(dir + "/EndCredits.ogg")) {
        std::fprintf(stderr, "gen_videos: encoding failed\n");
        return 1;
    }
    return 0;
}
