// Generates the game's sounds into "Audio/": short mono effects and the four
// layers of the music loop, all synthesised here and written as Ogg Vorbis.
#include "ToolUtil.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRate = 22050;
const float kPi = 3.14159265f;

struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed) {}
    float next() // -1..1
    {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 23) - 1.f;
    }
};

using Wave = std::vector<float>;

Wave silence(float seconds) { return Wave(size_t(seconds * kRate), 0.f); }

float envelope(float t, float attack, float decay)
{
    return (t < attack ? t / attack : 1.f) * std::exp(-t / decay);
}

// A sine sweeping from f0 to f1 (exponentially) with an envelope.
void sweep(Wave& w, float f0, float f1, float amp, float attack, float decay, float vibrato = 0.f)
{
    float phase = 0.f, dur = float(w.size()) / kRate;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = float(i) / kRate;
        float f = f0 * std::pow(f1 / f0, t / dur) * (1.f + vibrato * std::sin(2 * kPi * 6.f * t));
        phase += 2 * kPi * f / kRate;
        w[i] += amp * envelope(t, attack, decay) * std::sin(phase);
    }
}

// One-pole low-passed noise; `cut` 0..1 (1 lets everything through).
void noise(Wave& w, std::uint32_t seed, float amp, float cut, float attack, float decay, float flutter = 0.f)
{
    Rng r(seed);
    float y = 0.f, f = 1.f;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = float(i) / kRate;
        y += cut * (r.next() - y);
        if (flutter > 0.f && i % 200 == 0)
            f = 1.f - flutter * (0.5f + 0.5f * r.next());
        w[i] += amp * f * envelope(t, attack, decay) * y;
    }
}

// Ends every sound softly, whatever its envelope left.
void fadeTail(Wave& w, float seconds)
{
    size_t n = std::min(w.size(), size_t(seconds * kRate));
    for (size_t i = 0; i < n; ++i)
        w[w.size() - 1 - i] *= float(i) / float(n);
}

bool writeOgg(const std::string& file, const Wave& w, float quality)
{
    std::string tmp = file + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out)
        return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        std::fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "gen_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7de5);
    ogg_packet h0, h1, h2, op;
    ogg_page og;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    bool ok = true;
    auto writePage = [&]() {
        ok = ok && std::fwrite(og.header, 1, size_t(og.header_len), out) == size_t(og.header_len);
        ok = ok && std::fwrite(og.body, 1, size_t(og.body_len), out) == size_t(og.body_len);
    };
    while (ogg_stream_flush(&os, &og))
        writePage();

    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min<size_t>(1024, w.size() - pos);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                buf[0][i] = std::max(-1.f, std::min(1.f, w[pos + i]));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage();
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = std::fclose(out) == 0 && ok;
    return ok && std::rename(tmp.c_str(), file.c_str()) == 0;
}

// ---------------------------------------------------------------- effects

// A sine sweep starting `delay` seconds in.
struct Tone {
    float delay, f0, f1, amp, attack, decay, vibrato;
};
// Filtered noise from the start.
struct Hiss {
    std::uint32_t seed;
    float amp, cut, attack, decay, flutter;
};
struct Effect {
    const char* file;
    float seconds;
    std::vector<Tone> tones;
    std::vector<Hiss> hisses;
};

Wave make(const Effect& e)
{
    Wave w = silence(e.seconds);
    for (const Tone& t : e.tones) {
        size_t off = size_t(t.delay * kRate);
        Wave part = silence(e.seconds - t.delay);
        sweep(part, t.f0, t.f1, t.amp, t.attack, t.decay, t.vibrato);
        for (size_t i = 0; i < part.size() && off + i < w.size(); ++i)
            w[off + i] += part[i];
    }
    for (const Hiss& h : e.hisses)
        noise(w, h.seed, h.amp, h.cut, h.attack, h.decay, h.flutter);
    return w;
}

