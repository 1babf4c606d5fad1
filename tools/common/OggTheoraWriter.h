#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Writes an Ogg file with one Theora video stream and, optionally, one Vorbis
// sound stream, from pictures and samples made by the caller.
namespace tool {

struct ClipSpec {
    int width = 320, height = 240; // the picture
    int picX = 0, picY = 0;        // its place in the coded frame (top-left origin)
    int fpsNum = 24, fpsDen = 1;
    int frames = 48;
    int quality = 24;   // Theora 0..63
    int channels = 1;   // 0: no sound track
    int rate = 22050;
    float audioQuality = 0.0f; // Vorbis -0.1..1
    // Fill the frame outside the picture with this colour (0xAARRGGBB).
    std::uint32_t border = 0xff000000;

    // The usual fields in one go (mono 22050 Hz sound when channels is 1).
    static ClipSpec of(int width, int height, int frames, int channels, int quality)
    {
        ClipSpec s;
        s.width = width;
        s.height = height;
        s.frames = frames;
        s.channels = channels;
        s.quality = quality;
        return s;
    }
};

// Draws picture `frame` into `argb` (width * height, rows top first, 0xAARRGGBB).
using DrawFrame = std::function<void(int frame, std::uint32_t* argb)>;
// Sample `index` of channel `channel`, in -1..1.
using MakeSample = std::function<float(int channel, long index)>;

// The sound runs as long as the pictures. False on any failure (nothing left behind).
bool writeTheoraClip(const std::string& file, const ClipSpec& spec, const DrawFrame& draw, const MakeSample& sound);

}
