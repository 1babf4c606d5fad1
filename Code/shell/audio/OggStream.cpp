/*
 * Decodes one Ogg Vorbis file with libvorbisfile into interleaved signed 16-bit little-endian PCM.
 * open admits only regular files with one or two channels and a positive rate, read fills a caller
 * buffer a whole number of frames at a time, and rewind seeks back to the first sample. decodeFile
 * calls read until the end to pull a whole file into memory, and the stream owns its decoder until
 * close or destruction.
 */
#include "shell/audio/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <sys/stat.h>

namespace tideaudio {

OggStream::~OggStream() { close(); }

Result OggStream::open(const std::string& file)
{
    // Closing first lets an open stream be reopened without keeping its old decoder.
    close();
    struct stat st;
    // Checked before ov_fopen so a missing or non-regular path gives RESULT_FILE_NOT_FOUND instead
    // of RESULT_FILE_BAD.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return RESULT_FILE_NOT_FOUND;
    OggVorbis_File* vf = new OggVorbis_File;
    if (ov_fopen(file.c_str(), vf) != 0) {
        delete vf;
        return RESULT_FILE_BAD;
    }
    vorbis_info* info = ov_info(vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        ov_clear(vf);
        delete vf;
        return RESULT_FILE_BAD;
    }
    m_file = vf;
    m_channels = info->channels;
    m_rate = int(info->rate);
    return RESULT_OK;
}

void OggStream::close()
{
    if (m_file) {
        OggVorbis_File* vf = static_cast<OggVorbis_File*>(m_file);
        ov_clear(vf);
        delete vf;
        m_file = nullptr;
    }
}

long OggStream::read(std::int16_t* out, long frames)
{
    if (!m_file)
        return -1;
    OggVorbis_File* vf = static_cast<OggVorbis_File*>(m_file);
    const long frameBytes = 2L * m_channels;
    // ov_read may return fewer bytes than asked, so it is called until the request is met, the
    // file ends or a fault occurs.
    long wanted = frames * frameBytes, got = 0;
    int faults = 0;
    char* dst = reinterpret_cast<char*>(out);
    while (got < wanted) {
        int section = 0;
        long n = ov_read(vf, dst + got, int(wanted - got), 0, 2, 1, &section);
        if (n == 0)
            break;
        if (n < 0) {
            // A hole in the data is skipped; a stream that keeps failing is broken.
            if (n == OV_HOLE && ++faults < 8)
                continue;
            // Data read before a fault is still returned; a fault with nothing read gives -1.
            return got > 0 ? got / frameBytes : -1;
        }
        got += n;
    }
    // Integer division drops any partial frame.
    return got / frameBytes;
}

bool OggStream::rewind()
{
    return m_file && ov_pcm_seek(static_cast<OggVorbis_File*>(m_file), 0) == 0;
}

Result decodeFile(const std::string& file, std::vector<std::int16_t>& pcm, int& channels, int& rate)
{
    OggStream s;
    Result r = s.open(file);
    if (r != RESULT_OK)
        return r;
    channels = s.channels();
    rate = s.rate();
    pcm.clear();
    std::int16_t chunk[8192];
    for (;;) {
        // The 8192-sample chunk holds 4096 frames of stereo or 8192 of mono.
        long frames = s.read(chunk, long(sizeof(chunk) / sizeof(chunk[0])) / channels);
        if (frames < 0)
            return RESULT_FILE_BAD;
        if (frames == 0)
            break;
        pcm.insert(pcm.end(), chunk, chunk + frames * channels);
    }
    // A file that decodes to no samples is treated as bad.
    return pcm.empty() ? RESULT_FILE_BAD : RESULT_OK;
}

}
