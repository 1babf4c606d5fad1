#include "OggTheoraWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tool {

namespace {

// A finished Ogg page copied out of libogg's buffers, with the time used for ordering.
struct Page {
    double time;
    std::vector<unsigned char> bytes;
};

// Pages are ordered by the time their data starts: `last` carries the end
// time of the stream's previous page.
void keep(std::vector<Page>& pages, const ogg_page& og, double time, double* last = nullptr)
{
    // With `last`, a page is stamped with the end time of the previous page of its stream.
    // Example: video pages ending at 0.5 s and 1.0 s get 0 and 0.5. A negative time leaves `last`
    // as it was.
    Page p;
    p.time = last ? *last : time;
    if (last && time >= 0)
        *last = time;
    p.bytes.assign(og.header, og.header + og.header_len);
    p.bytes.insert(p.bytes.end(), og.body, og.body + og.body_len);
    pages.push_back(std::move(p));
}

// BT.601 studio range.
inline unsigned char lumaOf(std::uint32_t c)
{
    // Alpha is ignored. Coefficients are scaled by 256 with +128 for rounding: black gives 16,
    // white gives 16 + 219 = 235.
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return (unsigned char)(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
}
// Centred on 128; grey (equal r, g, b) gives exactly 128.
inline unsigned char cbOf(int r, int g, int b) { return (unsigned char)(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8)); }
inline unsigned char crOf(int r, int g, int b) { return (unsigned char)(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8)); }

}

