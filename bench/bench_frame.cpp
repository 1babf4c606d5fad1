// Cost of the frame loop: a pass the 60 Hz gate skips, and an empty logic step
// plus drawn frame, against a bare engine frame measured in the same process.
// Run under a display (scripts/bench uses Xvfb).
#include "BenchUtil.h"
#include "GameBench.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "screens/ScreenManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
std::uint64_t g_now = 0;
std::uint64_t fakeClock() { return g_now; }

double medianPerPass(int batches, int passesPerBatch, void (*pass)())
{
    std::vector<double> perPass;
    for (int b = 0; b < batches; ++b) {
        double t0 = bench::nowMs();
        for (int i = 0; i < passesPerBatch; ++i)
            pass();
        perPass.push_back((bench::nowMs() - t0) / passesPerBatch);
    }
    return bench::median(perPass);
}
}

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frame needs a display (run it through scripts/bench)\n");
        return 2;
    }
    // A private work folder with the built content, so the real config.xml is left alone.
    const std::string dir = bench::privateWorkFolder();
    std::ofstream(dir + "/config.xml") << "<?xml version=\"1.0\"?>\n<Game>\n"
        "<int name=\"ScreenWidth\" value=\"1024\" />\n<int name=\"ScreenHeight\" value=\"768\" />\n"
        "<bool name=\"Fullscreen\" value=\"false\" />\n<bool name=\"DisableShadows\" value=\"false\" />\n"
        "<int name=\"ShadowQuality\" value=\"2048\" />\n<bool name=\"DisableSound\" value=\"true\" />\n"
        "<bool name=\"CamInvertedX\" value=\"false\" />\n<bool name=\"DisableReflection\" value=\"false\" />\n"
        "<bool name=\"DisableFastPhysics\" value=\"true\" />\n<float name=\"SFXVolume\" value=\"1.0\" />\n"
        "<bool name=\"NewGame\" value=\"true\" />\n<int name=\"ShaderLevel\" value=\"3\" />\n</Game>\n";

    g_now = 1000000;
    if (!bench::startGame(dir, &fakeClock))
        return 1;
    game.m_screenManager->switchScreen(SCREEN_GAME);

    // Baseline: the engine alone, one event pump and an empty frame.
    double bare = medianPerPass(15, 40, [] {
        irr::IrrlichtDevice* d = game.getDevice();
        d->run();
        d->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        d->getVideoDriver()->endScene();
    });
    // The clock stands still: every pass is turned away by the gate.
    double gated = medianPerPass(15, 2000, [] {
        game.isRunning();
        game.update();
        game.draw();
    });
    // The clock moves 17 ms a pass: every pass runs an empty step and draws.
    double stepped = medianPerPass(15, 40, [] {
        g_now += 17000;
        game.isRunning();
        game.update();
        game.draw();
    });
    bench::endGame(dir);

    std::printf("gated loop pass:            median %.4f ms\n", gated);
    std::printf("empty step + drawn frame:   median %.4f ms\n", stepped);
    std::printf("bare engine frame baseline: median %.4f ms\n", bare);
    std::printf("step+frame / bare frame:    %.2fx\n", bare > 0 ? stepped / bare : 0.0);
    std::printf("gated pass / bare frame:    %.4fx\n", bare > 0 ? gated / bare : 0.0);
    return 0;
}
