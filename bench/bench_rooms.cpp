// Every screen a player sees, in the real frame loop (logic step and drawn
// frame) with the default config.xml at 1024x768: the title menu, the notebook
// over the tutorial, the credits and each room. Each runs with its default
// settings and with shadows off, in short alternating runs with a bare frame
// (clear and swap) timed in the same process, so a change in the machine's load
// weighs on all three alike. One line per screen:
//   <name> fps=<1000 / frame-ms> frame-ms=<median> shadows-ratio=<default / no shadows>
//   bare-ratio=<default / bare frame>
// The notebook's line adds page-ratio=: its frame against the same page drawn
// over a still picture. Targets: shadows-ratio at most 1.25, page-ratio at most
// 1.2, and on a quiet machine 55 fps or more everywhere. Run under a display
// (scripts/bench uses Xvfb); an argument sets the frames per run (default 20),
// "full" draws as before the savings: every caster into the shadow map, and the
// room behind the notebook anew each frame; a screen's name ("living") measures
// that one alone.
#include "BenchUtil.h"
#include "GameBench.h"
#include "levels/LevelManager.h"
#include "render/EffectHandler.h"
#include "screens/Screen.h"
#include "screens/ScreenManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "shell/video/CVideoMaster.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace irr;

namespace {
std::uint64_t g_now = 0;
// A screen's name given on the command line measures that screen alone.
std::string g_only;
bool wanted(const char* name) { return g_only.empty() || g_only == name; }
std::uint64_t fakeClock() { return g_now; }

ScreenManager& screens() { return *game.m_screenManager; }

// One pass of the real loop: the clock moves a 60 Hz step, so the gate lets it through.
void loopFrame()
{
    g_now += 16700;
    game.isRunning();
    game.update();
    game.draw();
    glFinish();
}

void bareFrame()
{
    IrrlichtDevice* device = game.getDevice();
    device->run();
    device->getVideoDriver()->beginScene(true, true, video::SColor(255, 0, 0, 0));
    device->getVideoDriver()->endScene();
    glFinish();
}

bool framesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit && !done(); ++i)
        loopFrame();
    return done();
}

bool idle(eScreenState s)
{
    return screens().m_currentState == s && screens().current()->m_transitionState == TRANSITION_NONE &&
           !screens().m_outgoingScreen;
}

// A room entered as the controls screen enters one: loaded from its start, then play.
bool enterRoom(const char* level)
{
    // The title menu takes its level away as it goes: leave it first.
    if (screens().m_currentState != SCREEN_GAME)
        screens().switchScreen(SCREEN_GAME);
    game.m_levelManager->m_currentLevel = level;
    game.m_levelManager->restartLevel(true);
    return framesUntil([] { return idle(SCREEN_GAME) && game.m_player && !game.m_levelManager->m_fadingIn &&
                                   !game.m_levelManager->m_showingTransitionContent; },
                       600);
}

double msOf(const std::function<void()>& pass, int frames)
{
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const double start = bench::nowMs();
        pass();
        ms.push_back(bench::nowMs() - start);
    }
    return bench::median(ms);
}

struct Line {
    double frameMs = 0, shadowsRatio = 0, bareRatio = 0, pageRatio = 0;
};

// Default settings, shadows off and bare frames in alternating runs; ratios per round.
// `stay` brings the screen back when it ended on its own (the credits run out).
Line measure(int perRun, const std::function<void()>& stay, const std::function<void()>& stillPage = nullptr)
{
    EffectHandler& effects = *game.m_effectHandler;
    const bool shadowsByDefault = !effects.m_shadowsDisabled;
    std::vector<double> def, shadowsRatio, bareRatio, pageRatio;
    for (int round = 0; round < 7; ++round) {
        stay();
        effects.m_shadowsDisabled = !shadowsByDefault;
        loopFrame(); // the switch settles
        const double d = msOf(loopFrame, perRun);
        effects.m_shadowsDisabled = true;
        loopFrame();
        const double off = msOf(loopFrame, perRun);
        effects.m_shadowsDisabled = !shadowsByDefault;
        const double bare = msOf(bareFrame, perRun);
        def.push_back(d);
        shadowsRatio.push_back(off > 0 ? d / off : 0);
        bareRatio.push_back(bare > 0 ? d / bare : 0);
        if (stillPage) {
            const double page = msOf(stillPage, perRun);
            pageRatio.push_back(page > 0 ? d / page : 0);
        }
    }
    effects.m_shadowsDisabled = !shadowsByDefault;
    return Line{bench::median(def), bench::median(shadowsRatio), bench::median(bareRatio), bench::median(pageRatio)};
}

