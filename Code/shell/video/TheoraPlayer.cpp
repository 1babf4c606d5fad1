/*
 * Implements the video kit: a data source held in memory, a pausable timer, a clip that splits an
 * Ogg file into Theora pictures and Vorbis sound, and a manager that drives the clips. The
 * manager's createVideoClip opens a clip, which reads the headers, measures the length from the
 * last video granule and allocates a fixed pool of frames. Each update advances every clip's
 * timer, which may wrap a looping clip and hand sound over, then decodes frames in rounds within a
 * time budget. Frames move from the free pool to the ready queue when converted. The caller takes
 * the due one with getNextFrame and gives it back with popFrame. Each frame and sound chunk is
 * tagged with the decoder's pass, m_decodeLoop, and is shown or played only when it matches the
 * clock's pass, m_loop.
 */
#include "shell/video/TheoraPlayer.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------- data and time

TheoraMemoryFileDataSource::TheoraMemoryFileDataSource(const std::string& fileName) : m_name(fileName)
{
    // A file that cannot be opened leaves the data empty, so every read returns 0 and the clip
    // fails to open.
    if (FILE* f = std::fopen(fileName.c_str(), "rb")) {
        unsigned char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            m_data.insert(m_data.end(), chunk, chunk + n);
        std::fclose(f);
    }
}

// The bytes are taken by value and moved in, so the caller's vector can be handed over without a
// copy.
TheoraMemoryFileDataSource::TheoraMemoryFileDataSource(const std::string& name, std::vector<unsigned char> bytes)
    : m_name(name), m_data(std::move(bytes))
{
}

int TheoraMemoryFileDataSource::read(void* output, int nBytes)
{
    // Example: 10 bytes, position 8, 4 asked: two bytes are copied, and the next read returns 0.
    if (nBytes <= 0 || m_pos >= m_data.size())
        return 0;
    uint64_t n = std::min<uint64_t>(uint64_t(nBytes), m_data.size() - m_pos);
    std::memcpy(output, m_data.data() + m_pos, size_t(n));
    m_pos += n;
    return int(n);
}

// A seek past the end is clamped to the size, so the next read returns 0.
void TheoraMemoryFileDataSource::seek(uint64_t byteIndex) { m_pos = std::min<uint64_t>(byteIndex, m_data.size()); }

void TheoraTimer::update(float timeIncrease)
{
    if (!m_paused)
        m_time += timeIncrease;
}

// ---------------------------------------------------------------- colour

