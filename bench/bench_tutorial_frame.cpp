// Frame time of the tutorial as a player gets it: the default config.xml, the
// real logic step and drawn frame, with the shadow pass on and off, against the
// same scene with every material plain (solid, unfiltered, no shadow pass).
// Targets: the default settings within 2x of the plain frame, no frame over 100 ms.
// Run under a display (scripts/bench uses Xvfb).
#include "BenchUtil.h"
#include "GameBench.h"
#include "levels/LevelManager.h"
#include "render/EffectHandler.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/Timer.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;

namespace {
std::uint64_t g_now = 0;
std::uint64_t fakeClock() { return g_now; }

std::vector<double> g_stepMs, g_drawMs;

// One logic step and one drawn frame per pass, the game clock moving a 60 Hz step.
std::vector<double> timeFrames(int frames)
{
    std::vector<double> ms;
    g_stepMs.clear();
    g_drawMs.clear();
    for (int i = 0; i < frames; ++i) {
        g_now += 16700;
        const double start = bench::nowMs();
        game.isRunning();
        game.update();
        const double drawStart = bench::nowMs();
        game.draw();
        glFinish();
        const double end = bench::nowMs();
        ms.push_back(end - start);
        g_stepMs.push_back(drawStart - start);
        g_drawMs.push_back(end - drawStart);
    }
    return ms;
}

// Every material of the scene with its setting as the game made it.
void collectMaterials(scene::ISceneNode* node, std::vector<std::pair<video::SMaterial*, video::SMaterial>>& out)
{
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
        out.push_back({&node->getMaterial(i), node->getMaterial(i)});
    for (scene::ISceneNode* child : node->getChildren())
        collectMaterials(child, out);
}

void makePlain(video::SMaterial& m)
{
    m.MaterialType = video::EMT_SOLID;
    for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer) {
        m.TextureLayer[layer].AnisotropicFilter = 0;
        if (layer > 0)
            m.setTexture(layer, nullptr);
    }
    m.AntiAliasing = video::EAAM_OFF;
}

// Frames over the 100 ms target, with how their time split between the step and the draw.
void listSlowFrames(const char* name, const std::vector<double>& ms, size_t firstIndex = 0)
{
    for (size_t i = 0; i < ms.size(); ++i)
        if (ms[i] > 100.0)
            std::printf("  slow frame, %s #%zu: %.2f ms (step %.2f, draw %.2f)\n", name, firstIndex + i, ms[i], g_stepMs[i],
                        g_drawMs[i]);
}

struct Figures {
    double median, p99, max;
};

Figures report(const char* name, const std::vector<double>& ms)
{
    Figures f{bench::median(ms), bench::percentile(ms, 0.99), bench::percentile(ms, 1.0)};
    std::printf("%-28s median %7.2f ms   p99 %7.2f ms   max %7.2f ms   (%zu frames; step %.2f, draw %.2f)\n",
                name, f.median, f.p99, f.max, ms.size(), bench::median(g_stepMs), bench::median(g_drawMs));
    return f;
}
}

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_tutorial_frame needs a display (run it through scripts/bench)\n");
        return 2;
    }
    // A shorter run can be asked for while profiling.
    const int frames = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 600;
    // No config.xml: the game writes and uses its defaults.
    const std::string dir = bench::privateWorkFolder();
    g_now = 1000000;
    if (!bench::startGame(dir, &fakeClock))
        return 1;

    const double loadStart = bench::nowMs();
    game.m_levelManager->restartLevel(true);
    const double loadMs = bench::nowMs() - loadStart;
    game.m_screenManager->switchScreen(SCREEN_GAME);
    // The fade-in ends, the bodies settle and the shadow map is made. A player
    // sees these frames too: the slow ones are listed.
    const std::vector<double> first = timeFrames(90);
    std::printf("first %zu frames after the level load: median %.2f ms, max %.2f ms\n", first.size(),
                bench::median(first), bench::percentile(first, 1.0));
    listSlowFrames("first frames", first);
    const std::vector<double> laterDraws(g_drawMs.begin() + 1, g_drawMs.end());
    std::printf("level load %.0f ms; first frame %.2f ms (draw %.2f) against a median draw of %.2f ms after it\n",
                loadMs, first[0], g_drawMs[0], bench::median(laterDraws));

    const bool shadowsByDefault = !game.m_effectHandler->m_shadowsDisabled;
    std::printf("shadow lights %u, shadowed nodes %u, shadows %s by default\n",
                game.m_effectHandler->m_shadowLights.size(), game.m_effectHandler->m_shadowNodes.size(),
                shadowsByDefault ? "on" : "off");
    std::vector<std::pair<video::SMaterial*, video::SMaterial>> materials;
    collectMaterials(game.getDevice()->getSceneManager()->getRootSceneNode(), materials);

    // The three settings take turns in short runs, so a machine whose load
    // changes meanwhile weighs on all three alike.
    enum { SHADOWS_ON, SHADOWS_OFF, PLAIN, SETTINGS };
    std::vector<double> ms[SETTINGS], step[SETTINGS], draw[SETTINGS];
    const int run = 50;
    for (int done = 0; done < frames; done += run) {
        for (int s = 0; s < SETTINGS; ++s) {
            for (auto& m : materials)
                *m.first = m.second;
            if (s == PLAIN)
                for (auto& m : materials)
                    makePlain(*m.first);
            game.m_effectHandler->m_shadowsDisabled = s != SHADOWS_ON;
            timeFrames(2); // the switch settles
            const std::vector<double> t = timeFrames(std::min(run, frames - done));
            listSlowFrames(s == SHADOWS_ON ? "shadows on" : s == SHADOWS_OFF ? "shadows off" : "plain", t, size_t(done));
            ms[s].insert(ms[s].end(), t.begin(), t.end());
            step[s].insert(step[s].end(), g_stepMs.begin(), g_stepMs.end());
            draw[s].insert(draw[s].end(), g_drawMs.begin(), g_drawMs.end());
        }
    }
    for (auto& m : materials)
        *m.first = m.second;
    game.m_effectHandler->m_shadowsDisabled = !shadowsByDefault;
    const char* names[SETTINGS] = {"default, shadows on", "default, shadows off", "plain materials (baseline)"};
    Figures f[SETTINGS];
    for (int s = 0; s < SETTINGS; ++s) {
        g_stepMs = step[s];
        g_drawMs = draw[s];
        f[s] = report(names[s], ms[s]);
    }
    const Figures& withShadows = f[SHADOWS_ON];
    const Figures& noShadows = f[SHADOWS_OFF];
    const Figures& plain = f[PLAIN];

    bench::endGame(dir);

    const Figures& def = shadowsByDefault ? withShadows : noShadows;
    std::printf("default / plain (median):    %.2fx   (target within 2x)\n",
                plain.median > 0 ? def.median / plain.median : 0.0);
    std::printf("shadows on / plain (median): %.2fx\n", plain.median > 0 ? withShadows.median / plain.median : 0.0);
    std::printf("slowest frame, default:      %.2f ms   (target at most 100 ms)\n", def.max);
    return 0;
}
