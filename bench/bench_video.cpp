// Decode cost of one 640x360 frame in the clip manager's update (demux, Theora
// decode, colour conversion, copy into the frame image and texture) against
// bare libtheora decoding of the same clip in the same process.
#include "BenchUtil.h"
#include "shell/Game.h"
#include "shell/video/CVideoMaster.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Each measurement covers the whole clip kPasses times.
const int kPasses = 6;

// Per-frame times of packet decode plus picture output, straight on libtheora.
std::vector<double> bareDecode(const std::vector<char>& bytes, int& width, int& height)
{
    // Each pass parses the file bytes from scratch with a new sync state. It locks onto the first
    // beginning-of-stream page whose first packet is a Theora header, then reads the two remaining
    // headers before making the decoder. Only data packets are timed.
    std::vector<double> ms;
    for (int pass = 0; pass < kPasses; ++pass) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buf = ogg_sync_buffer(&sync, long(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), buf);
        ogg_sync_wrote(&sync, long(bytes.size()));
        th_info info;
        th_comment comment;
        th_setup_info* setup = nullptr;
        th_info_init(&info);
        th_comment_init(&comment);
        th_dec_ctx* dec = nullptr;
        ogg_stream_state stream;
        bool haveStream = false;
        int headers = 0;
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (ogg_page_bos(&page) && !haveStream) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                ogg_stream_pagein(&stream, &page);
                ogg_packet op;
                if (ogg_stream_packetout(&stream, &op) == 1 && th_decode_headerin(&info, &comment, &setup, &op) > 0) {
                    haveStream = true;
                    headers = 1;
                } else {
                    // A stream whose first packet is not a Theora header is released, and its
                    // later pages are skipped.
                    ogg_stream_clear(&stream);
                }
                continue;
            }
            if (!haveStream || ogg_page_serialno(&page) != stream.serialno)
                continue;
            ogg_stream_pagein(&stream, &page);
            ogg_packet op;
            while (ogg_stream_packetout(&stream, &op) == 1) {
                // headers counts the identification, comment and setup packets. The decoder can
                // only be allocated once all three have been read.
                if (headers < 3) {
                    th_decode_headerin(&info, &comment, &setup, &op);
                    if (++headers == 3)
                        dec = th_decode_alloc(&info, setup);
                    continue;
                }
                // Only packet decode and picture output are timed, not page demuxing.
                double t0 = bench::nowMs();
                ogg_int64_t granule;
                th_decode_packetin(dec, &op, &granule);
                th_ycbcr_buffer yuv;
                th_decode_ycbcr_out(dec, yuv);
                ms.push_back(bench::nowMs() - t0);
            }
        }
        // The size reported comes from the last pass's headers.
        width = int(info.pic_width);
        height = int(info.pic_height);
        if (dec)
            th_decode_free(dec);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (haveStream)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    return ms;
}

// Per-frame times of CVideoMaster::update, one frame due per update.
std::vector<double> managerDecode(const std::string& file, long& frames)
{
    // Uses its own null-driver device and a video manager whose clock is a local counter, so each
    // update sees exactly one more frame due.
    std::vector<double> ms;
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_NULL;
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    if (!device)
        return ms;
    {
        // The manager lives in an inner block, so it is destroyed before its device is dropped.
        CVideoMaster master(device, false, 2);
        u32 clock = 0;
        // The lambda captures clock by reference, so update reads the value set in the loop.
        master.m_clock = [&] { return clock; };
        core::stringc name = "bench";
        // If the clip cannot be added, ms stays empty and frames stays 0, which main reports as a
        // failed decode.
        if (master.addVideoClip(file.c_str(), name, ESM_NONE, true, true)) {
            TheoraVideoClip* clip = master.getTheoClipByName(name);
            frames = clip->getNumFrames();
            const double frameMs = 1000.0 / clip->getFPS();
            // This untimed first update fills the queue before the measured ones.
            master.update(); // fills the queue
            double t = 0.0;
            for (long i = 0; i < frames * kPasses; ++i) {
                t += frameMs;
                // The time is kept in a double and rounded each step, so rounding never adds up.
                // At 30 fps the clock goes 33, 67, 100.
                clock = u32(t + 0.5);
                double t0 = bench::nowMs();
                master.update();
                ms.push_back(bench::nowMs() - t0);
            }
        }
    }
    device->drop();
    return ms;
}

}

int main()
{
    std::string work = Game::findWorkFolder();
    // Without a work folder, the path is taken from the current directory.
    std::string file = (work.empty() ? std::string(".") : work) + "/Content/Videos/CutScene1.ogg";
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file leaves bytes empty.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "bench_video: cannot read %s\n", file.c_str());
        return 1;
    }
    int w = 0, h = 0;
    std::vector<double> bare = bareDecode(bytes, w, h);
    long frames = 0;
    std::vector<double> managed = managerDecode(file, frames);
    // The run fails if either method produced no frame times.
    if (bare.empty() || managed.empty()) {
        std::fprintf(stderr, "bench_video: the clip did not decode\n");
        return 1;
    }
    double bareMed = bench::median(bare), bareP99 = bench::percentile(bare, 0.99);
    double manMed = bench::median(managed), manP99 = bench::percentile(managed, 0.99);
    std::printf("clip %s: %dx%d, %ld frames, %d passes\n", file.c_str(), w, h, frames, kPasses);
    std::printf("bare libtheora decode     per frame: median %.3f ms, p99 %.3f ms (%zu frames)\n", bareMed, bareP99,
                bare.size());
    std::printf("CVideoMaster::update      per frame: median %.3f ms, p99 %.3f ms (%zu updates)\n", manMed, manP99,
                managed.size());
    std::printf("ratio manager / bare: median %.2f, p99 %.2f\n", manMed / bareMed, manP99 / bareP99);
    return 0;
}