void print(const char* name, const Line& l)
{
    std::printf("%-9s fps=%.1f frame-ms=%.2f shadows-ratio=%.2f bare-ratio=%.1f", name,
                l.frameMs > 0 ? 1000.0 / l.frameMs : 0.0, l.frameMs, l.shadowsRatio, l.bareRatio);
    if (l.pageRatio > 0)
        std::printf(" page-ratio=%.2f", l.pageRatio);
    std::printf("\n");
    std::fflush(stdout);
}

std::string loadAverage()
{
    std::ifstream f("/proc/loadavg");
    std::string one, five;
    f >> one >> five;
    return one + " " + five;
}
}

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_rooms needs a display (run it through scripts/bench)\n");
        return 2;
    }
    int perRun = 20;
    bool full = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "full")
            full = true;
        else if (std::atoi(argv[i]) > 0)
            perRun = std::atoi(argv[i]);
        else
            g_only = argv[i];
    }
    // No config.xml: the game writes and uses its defaults (1024x768, shadows on, map 2048).
    const std::string dir = bench::privateWorkFolder();
    g_now = 1000000;
    if (!bench::startGame(dir, &fakeClock))
        return 1;
    game.m_videoMaster->m_clock = [] { return u32(g_now / 1000); };
    EffectHandler& effects = *game.m_effectHandler;
    effects.m_cullToLightView = effects.m_cullToCameraView = effects.m_reuseStillRoom = !full;
    const core::dimension2du size = game.getDevice()->getVideoDriver()->getScreenSize();
    std::printf("bench_rooms%s: %ux%u, shadows %s, map %d, load average %s (1 and 5 min), %d frames a run\n",
                full ? " (full drawing)" : "", size.Width, size.Height,
                game.m_effectHandler->m_shadowsDisabled ? "off" : "on",
                game.m_config->m_attributes->getAttributeAsInt("ShadowQuality"), loadAverage().c_str(), perRun);

    // The title menu.
    screens().switchScreen(SCREEN_MAIN);
    framesUntil([] { return idle(SCREEN_MAIN); }, 600);
    loopFrame();
    if (wanted("menu"))
        print("menu", measure(perRun, [] {}));

    const struct {
        const char* name;
        const char* level;
    } rooms[] = {{"tutorial", "Content/Levels/L0Tutorial.irr"}, {"kitchen", "Content/Levels/L1Kitchen.irr"},
                 {"living", "Content/Levels/L2LivingRoom.irr"}, {"kids", "Content/Levels/L3KidsMain.irr"},
                 {"dining", "Content/Levels/L4DiningGL.irr"},   {"hall", "Content/Levels/L4Finale.irr"}};
    for (const auto& room : rooms) {
        const bool notebook = room.level == rooms[0].level && wanted("notebook");
        if (!wanted(room.name) && !notebook)
            continue;
        if (!enterRoom(room.level)) {
            std::printf("%-9s did not start (screen %d, player %d, fading in %d, transition content %d)\n",
                        room.name, int(screens().m_currentState), game.m_player != nullptr,
                        int(game.m_levelManager->m_fadingIn), int(game.m_levelManager->m_showingTransitionContent));
            continue;
        }
        if (wanted(room.name))
            print(room.name, measure(perRun, [] {
                if (screens().m_currentState != SCREEN_GAME)
                    screens().switchScreen(SCREEN_GAME);
            }));

        if (notebook) {
            // The notebook over the tutorial, and the same page over a still picture.
            screens().switchScreen(SCREEN_PAUSE);
            framesUntil([] { return idle(SCREEN_PAUSE); }, 300);
            video::IVideoDriver* driver = game.getDevice()->getVideoDriver();
            video::IImage* shot = driver->createImage(video::ECF_A8R8G8B8, size);
            shot->fill(video::SColor(255, 90, 80, 70));
            video::ITexture* still = driver->addTexture("#bench still picture", shot);
            shot->drop();
            auto stillPage = [&] {
                g_now += 16700;
                game.isRunning();
                game.update();
                driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
                driver->draw2DImage(still, core::position2di(0, 0));
                screens().draw();
                driver->endScene();
                glFinish();
            };
            print("notebook", measure(perRun, [] {}, stillPage));
            driver->removeTexture(still);
            screens().switchScreen(SCREEN_GAME);
            loopFrame();
        }
    }

    // The credits over the dinner scene; they run out after their clip and are started again.
    if (!wanted("credits")) {
        bench::endGame(dir);
        return 0;
    }
    screens().switchScreen(SCREEN_CREDITS);
    framesUntil([] { return idle(SCREEN_CREDITS); }, 600);
    print("credits", measure(perRun, [] {
        if (screens().m_currentState != SCREEN_CREDITS) {
            screens().switchScreen(SCREEN_CREDITS);
            framesUntil([] { return idle(SCREEN_CREDITS); }, 600);
        }
    }));

    std::printf("load average after: %s\n", loadAverage().c_str());
    bench::endGame(dir);
    return 0;
}