const std::vector<Effect>& effects()
{
    static const std::vector<Effect> list = {
        // a padded shuffle
        {"walk.ogg", 0.22f, {{0, 140, 90, 0.25f, 0.005f, 0.05f, 0}}, {{11, 0.7f, 0.08f, 0.01f, 0.06f, 0}}},
        // a soft, low thump
        {"footdrop.ogg", 0.35f, {{0, 95, 45, 0.8f, 0.003f, 0.09f, 0}}, {{12, 0.4f, 0.3f, 0.001f, 0.015f, 0}}},
        // a rising squelch and a falling one
        {"grab.ogg", 0.2f, {{0, 280, 620, 0.5f, 0.01f, 0.08f, 0.05f}}, {{13, 0.25f, 0.15f, 0.01f, 0.05f, 0}}},
        {"release.ogg", 0.2f, {{0, 620, 260, 0.5f, 0.01f, 0.07f, 0.05f}}, {{14, 0.2f, 0.15f, 0.01f, 0.04f, 0}}},
        // two-note chimes, up and down
        {"intohands.ogg", 0.45f,
         {{0, 660, 660, 0.35f, 0.005f, 0.12f, 0}, {0, 1320, 1320, 0.1f, 0.005f, 0.06f, 0},
          {0.12f, 880, 880, 0.35f, 0.005f, 0.12f, 0}, {0.12f, 1760, 1760, 0.1f, 0.005f, 0.06f, 0}},
         {}},
        {"outofhands.ogg", 0.45f,
         {{0, 880, 880, 0.35f, 0.005f, 0.12f, 0}, {0, 1760, 1760, 0.1f, 0.005f, 0.06f, 0},
          {0.12f, 587, 587, 0.35f, 0.005f, 0.12f, 0}, {0.12f, 1174, 1174, 0.1f, 0.005f, 0.06f, 0}},
         {}},
        // a dull knock
        {"staticobject.ogg", 0.25f, {{0, 180, 150, 0.6f, 0.002f, 0.04f, 0}}, {{15, 0.3f, 0.4f, 0.001f, 0.01f, 0}}},
        // a page turning
        {"papermenu.ogg", 0.5f, {}, {{16, 0.6f, 0.9f, 0.03f, 0.2f, 0.8f}}},
        // a soft tick and a click
        {"hover.ogg", 0.08f, {{0, 1200, 1300, 0.35f, 0.003f, 0.02f, 0}}, {}},
        {"shortclick.ogg", 0.06f, {{0, 2000, 1500, 0.4f, 0.001f, 0.01f, 0}}, {{17, 0.3f, 0.7f, 0.0005f, 0.004f, 0}}},
        // a wet splat
        {"inksplat.ogg", 0.45f, {{0, 220, 70, 0.3f, 0.005f, 0.08f, 0}}, {{18, 0.8f, 0.12f, 0.005f, 0.1f, 0.6f}}},
        // a slide whistle going down
        {"bananaslip.ogg", 0.7f, {{0, 1200, 300, 0.45f, 0.02f, 0.5f, 0.03f}}, {}},
        // knocks of things meeting, one per sound material
        {"col_soft.ogg", 0.2f, {{0, 110, 80, 0.3f, 0.01f, 0.04f, 0}}, {{21, 0.5f, 0.06f, 0.01f, 0.05f, 0}}},
        {"col_hard.ogg", 0.2f, {{0, 320, 260, 0.6f, 0.001f, 0.03f, 0}}, {{22, 0.4f, 0.5f, 0.0005f, 0.01f, 0}}},
        {"col_dirt.ogg", 0.3f, {}, {{23, 0.7f, 0.2f, 0.002f, 0.06f, 0.7f}}},
        {"col_wood.ogg", 0.3f,
         {{0, 240, 210, 0.6f, 0.001f, 0.06f, 0}, {0, 610, 590, 0.2f, 0.001f, 0.03f, 0}},
         {{24, 0.25f, 0.3f, 0.0005f, 0.01f, 0}}},
        {"col_metal.ogg", 0.8f,
         {{0, 880, 870, 0.35f, 0.001f, 0.3f, 0.002f}, {0, 2390, 2380, 0.2f, 0.001f, 0.2f, 0},
          {0, 4120, 4100, 0.1f, 0.001f, 0.1f, 0}},
         {{25, 0.2f, 0.8f, 0.0005f, 0.005f, 0}}},
        {"col_plastic.ogg", 0.18f, {{0, 520, 430, 0.45f, 0.001f, 0.025f, 0}}, {{26, 0.3f, 0.7f, 0.0005f, 0.008f, 0}}},
        {"col_glass.ogg", 0.6f,
         {{0, 1760, 1750, 0.3f, 0.001f, 0.2f, 0}, {0, 3520, 3500, 0.2f, 0.001f, 0.12f, 0},
          {0.02f, 2640, 2630, 0.15f, 0.001f, 0.15f, 0}},
         {{27, 0.2f, 0.9f, 0.0005f, 0.004f, 0}}},
        // two ticks of a wall clock: the loop lasts a second
        {"clock.ogg", 1.f,
         {{0, 2100, 1900, 0.4f, 0.0005f, 0.008f, 0}, {0.5f, 1700, 1550, 0.35f, 0.0005f, 0.008f, 0}},
         {{28, 0.15f, 0.6f, 0.0005f, 0.004f, 0}}},
        // the kids' room: a toy drum's boom and a rubber squeak
        {"kids_drum.ogg", 0.6f,
         {{0, 130, 70, 0.9f, 0.002f, 0.15f, 0}, {0, 260, 140, 0.2f, 0.002f, 0.05f, 0}},
         {{29, 0.35f, 0.35f, 0.001f, 0.03f, 0}}},
        {"kids_squeak.ogg", 0.35f, {{0, 900, 1500, 0.4f, 0.02f, 0.2f, 0.08f}, {0.15f, 1500, 800, 0.3f, 0.01f, 0.1f, 0.08f}},
         {}},
        // the dining room: a match striking and the candle catching
        {"dining_candle.ogg", 0.8f, {{0.12f, 180, 120, 0.25f, 0.05f, 0.3f, 0.1f}},
         {{32, 0.7f, 0.6f, 0.002f, 0.06f, 0}, {33, 0.35f, 0.08f, 0.1f, 0.3f, 0.5f}}},
        // the front hall: the porch light's switch, umbrellas rattling in their
        // stand, keys turning in the lock
        {"hall_switch.ogg", 0.12f, {{0, 2600, 1800, 0.5f, 0.0005f, 0.008f, 0}}, {{36, 0.4f, 0.8f, 0.0003f, 0.004f, 0}}},
        {"hall_umbrella.ogg", 0.7f,
         {{0, 610, 600, 0.3f, 0.001f, 0.15f, 0}, {0.06f, 930, 920, 0.25f, 0.001f, 0.12f, 0},
          {0.13f, 450, 445, 0.25f, 0.001f, 0.1f, 0}},
         {{37, 0.3f, 0.6f, 0.001f, 0.08f, 0.5f}}},
        {"hall_keys.ogg", 1.2f,
         {{0, 3200, 3150, 0.15f, 0.001f, 0.05f, 0}, {0.08f, 4100, 4050, 0.12f, 0.001f, 0.04f, 0},
          {0.17f, 3600, 3550, 0.13f, 0.001f, 0.05f, 0}, {0.8f, 220, 160, 0.6f, 0.002f, 0.06f, 0}},
         {{38, 0.25f, 0.7f, 0.002f, 0.25f, 0.6f}}},
    };
    return list;
}