namespace {

// BT.601 studio range to full-range RGB, in 8.8 fixed point.
struct YuvTables {
    // Each table holds one term of the colour formula scaled by 256, so a pixel costs only
    // additions. The 128 in y rounds the value when clamp8 shifts it down. Example: Y 235 with
    // neutral chroma gives 298·219+128 = 65390, and 65390 >> 8 = 255; Y 16 gives 128 >> 8 = 0.
    int y[256], rv[256], gu[256], gv[256], bu[256];
    YuvTables()
    {
        for (int i = 0; i < 256; ++i) {
            y[i] = 298 * (i - 16) + 128;
            rv[i] = 409 * (i - 128);
            gu[i] = -100 * (i - 128);
            gv[i] = -208 * (i - 128);
            bu[i] = 516 * (i - 128);
        }
    }
};
const YuvTables kYuv;

// Drops the eight fraction bits, then holds the result in 0..255, so any sum below zero gives 0.
inline unsigned clamp8(int v)
{
    v >>= 8;
    return unsigned(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Used by feedAudio: sound is decoded up to this far past the timer.
const double kAudioLead = 1.0; // seconds of sound handed over ahead of the clock
// Above this a header's sample rate is taken as broken: the sound buffers sized
// from it would overflow.
const long kMaxAudioRate = 384000;

// Sound decoded for one pass, one float vector per channel. It waits in Impl::pending until the
// clock reaches that pass.
struct AudioChunk {
    int loop = 0;
    int samples = 0;
    std::vector<std::vector<float>> channels;
};

}

// ---------------------------------------------------------------- clip

struct TheoraVideoClip::Impl {
    ogg_sync_state sync;
    ogg_stream_state video, audio;
    // The destructor and rewind touch a stream only when its flag says it was initialised.
    bool hasVideo = false, hasAudio = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    vorbis_info vinfo;
    vorbis_comment vcomment;
    vorbis_dsp_state vdsp;
    vorbis_block vblock;
    // Set only once both vorbis_synthesis_init and vorbis_block_init succeeded; the block and DSP
    // state are cleared only then.
    bool vorbisReady = false;
    bool audioOn = false;      // sound is decoded only for a clip with a sound output
    bool eof = false;          // the source has no more bytes for this pass
    bool audioEnded = false;   // no more sound in this pass
    bool haveImage = false;    // the decoder holds a picture to convert
    long frameIndex = 0;       // index of the next video packet in this pass
    long passImages = 0;       // pictures decoded in this pass
    long skipBefore = 0;       // frames before this one are decoded but not shown (seek)
    double audioSkipUntil = 0; // sound before this time is dropped (seek)
    long long audioPos = 0;    // sample frames decoded in this pass
    long long audioEndAt = -1; // the last packet's granule: sound stops there
    int precached = TheoraVideoManager::kDefaultPrecachedFrames;
    std::deque<AudioChunk> pending;

    // Initialises every structure that the destructor clears whether or not opening got that far.
    Impl()
    {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
        vorbis_info_init(&vinfo);
        vorbis_comment_init(&vcomment);
    }
    ~Impl()
    {
        if (vorbisReady) {
            vorbis_block_clear(&vblock);
            vorbis_dsp_clear(&vdsp);
        }
        vorbis_comment_clear(&vcomment);
        vorbis_info_clear(&vinfo);
        if (decoder)
            th_decode_free(decoder);
        if (setup)
            th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (hasVideo)
            ogg_stream_clear(&video);
        if (hasAudio)
            ogg_stream_clear(&audio);
        ogg_sync_clear(&sync);
    }

    // Next page from the source; false at its end.
    bool nextPage(TheoraDataSource* src, ogg_page& page)
    {
        // pageout gives more than zero when a page is complete, less than zero when it skipped
        // unsynced bytes, and zero when it needs data. Then 4096 more bytes are read. eof stays
        // set until rewind, so a finished source is not read again.
        for (;;) {
            int r = ogg_sync_pageout(&sync, &page);
            if (r > 0)
                return true;
            if (r < 0)
                continue; // skipped garbage
            if (eof)
                return false;
            char* buffer = ogg_sync_buffer(&sync, 4096);
            int n = src->read(buffer, 4096);
            if (n <= 0) {
                eof = true;
                return false;
            }
            ogg_sync_wrote(&sync, n);
        }
    }

    void pageIn(ogg_page& page)
    {
        // Pages of other streams are dropped. Sound pages are also dropped once audioOn is off, so
        // a silent clip does not pile up sound data.
        if (hasVideo && ogg_page_serialno(&page) == video.serialno)
            ogg_stream_pagein(&video, &page);
        else if (audioOn && ogg_page_serialno(&page) == audio.serialno)
            ogg_stream_pagein(&audio, &page);
    }

    // One more page into the streams; false at the end of the source.
    bool pump(TheoraDataSource* src)
    {
        ogg_page page;
        if (!nextPage(src, page))
            return false;
        pageIn(page);
        return true;
    }

    // Next data packet of a stream (header packets are skipped after a rewind).
    bool packet(TheoraDataSource* src, ogg_stream_state& stream, unsigned char headerBit, ogg_packet& op)
    {
        // In both codecs a header packet has a flag bit in its first byte. Theora passes 0x80 and
        // Vorbis passes 0x01. After a rewind the headers come round again and are skipped here.
        // When the stream is empty, one page is pumped and the packet is tried again.
        for (;;) {
            int r = ogg_stream_packetout(&stream, &op);
            if (r > 0) {
                if (op.bytes > 0 && (op.packet[0] & headerBit))
                    continue;
                return true;
            }
            if (r < 0)
                continue; // a hole in the data
            if (!pump(src))
                return false;
        }
    }

    // Returns the source and every per-pass counter to the start. skipBefore and audioSkipUntil
    // are left for the caller to set.
    void rewind(TheoraDataSource* src)
    {
        src->seek(0);
        ogg_sync_reset(&sync);
        if (hasVideo)
            ogg_stream_reset(&video);
        if (hasAudio)
            ogg_stream_reset(&audio);
        if (vorbisReady)
            vorbis_synthesis_restart(&vdsp);
        eof = false;
        audioEnded = false;
        haveImage = false;
        frameIndex = 0;
        passImages = 0;
        audioPos = 0;
        audioEndAt = -1;
    }
};

// The sound output is destroyed before the decoder state. The clip owns its source and deletes it
// last, even after a failed open.
TheoraVideoClip::~TheoraVideoClip()
{
    if (m_audio)
        m_audio->destroy();
    m_impl.reset();
    delete m_source;
}

bool TheoraVideoClip::open(TheoraDataSource* source, int precached)
{
    // The source is stored first, so a clip that fails to open still deletes it.
    m_source = source;
    m_name = source->repr();
    m_impl.reset(new Impl);
    Impl& d = *m_impl;
    if (precached > 0)
        d.precached = precached;

    // Beginning-of-stream pages: pick the first Theora and the first Vorbis stream.
    ogg_page page;
    bool pendingPage = false;
    // Ogg puts the beginning-of-stream pages first. The first other page ends the search and is
    // kept, to be fed to the chosen streams afterwards.
    while (d.nextPage(source, page)) {
        if (!ogg_page_bos(&page)) {
            pendingPage = true;
            break;
        }
        // Each beginning page gets its own stream state. It is kept by copying it into video or
        // audio when its first packet is a header of that codec; otherwise it is cleared.
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        ogg_packet op;
        if (ogg_stream_packetout(&test, &op) == 1) {
            if (!d.hasVideo && th_decode_headerin(&d.info, &d.comment, &d.setup, &op) > 0) {
                d.video = test;
                d.hasVideo = true;
                continue;
            }
            if (!d.hasAudio && vorbis_synthesis_headerin(&d.vinfo, &d.vcomment, &op) == 0) {
                d.audio = test;
                d.hasAudio = true;
                continue;
            }
        }
        ogg_stream_clear(&test);
    }
    if (!d.hasVideo)
        return false;
    d.audioOn = d.hasAudio;
    if (pendingPage)
        d.pageIn(page);

    // The remaining headers: two more of each stream.
    int videoHeaders = 1, audioHeaders = d.hasAudio ? 1 : 3;
    // Takes all packets that are available from both streams and pumps a page only when neither
    // gave one. If the source ends with the video headers complete, the clip plays without sound.
    while (videoHeaders < 3 || audioHeaders < 3) {
        ogg_packet op;
        bool progress = false;
        while (videoHeaders < 3 && ogg_stream_packetout(&d.video, &op) > 0) {
            if (th_decode_headerin(&d.info, &d.comment, &d.setup, &op) <= 0)
                return false;
            ++videoHeaders;
            progress = true;
        }
        while (audioHeaders < 3 && ogg_stream_packetout(&d.audio, &op) > 0) {
            if (vorbis_synthesis_headerin(&d.vinfo, &d.vcomment, &op) != 0) {
                d.audioOn = false; // a broken sound track: play the pictures
                audioHeaders = 3;
                break;
            }
            ++audioHeaders;
            progress = true;
        }
        if (progress)
            continue;
        if (!d.pump(source)) {
            if (videoHeaders < 3)
                return false;
            d.audioOn = false;
            break;
        }
    }

    // Zero rates or sizes are refused because m_fps, m_duration and the frame buffers are derived
    // from them.
    if (d.info.fps_numerator == 0 || d.info.fps_denominator == 0 || d.info.pic_width == 0 || d.info.pic_height == 0)
        return false;
    d.decoder = th_decode_alloc(&d.info, d.setup);
    if (!d.decoder)
        return false;
    if (d.audioOn) {
        if (d.vinfo.channels < 1 || d.vinfo.rate < 1 || d.vinfo.rate > kMaxAudioRate || vorbis_synthesis_init(&d.vdsp, &d.vinfo) != 0) {
            d.audioOn = false;
        } else {
            vorbis_block_init(&d.vdsp, &d.vblock);
            d.vorbisReady = true;
            m_audioChannels = d.vinfo.channels;
            m_audioRate = int(d.vinfo.rate);
        }
    }
    m_width = int(d.info.pic_width);
    m_height = int(d.info.pic_height);
    // Example: 30000/1001 gives about 29.97 frames per second.
    m_fps = float(double(d.info.fps_numerator) / double(d.info.fps_denominator));

    // Length: the last video granule near the end of the file.
    uint64_t resume = source->tell(), size = source->size();
    long frames = 0;
    for (uint64_t chunk = 65536;; chunk *= 2) {
        uint64_t start = size > chunk ? size - chunk : 0;
        ogg_sync_state scan;
        ogg_sync_init(&scan);
        source->seek(start);
        for (;;) {
            char* buffer = ogg_sync_buffer(&scan, 65536);
            int n = source->read(buffer, 65536);
            if (n <= 0)
                break;
            ogg_sync_wrote(&scan, n);
            ogg_page p;
            int r;
            while ((r = ogg_sync_pageout(&scan, &p)) != 0) {
                if (r < 0)
                    continue;
                ogg_int64_t granule = ogg_page_granulepos(&p);
                if (ogg_page_serialno(&p) == d.video.serialno && granule >= 0)
                    frames = std::max<long>(frames, long(th_granule_frame(d.decoder, granule)) + 1);
            }
        }
        ogg_sync_clear(&scan);
        if (frames > 0 || start == 0)
            break;
    }
    source->seek(resume);
    // Without any video granule the clip cannot be timed, so it is not opened.
    if (frames <= 0)
        return false;
    m_numFrames = frames;
    // Example: 300 frames at 30 fps last 10 seconds.
    m_duration = float(double(frames) / m_fps);

    // m_frames owns the pool, while m_free and m_ready hold pointers into it. Each buffer holds
    // four bytes a pixel and starts as all 255. Example: 640×360 takes 921600 bytes per frame.
    for (int i = 0; i < d.precached; ++i) {
        m_frames.emplace_back(new TheoraVideoFrame);
        TheoraVideoFrame* f = m_frames.back().get();
        f->m_width = m_width;
        f->m_height = m_height;
        f->m_buffer.assign(size_t(m_width) * size_t(m_height) * 4, 255);
        m_free.push_back(f);
    }
    return true;
}

void TheoraVideoClip::play()
{
    // A finished clip starts again from the beginning when it is played.
    if (m_done)
        startOver(0.0);
    m_paused = false;
    m_timer->play();
}

void TheoraVideoClip::pause()
{
    m_paused = true;
    m_timer->pause();
}

void TheoraVideoClip::stop()
{
    pause();
    startOver(0.0);
}

void TheoraVideoClip::seek(float time)
{
    startOver(std::max(0.0, std::min(double(time), double(m_duration))));
}

void TheoraVideoClip::setTimer(TheoraTimer* timer) { m_timer = timer ? timer : &m_ownTimer; }

// Returns the queued frames to the pool, drops the waiting sound and decodes again from byte 0,
// even for a late target. Example: 2.5 s at 24 fps gives frame floor(60 + 1e-6) = 60. The 1e-6
// keeps a product just under 60 from falling to 59. Clamping to the last frame lets a seek to the
// full length still show that frame.
void TheoraVideoClip::startOver(double target)
{
    for (TheoraVideoFrame* f : m_ready)
        m_free.push_back(f);
    m_ready.clear();
    m_impl->pending.clear();
    m_impl->rewind(m_source);
    long frame = long(std::floor(target * m_fps + 1e-6));
    m_impl->skipBefore = std::min(frame, m_numFrames - 1);
    m_impl->audioSkipUntil = target;
    m_decodeLoop = m_loop;
    m_done = m_decodeEnded = m_lastShown = false;
    m_timer->seek(float(target));
}

// Returns the due frame without removing it, and does not return frames of another pass. A due
// frame whose successor is also due is recycled. Example: clock 1.0 with frames at 0.9, 0.95 and
// 1.1: 0.9 is dropped and 0.95 returned.
TheoraVideoFrame* TheoraVideoClip::getNextFrame()
{
    float now = m_timer->getTime();
    while (!m_ready.empty()) {
        TheoraVideoFrame* f = m_ready.front();
        if (f->m_loop != m_loop || f->m_time > now)
            return nullptr;
        if (m_ready.size() >= 2) {
            TheoraVideoFrame* next = m_ready[1];
            if (next->m_loop == m_loop && next->m_time <= now) {
                m_ready.pop_front();
                m_free.push_back(f);
                continue;
            }
        }
        return f;
    }
    return nullptr;
}

void TheoraVideoClip::popFrame()
{
    // Frames of the next pass of a looping clip wait for the wrap.
    if (m_ready.empty() || m_ready.front()->m_loop != m_loop)
        return;
    TheoraVideoFrame* f = m_ready.front();
    m_ready.pop_front();
    m_free.push_back(f);
    // The pass has shown its last frame when this is the clip's final frame, or when decoding
    // ended and nothing of the pass is left.
    if (f->m_frame >= m_numFrames - 1 ||
        (f->m_loop == m_decodeLoop && m_decodeEnded && m_ready.empty()))
        m_lastShown = true;
    if (m_lastShown && !m_autoRestart && m_decodeEnded && m_ready.empty())
        m_done = true;
}

// Decoding stops once the ready queue holds as many frames as the precache count, or once the clip
// has ended.
bool TheoraVideoClip::wantsFrame() const { return !m_decodeEnded && int(m_ready.size()) < m_impl->precached; }

void TheoraVideoClip::endOfPass()
{
    Impl& d = *m_impl;
    // No frame of the ending pass still waits: the pass has shown all it has.
    bool waiting = false;
    // Looks for a frame of the ending pass that has not been shown yet.
    for (TheoraVideoFrame* f : m_ready)
        waiting = waiting || f->m_loop == m_decodeLoop;
    if (!waiting && m_decodeLoop == m_loop)
        m_lastShown = true;
    // A pass without a single picture would loop for ever: end it like a plain clip.
    if (!m_autoRestart || d.passImages == 0) {
        m_decodeEnded = true;
        if (m_lastShown && m_ready.empty())
            m_done = true;
        return;
    }
    // Keep the rest of this pass's sound before the source starts over.
    feedAudio(true);
    d.rewind(m_source);
    d.skipBefore = 0;
    d.audioSkipUntil = 0;
    // Frames decoded from now on belong to the next pass. advance moves the clock there later.
    ++m_decodeLoop;
}

bool TheoraVideoClip::decodeOne()
{
    // false means nothing can be done. true reports any step, even one that queued no frame; the
    // manager sees a new frame by the queue size.
    if (!wantsFrame() || m_free.empty())
        return false;
    Impl& d = *m_impl;
    ogg_packet op;
    if (!d.packet(m_source, d.video, 0x80, op)) {
        endOfPass();
        return true;
    }
    // Indexes count every packet, duplicates too, matching the frame numbers in the granules.
    long index = d.frameIndex++;
    ogg_int64_t granule = 0;
    // TH_DUPFRAME repeats the previous picture, so haveImage stays set and the index still
    // advances.
    int r = th_decode_packetin(d.decoder, &op, &granule);
    if (r == 0) {
        d.haveImage = true;
        ++d.passImages;
    }
    else if (r != TH_DUPFRAME)
        return true; // a broken packet: the previous picture stays
    if (!d.haveImage || index < d.skipBefore)
        return true;
    // A frame that is over before it could show is not worth converting.
    double t = double(index) / m_fps;
    // This never applies to the last frame or to a pass ahead of the clock. Example at 25 fps with
    // the clock at 1.0: index 24 ends at 25/25 = 1.0 and is skipped; index 25 ends at 1.04 and is
    // converted.
    if (m_decodeLoop == m_loop && index + 1 < m_numFrames && double(index + 1) / m_fps <= m_timer->getTime())
        return true;
    // Not empty: the check at the top of the method guarantees a free frame.
    TheoraVideoFrame* f = m_free.back();
    m_free.pop_back();
    f->m_time = t;
    f->m_frame = index;
    f->m_loop = m_decodeLoop;
    convertFrame(*f);
    m_ready.push_back(f);
    return true;
}

void TheoraVideoClip::convertFrame(TheoraVideoFrame& frame)
{
    Impl& d = *m_impl;
    th_ycbcr_buffer yuv;
    if (th_decode_ycbcr_out(d.decoder, yuv) != 0)
        return;
    // Chroma shifts: 4:4:4 none, 4:2:2 horizontal only, 4:2:0 both. Example for 4:2:0: pixel (5,
    // 3) of the full picture reads chroma (2, 1).
    int xs = (d.info.pixel_fmt == TH_PF_444) ? 0 : 1;
    int ys = (d.info.pixel_fmt == TH_PF_420) ? 1 : 0;
    // The picture offset crops the decoder's planes to the visible area.
    int px = int(d.info.pic_x), py = int(d.info.pic_y);
    unsigned char* out = frame.m_buffer.data();
    auto pixel = [](unsigned char* o, int c, int b, int g, int r) {
        // Blue, green, red, alpha in memory order.
        uint32_t v = uint32_t(clamp8(c + b)) | uint32_t(clamp8(c + g)) << 8 | uint32_t(clamp8(c + r)) << 16 |
                     0xff000000u;
        std::memcpy(o, &v, 4);
    };
    for (int y = 0; y < m_height; ++y) {
        int fy = py + y;
        const unsigned char* yr = yuv[0].data + ptrdiff_t(fy) * yuv[0].stride;
        const unsigned char* ur = yuv[1].data + ptrdiff_t(fy >> ys) * yuv[1].stride;
        const unsigned char* vr = yuv[2].data + ptrdiff_t(fy >> ys) * yuv[2].stride;
        int x = 0;
        auto single = [&](int at) {
            int fx = px + at, u = ur[fx >> xs], v = vr[fx >> xs];
            pixel(out, kYuv.y[yr[fx]], kYuv.bu[u], kYuv.gu[u] + kYuv.gv[v], kYuv.rv[v]);
            out += 4;
        };
        // With an odd pic_x the first visible pixel shares its chroma with a hidden one, so it is
        // converted alone. Example px 1: then x 1 and 2 read pixels 2 and 3, which share chroma 1.
        if (xs && (px & 1))
            single(x++);
        if (xs) {
            // Two pixels share one chroma sample.
            for (; x + 1 < m_width; x += 2) {
                int fx = px + x, u = ur[fx >> 1], v = vr[fx >> 1];
                int b = kYuv.bu[u], g = kYuv.gu[u] + kYuv.gv[v], r = kYuv.rv[v];
                pixel(out, kYuv.y[yr[fx]], b, g, r);
                pixel(out + 4, kYuv.y[yr[fx + 1]], b, g, r);
                out += 8;
            }
        }
        // Converts the last pixel of an odd width, or every pixel when chroma is not subsampled.
        for (; x < m_width; ++x)
            single(x);
    }
}

// Drain mode decodes to the end of the pass. Otherwise the target is taken on the decoder's pass.
// Example: clock 3.0 s, decoder one pass ahead, length 10 s: 3 + 1 − 10 = −6, so the new pass gets
// no sound until the clock wraps.
void TheoraVideoClip::feedAudio(bool drain)
{
    Impl& d = *m_impl;
    if (!d.audioOn || !m_audio)
        return;
    // Decode sound up to the lead ahead of the clock, within the decoder's pass.
    double target = drain ? 1e300
                          : double(m_timer->getTime()) + kAudioLead - double(m_decodeLoop - m_loop) * m_duration;
    while (!d.audioEnded && double(d.audioPos) / m_audioRate < target) {
        float** pcm = nullptr;
        int n = vorbis_synthesis_pcmout(&d.vdsp, &pcm);
        if (d.audioEndAt >= 0 && d.audioPos + n > d.audioEndAt) {
            // The final packet is padded: keep only up to the stream's last sample.
            n = int(std::max<long long>(0, d.audioEndAt - d.audioPos));
            if (n == 0) {
                d.audioEnded = true;
                break;
            }
        }
        if (n > 0) {
            long long first = d.audioPos;
            // Sound before the seek target is dropped. Example: a seek to 2.0 s at 44100 Hz keeps
            // from sample 88200, so a 1024-sample block that starts at 88000 loses 200 and keeps
            // 824.
            long long skip = std::max<long long>(0, std::llround(d.audioSkipUntil * m_audioRate) - first);
            if (skip < n) {
                AudioChunk chunk;
                chunk.loop = m_decodeLoop;
                chunk.samples = n - int(skip);
                for (int c = 0; c < m_audioChannels; ++c)
                    chunk.channels.emplace_back(pcm[c] + skip, pcm[c] + n);
                d.pending.push_back(std::move(chunk));
            }
            // The samples count as consumed whether they were kept or skipped.
            vorbis_synthesis_read(&d.vdsp, n);
            d.audioPos += n;
            continue;
        }
        ogg_packet op;
        if (!d.packet(m_source, d.audio, 0x01, op)) {
            d.audioEnded = true;
            break;
        }
        // A packet that fails synthesis adds no sound; decoding goes on with the next one.
        if (vorbis_synthesis(&d.vblock, &op) == 0)
            vorbis_synthesis_blockin(&d.vdsp, &d.vblock);
        if (op.e_o_s && op.granulepos >= 0)
            d.audioEndAt = op.granulepos;
    }
    // Hand over what belongs to the pass the clock is in, only while playing
    // (the first buffer starts the sound).
    while (!m_paused && !d.pending.empty() && d.pending.front().loop == m_loop) {
        AudioChunk& chunk = d.pending.front();
        std::vector<float*> ptrs;
        for (auto& ch : chunk.channels)
            ptrs.push_back(ch.data());
        // Hands over one pointer per channel and the sample count of the chunk.
        m_audio->insertData(ptrs.data(), chunk.samples);
        d.pending.pop_front();
    }
}

void TheoraVideoClip::advance(float dt)
{
    if (m_paused)
        return;
    m_timer->update(dt);
    // A looping clip wraps once its pass has shown its last frame and run its length.
    if (m_autoRestart && m_lastShown && m_timer->getTime() >= m_duration && m_decodeLoop > m_loop) {
        ++m_loop;
        m_lastShown = false;
        m_timer->seek(std::max(0.f, m_timer->getTime() - m_duration));
    }
    feedAudio();
}

// ---------------------------------------------------------------- manager

TheoraVideoManager::TheoraVideoManager(int numWorkerThreads) : m_workers(std::max(1, numWorkerThreads)) {}

TheoraVideoManager::~TheoraVideoManager()
{
    // Each clip is deleted through destroyVideoClip, and with it its source.
    while (!m_clips.empty())
        destroyVideoClip(m_clips.back());
}

TheoraVideoClip* TheoraVideoManager::createVideoClip(TheoraDataSource* source, TheoraOutputMode mode,
                                                     int numPrecachedOverride, bool)
{
    if (!source)
        return nullptr;
    // The source is ours from here on, refused or not.
    if (mode != TH_BGRA) {
        delete source;
        return nullptr;
    }
    TheoraVideoClip* clip = new TheoraVideoClip;
    if (!clip->open(source, numPrecachedOverride)) {
        delete clip; // deletes the source
        return nullptr;
    }
    // A clip gets a sound output only when it has working sound and the manager has an audio
    // factory.
    if (clip->m_impl->audioOn && m_audioFactory)
        clip->m_audio = m_audioFactory->createInstance(clip, clip->m_audioChannels, clip->m_audioRate);
    if (!clip->m_audio)
        clip->m_impl->audioOn = false; // silent, on the clip's own clock
    m_clips.push_back(clip);
    return clip;
}

void TheoraVideoManager::destroyVideoClip(TheoraVideoClip* clip)
{
    // A pointer this manager does not hold is ignored.
    auto it = std::find(m_clips.begin(), m_clips.end(), clip);
    if (it == m_clips.end())
        return;
    m_clips.erase(it);
    delete clip;
}

void TheoraVideoManager::update(float timeIncrease)
{
    // Timers move first, so frames decoded below are judged against the new time.
    for (TheoraVideoClip* clip : m_clips)
        clip->advance(timeIncrease);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto spent = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
    // Every clip that wants a frame gets one; then more while the budget lasts.
    bool any = true;
    for (int round = 0; any; ++round) {
        any = false;
        for (TheoraVideoClip* clip : m_clips) {
            if (round > 0 && m_budget > 0 && spent() >= m_budget)
                return;
            // Packets that queue no frame, such as skipped or duplicate ones, keep the loop on the
            // same clip until a frame is queued or decoding cannot go on.
            while (clip->wantsFrame()) {
                size_t before = clip->m_ready.size();
                if (!clip->decodeOne())
                    break;
                any = true;
                if (clip->m_ready.size() > before)
                    break; // one frame per clip per round
                if (m_budget > 0 && spent() >= m_budget && round > 0)
                    return;
            }
        }
    }
}