bool writeTheoraClip(const std::string& file, const ClipSpec& spec, const DrawFrame& draw, const MakeSample& sound)
{
    // Frame rate and sound settings are not checked here.
    if (spec.width <= 0 || spec.height <= 0 || spec.frames <= 0 || spec.picX < 0 || spec.picY < 0)
        return false;
    th_info ti;
    th_info_init(&ti);
    // Theora frames are a multiple of 16 and must hold the offset picture. Example: picX 0, width
    // 100 gives 112.
    ti.frame_width = unsigned((spec.picX + spec.width + 15) & ~15);
    ti.frame_height = unsigned((spec.picY + spec.height + 15) & ~15);
    ti.pic_width = unsigned(spec.width);
    ti.pic_height = unsigned(spec.height);
    ti.pic_x = unsigned(spec.picX);
    ti.pic_y = unsigned(spec.picY);
    ti.fps_numerator = unsigned(spec.fpsNum);
    ti.fps_denominator = unsigned(spec.fpsDen);
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = TH_PF_420;
    ti.target_bitrate = 0;
    ti.quality = spec.quality;
    // Bits of the granule position set aside for counting frames since the last keyframe.
    ti.keyframe_granule_shift = 5;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    if (!enc) {
        th_info_clear(&ti);
        return false;
    }
    int level = 0;
    // Picks the highest speed level the encoder reports; if the query fails, its default stays.
    if (th_encode_ctl(enc, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof level) == 0)
        th_encode_ctl(enc, TH_ENCCTL_SET_SPLEVEL, &level, sizeof level);

    std::vector<Page> headers, secondHeaders, data;
    double videoTime = 0, audioTime = 0;
    ogg_stream_state vs, as;
    ogg_stream_init(&vs, 0x71de);
    ogg_page og;
    ogg_packet op;
    th_comment tc;
    th_comment_init(&tc);
    bool first = true;
    // The first header packet is flushed onto a page of its own, so that each stream's first page
    // can go before every other page; the rest are flushed together below.
    while (th_encode_flushheader(enc, &tc, &op) > 0) {
        ogg_stream_packetin(&vs, &op);
        if (first) {
            while (ogg_stream_flush(&vs, &og))
                keep(headers, og, 0);
            first = false;
        }
    }
    while (ogg_stream_flush(&vs, &og))
        keep(secondHeaders, og, 0);

    // Sound stream.
    bool audio = spec.channels > 0;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    if (audio) {
        vorbis_info_init(&vi);
        // No Vorbis mode for this channel count, rate and quality: everything set up so far is
        // freed.
        if (vorbis_encode_init_vbr(&vi, spec.channels, spec.rate, spec.audioQuality) != 0) {
            vorbis_info_clear(&vi);
            th_encode_free(enc);
            th_comment_clear(&tc);
            th_info_clear(&ti);
            ogg_stream_clear(&vs);
            return false;
        }
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&as, 0xa0d1);
        ogg_packet h0, h1, h2;
        vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
        // As with Theora: the identification header is flushed on its own page, and the comment
        // and codebook headers follow on later header pages.
        ogg_stream_packetin(&as, &h0);
        while (ogg_stream_flush(&as, &og))
            keep(headers, og, 0);
        ogg_stream_packetin(&as, &h1);
        ogg_stream_packetin(&as, &h2);
        while (ogg_stream_flush(&as, &og))
            keep(secondHeaders, og, 0);
    }

    // Pictures.
    const int fw = int(ti.frame_width), fh = int(ti.frame_height);
    std::vector<std::uint32_t> picture(size_t(spec.width) * size_t(spec.height));
    std::vector<std::uint32_t> frame(size_t(fw) * size_t(fh));
    std::vector<unsigned char> y(size_t(fw) * size_t(fh)), cb(size_t(fw / 2) * size_t(fh / 2)),
        cr(size_t(fw / 2) * size_t(fh / 2));
    bool ok = true;
    for (int f = 0; f < spec.frames && ok; ++f) {
        // Opaque black before each draw, so pixels the callback leaves untouched are black.
        std::fill(picture.begin(), picture.end(), 0xff000000u);
        draw(f, picture.data());
        // The area outside the picture takes the border colour; the picture is copied in row by
        // row at (picX, picY).
        std::fill(frame.begin(), frame.end(), spec.border);
        for (int r = 0; r < spec.height; ++r)
            std::copy_n(&picture[size_t(r) * size_t(spec.width)], spec.width,
                        &frame[size_t(r + spec.picY) * size_t(fw) + size_t(spec.picX)]);
        for (int i = 0; i < fw * fh; ++i)
            y[size_t(i)] = lumaOf(frame[size_t(i)]);
        // 4:2:0 chroma: each sample comes from the average of a 2×2 block. fw and fh are multiples
        // of 16, so the blocks never run past the frame.
        for (int r = 0; r < fh / 2; ++r)
            for (int c = 0; c < fw / 2; ++c) {
                int R = 0, G = 0, B = 0;
                for (int k = 0; k < 4; ++k) {
                    std::uint32_t p = frame[size_t(2 * r + k / 2) * size_t(fw) + size_t(2 * c + k % 2)];
                    R += (p >> 16) & 255;
                    G += (p >> 8) & 255;
                    B += p & 255;
                }
                cb[size_t(r * (fw / 2) + c)] = cbOf(R / 4, G / 4, B / 4);
                cr[size_t(r * (fw / 2) + c)] = crOf(R / 4, G / 4, B / 4);
            }
        th_ycbcr_buffer buf;
        buf[0] = {fw, fh, fw, y.data()};
        buf[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
        buf[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
        if (th_encode_ycbcr_in(enc, buf) != 0) {
            ok = false;
            break;
        }
        // The final frame's flag makes the encoder emit the end-of-stream packet; pages are taken
        // as they fill, and flushed at the end.
        while (th_encode_packetout(enc, f == spec.frames - 1, &op) > 0) {
            ogg_stream_packetin(&vs, &op);
            while (ogg_stream_pageout(&vs, &og))
                keep(data, og, th_granule_time(enc, ogg_page_granulepos(&og)), &videoTime);
        }
    }
    while (ogg_stream_flush(&vs, &og))
        keep(data, og, th_granule_time(enc, ogg_page_granulepos(&og)), &videoTime);

    if (audio) {
        // As many samples as the video lasts. Example: 48 frames at 24/1 fps and 22050 Hz gives 2
        // s, or 44100 samples.
        const long total = long(double(spec.frames) * spec.fpsDen / spec.fpsNum * spec.rate);
        long written = 0;
        for (;;) {
            // Chunks of up to 1024 samples. When none are left, wrote(0) marks the end of input,
            // the encoder is drained, the last pages are flushed, and the loop ends.
            long n = std::min<long>(1024, total - written);
            if (n > 0) {
                float** in = vorbis_analysis_buffer(&vd, int(n));
                for (long i = 0; i < n; ++i)
                    for (int c = 0; c < spec.channels; ++c)
                        in[c][i] = sound ? sound(c, written + i) : 0.f;
                vorbis_analysis_wrote(&vd, int(n));
                written += n;
            } else {
                vorbis_analysis_wrote(&vd, 0);
            }
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                while (vorbis_bitrate_flushpacket(&vd, &op)) {
                    ogg_stream_packetin(&as, &op);
                    while (ogg_stream_pageout(&as, &og)) {
                        // A Vorbis granule position counts samples, so dividing by the rate gives
                        // seconds.
                        keep(data, og, double(ogg_page_granulepos(&og)) / spec.rate, &audioTime);
                    }
                }
            }
            if (n <= 0) {
                while (ogg_stream_flush(&as, &og))
                    keep(data, og, double(ogg_page_granulepos(&og)) / spec.rate, &audioTime);
                break;
            }
        }
        ogg_stream_clear(&as);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    ogg_stream_clear(&vs);
    th_encode_free(enc);
    th_comment_clear(&tc);
    th_info_clear(&ti);
    // A failed video frame ends here after cleanup, before any file is opened.
    if (!ok)
        return false;

    // Pages in time order, so a player never has to read far ahead for either stream.
    std::stable_sort(data.begin(), data.end(), [](const Page& a, const Page& b) { return a.time < b.time; });
    std::string tmp = file + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out)
        return false;
    for (const auto* list : {&headers, &secondHeaders, &data})
        for (const Page& p : *list)
            ok = ok && std::fwrite(p.bytes.data(), 1, p.bytes.size(), out) == p.bytes.size();
    ok = (std::fclose(out) == 0) && ok;
    // The temporary file is removed on any write, close or rename failure.
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}