// ---------------------------------------------------------------- the music loop

const float kBeat = 0.6f;   // 100 beats a minute
const int kBeats = 16;      // four bars
const size_t kLoop = size_t(kBeat * kBeats * kRate);

float midi(int note) { return 440.f * std::pow(2.f, float(note - 69) / 12.f); }

// Adds a note into the loop, wrapping its tail round to the start so the loop
// joins without a click.
void note(Wave& w, float beat, float beats, int key, float amp, float decay, int harmonics = 1)
{
    size_t start = size_t(beat * kBeat * kRate), len = size_t((beats * kBeat + 0.3f) * kRate);
    float f = midi(key), hold = beats * kBeat;
    for (size_t i = 0; i < len; ++i) {
        float t = float(i) / kRate;
        float env = std::min(1.f, t / 0.01f) * std::exp(-t / decay);
        if (t > hold)
            env *= std::exp(-(t - hold) / 0.05f);
        float s = 0.f;
        for (int h = 1; h <= harmonics; ++h)
            s += std::sin(2 * kPi * f * float(h) * t) / float(h * h);
        w[(start + i) % w.size()] += amp * env * s;
    }
}

// A minor, F, C, G: one chord a bar.
const int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};

Wave musicBase()
{
    Wave w(kLoop, 0.f);
    for (int bar = 0; bar < 4; ++bar) {
        for (int k = 0; k < 3; ++k)
            note(w, float(bar * 4), 4.f, kChords[bar][k], 0.09f, 3.f, 3);
        for (int b = 0; b < 4; b += 2)
            note(w, float(bar * 4 + b), 1.5f, kChords[bar][0] - 12, 0.22f, 0.6f, 2);
    }
    return w;
}
Wave musicTension()
{
    Wave w(kLoop, 0.f);
    Rng r(21);
    for (int e = 0; e < kBeats * 2; ++e) {
        int bar = e / 8;
        note(w, float(e) * 0.5f, 0.4f, kChords[bar][0] - 12, 0.15f, 0.15f, 4);
        // A dry tick on every off-beat.
        size_t at = size_t((float(e) * 0.5f + 0.25f) * kBeat * kRate);
        for (size_t i = 0; i < 300; ++i)
            w[(at + i) % w.size()] += 0.12f * r.next() * std::exp(-float(i) / 60.f);
    }
    return w;
}
Wave musicProgress()
{
    Wave w(kLoop, 0.f);
    for (int s = 0; s < kBeats * 4; ++s) {
        int bar = s / 16;
        int key = kChords[bar][s % 3] + 12 * (1 + (s / 3) % 2);
        note(w, float(s) * 0.25f, 0.2f, key, 0.08f, 0.12f, 2);
    }
    return w;
}
Wave musicArea()
{
    Wave w(kLoop, 0.f);
    const int melody[16] = {69, 72, 71, 69, 65, 69, 67, 65, 64, 67, 72, 71, 67, 71, 74, 71};
    for (int b = 0; b < 16; ++b)
        note(w, float(b), 0.9f, melody[b], 0.12f, 0.5f, 3);
    return w;
}

