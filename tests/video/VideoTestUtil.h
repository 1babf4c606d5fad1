#pragma once
// Small clips made for the video tests with the content tools' encoder.
#include "OggTheoraWriter.h"
#include "TestUtil.h"
#include "shell/video/TheoraPlayer.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace videotest {

// Frame f is a flat grey of level 10 + 16 f (up to 15 frames), so a decoded
// picture tells which frame it is.
inline void greyFrame(int f, std::uint32_t* px, int count)
{
    std::uint32_t g = std::uint32_t(10 + 16 * f);
    for (int i = 0; i < count; ++i)
        px[i] = 0xff000000u | (g << 16) | (g << 8) | g;
}

inline int frameOf(TheoraVideoFrame* frame)
{
    if (!frame)
        return -1;
    int grey = frame->getBuffer()[1]; // green of the first pixel
    return int(std::lround((grey - 10) / 16.0));
}

// A numbered-grey clip: `frames` frames at `fps`, with a sine track when channels > 0.
inline bool writeCountingClip(const std::string& file, int frames, int fps, int channels = 0, int rate = 22050,
                              int width = 64, int height = 48)
{
    tool::ClipSpec spec = tool::ClipSpec::of(width, height, frames, channels, 48);
    spec.fpsNum = fps;
    spec.rate = rate;
    return tool::writeTheoraClip(
        file, spec, [&](int f, std::uint32_t* px) { greyFrame(f, px, width * height); },
        [&](int c, long i) { return 0.5f * std::sin(0.05f * float(i) + float(c)); });
}

inline std::vector<unsigned char> readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A memory source that remembers how it was read.
class CountingSource : public TheoraDataSource {
public:
    CountingSource(std::vector<unsigned char> bytes, long long* bytesRead, long long* furthest)
        : m_data(std::move(bytes)), m_bytesRead(bytesRead), m_furthest(furthest)
    {
    }
    int read(void* out, int n) override
    {
        if (n <= 0 || m_pos >= m_data.size())
            return 0;
        size_t k = std::min(size_t(n), m_data.size() - m_pos);
        std::copy_n(m_data.data() + m_pos, k, static_cast<unsigned char*>(out));
        m_pos += k;
        *m_bytesRead += (long long)k;
        *m_furthest = std::max(*m_furthest, (long long)m_pos);
        return int(k);
    }
    void seek(uint64_t at) override { m_pos = size_t(std::min<uint64_t>(at, m_data.size())); }
    uint64_t size() override { return m_data.size(); }
    uint64_t tell() override { return m_pos; }
    std::string repr() override { return "counting"; }

private:
    std::vector<unsigned char> m_data;
    size_t m_pos = 0;
    long long* m_bytesRead;
    long long* m_furthest;
};

}
