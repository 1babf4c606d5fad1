#pragma once
#include "shell/audio/AudioResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tideaudio {

// 16-bit decoding of one Ogg Vorbis file, read in pieces.
class OggStream {
public:
    OggStream() = default;
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    Result open(const std::string& file);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    int channels() const { return m_channels; }
    int rate() const { return m_rate; }
    // Reads up to `frames` frames; 0 at the end, -1 on a decoding fault.
    long read(std::int16_t* out, long frames);
    bool rewind();

private:
    void* m_file = nullptr; // OggVorbis_File
    int m_channels = 0, m_rate = 0;
};

// A whole file into memory.
Result decodeFile(const std::string& file, std::vector<std::int16_t>& pcm, int& channels, int& rate);

}