// ---------------------------------------------------------------- room sounds (loops)

// A kettle at the boil: a wavering whistle over the hiss of steam.
Wave kettleWhistle()
{
    Wave w(size_t(1.5f * kRate), 0.f);
    float phase = 0.f;
    Rng r(31);
    float y = 0.f;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = float(i) / kRate;
        // Whole cycles of the wobble in the loop, so its ends meet.
        float f = 2150.f + 60.f * std::sin(2 * kPi * 4.f * t);
        phase += 2 * kPi * f / kRate;
        y += 0.5f * (r.next() - y);
        w[i] = 0.35f * std::sin(phase) + 0.12f * std::sin(2.f * phase) + 0.25f * y;
    }
    return w;
}

// A little tune from a small radio: thin, with a faint hiss; eight beats.
Wave radioSong()
{
    Wave w(size_t(0.5f * 16 * kRate), 0.f);
    const int melody[16] = {72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 71};
    for (int b = 0; b < 16; ++b) {
        size_t start = size_t(float(b) * 0.5f * kRate), len = size_t(0.45f * kRate);
        float f = midi(melody[b]);
        for (size_t i = 0; i < len; ++i) {
            float t = float(i) / kRate;
            float env = std::min(1.f, t / 0.01f) * std::exp(-t / 0.25f);
            float s = std::sin(2 * kPi * f * t) > 0.f ? 1.f : -1.f; // a reedy square
            w[(start + i) % w.size()] += 0.18f * env * s;
        }
        size_t bass = size_t(float(b - b % 2) * 0.5f * kRate);
        if (b % 2 == 0)
            for (size_t i = 0; i < size_t(0.9f * kRate); ++i) {
                float t = float(i) / kRate;
                w[(bass + i) % w.size()] += 0.2f * std::exp(-t / 0.4f) * std::sin(2 * kPi * midi(melody[b] - 24) * t);
            }
    }
    // A small speaker: no deep bass, no sparkle, a little hiss.
    Rng r(32);
    float lo = 0.f, hi = 0.f;
    for (float& x : w) {
        lo += 0.3f * (x - lo);
        hi += 0.05f * (lo - hi);
        x = lo - hi + 0.02f * r.next();
    }
    return w;
}

// The fridge's hum: mains hum and its overtones.
Wave fridgeHum()
{
    Wave w(size_t(kRate), 0.f);
    Rng r(33);
    for (size_t i = 0; i < w.size(); ++i) {
        float t = float(i) / kRate;
        w[i] = 0.3f * std::sin(2 * kPi * 50.f * t) + 0.2f * std::sin(2 * kPi * 100.f * t) +
               0.08f * std::sin(2 * kPi * 150.f * t) + 0.02f * r.next();
    }
    return w;
}

// A bed of low-passed noise, `cut` 0..1, for the loops below to scatter sounds over.
Wave noiseBed(float seconds, Rng& r, float cut, float amp)
{
    Wave w(size_t(seconds * kRate), 0.f);
    float y = 0.f;
    for (float& x : w) {
        y += cut * (r.next() - y);
        x = amp * y;
    }
    return w;
}

// A fire: a low rush with crackles.
Wave fireCrackle()
{
    Rng r(34);
    Wave w = noiseBed(2.f, r, 0.04f, 0.5f);
    for (int k = 0; k < 22; ++k) {
        size_t at = size_t((0.5f + 0.5f * r.next()) * float(w.size() - 400));
        float amp = 0.4f + 0.3f * r.next();
        for (size_t i = 0; i < 300; ++i)
            w[at + i] += amp * r.next() * std::exp(-float(i) / 40.f);
    }
    return w;
}

// A tall clock: a slow, deep tick and tock.
Wave tallClock()
{
    Wave w(size_t(2.4f * kRate), 0.f);
    for (int k = 0; k < 2; ++k) {
        size_t at = size_t(float(k) * 1.2f * kRate);
        float f = k == 0 ? 900.f : 760.f;
        for (size_t i = 0; i < size_t(0.2f * kRate); ++i) {
            float t = float(i) / kRate;
            w[at + i] += 0.5f * std::exp(-t / 0.025f) * std::sin(2 * kPi * f * t) +
                         0.3f * std::exp(-t / 0.06f) * std::sin(2 * kPi * 180.f * t);
        }
    }
    return w;
}

// Rain on a window: soft noise and drops.
Wave rain()
{
    Rng r(35);
    Wave w = noiseBed(3.f, r, 0.2f, 0.25f);
    for (int k = 0; k < 120; ++k) {
        size_t at = size_t((0.5f + 0.5f * r.next()) * float(w.size() - 300));
        for (size_t i = 0; i < 200; ++i)
            w[at + i] += 0.15f * std::exp(-float(i) / 30.f) * std::sin(float(i) * (0.5f + 0.2f * float(k % 5)));
    }
    return w;
}

// A music box: plucked high notes of a slow lullaby, 4.8 s round.
Wave musicBox()
{
    const float beat = 0.4f;
    const int tune[12] = {79, 76, 76, 77, 74, 74, 72, 74, 76, 77, 79, 79};
    Wave w(size_t(beat * 12 * kRate), 0.f);
    for (int n = 0; n < 12; ++n) {
        size_t start = size_t(float(n) * beat * kRate);
        float f = midi(tune[n]);
        for (size_t i = 0; i < size_t(1.2f * kRate); ++i) {
            float t = float(i) / kRate;
            float s = std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * 3.f * f * t);
            w[(start + i) % w.size()] += 0.3f * std::exp(-t / 0.35f) * std::min(1.f, t / 0.002f) * s;
        }
    }
    return w;
}

// A clockwork toy train: four chuffs of steam a round and the whirr of its spring.
Wave trainChuff()
{
    Rng r(36);
    Wave w = noiseBed(1.2f, r, 0.25f, 1.f);
    for (size_t i = 0; i < w.size(); ++i) {
        float t = float(i) / kRate;
        w[i] = 0.6f * w[i] * std::exp(-std::fmod(t, 0.3f) / 0.06f) +
               0.05f * std::sin(2 * kPi * 95.f * t) * (0.6f + 0.4f * std::sin(2 * kPi * 7.f * t));
    }
    return w;
}

// A car turning into the lane: an engine's hum rising and fading as it stops,
// then a door shutting. Played once.
Wave carArrives()
{
    Rng r(39);
    Wave w = noiseBed(3.f, r, 0.1f, 0.3f);
    float phase = 0.f;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = float(i) / kRate;
        float loud = t < 1.2f ? t / 1.2f : std::max(0.f, 1.f - (t - 1.2f) / 0.8f);
        float f = 55.f + 25.f * std::min(1.f, t / 1.2f) - 15.f * std::max(0.f, t - 1.2f);
        phase += 2 * kPi * f / kRate;
        w[i] = loud * (0.4f * std::sin(phase) + 0.2f * std::sin(2.f * phase) + w[i]);
        if (t > 2.5f)
            w[i] += 0.8f * std::exp(-(t - 2.5f) / 0.05f) * std::sin(2 * kPi * 90.f * t);
    }
    return w;
}

void normalise(Wave& w, float peak)
{
    float m = 0.f;
    for (float s : w)
        m = std::max(m, std::fabs(s));
    if (m > 0.f)
        for (float& s : w)
            s *= peak / m;
}

}

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Audio");
    if (dir.empty())
        return 1;

    for (const Effect& e : effects()) {
        Wave w = make(e);
        normalise(w, 0.8f);
        fadeTail(w, 0.01f);
        if (!writeOgg(dir + "/" + e.file, w, 0.2f)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", e.file);
            return 1;
        }
    }

    // Loops: the room sounds (and the car, long like them), and the music's layers,
    // which play together and may be rougher.
    struct Loop {
        const char* file;
        Wave (*make)();
        float peak, quality;
    };
    const Loop loops[] = {{"kettle.ogg", kettleWhistle, 0.6f, 0.1f},          {"radio.ogg", radioSong, 0.6f, 0.1f},
                          {"fridge.ogg", fridgeHum, 0.4f, 0.1f},              {"fire.ogg", fireCrackle, 0.6f, 0.1f},
                          {"tallclock.ogg", tallClock, 0.7f, 0.1f},           {"rain.ogg", rain, 0.5f, 0.1f},
                          {"kids_musicbox.ogg", musicBox, 0.5f, 0.1f},        {"kids_train.ogg", trainChuff, 0.6f, 0.1f},
                          {"hall_car.ogg", carArrives, 0.7f, 0.1f},
                          {"music_base.ogg", musicBase, 0.5f, 0.f},           {"music_tension.ogg", musicTension, 0.4f, 0.f},
                          {"music_progress.ogg", musicProgress, 0.3f, 0.f},   {"music_area.ogg", musicArea, 0.35f, 0.f}};
    for (const Loop& l : loops) {
        Wave w = l.make();
        normalise(w, l.peak);
        if (!writeOgg(dir + "/" + l.file, w, l.quality)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", l.file);
            return 1;
        }
    }
    return 0;
}
