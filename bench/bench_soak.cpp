// Soak: level restarts and level changes, headless, for a long time (30 minutes
// unless a number of seconds is given). Every level under Content/Levels/ with a
// level info takes part. After each restart or change it prints the live
// textures, meshes, physics actors and scene nodes; at the start (after one warm
// round through every level) and at the end it prints the memory in use, and the
// end figure against the start one (target: within 5 %).
//   bench_soak [seconds]
#include "BenchUtil.h"
#include "LevelBench.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/kit/NxPhysics.h"
#include "screens/ScreenManager.h"
#include "levels/LevelInfo.h"
#include "shell/InputManager.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace irr;

namespace {
// Game time played between two restarts or changes.
const int StepsPerVisit = 240;
const u32 StepMs = 17;

u32 s_clockMs = 1000;
u32 readClock() { return s_clockMs; }

// Carries the GUI, so pop-up triggers make their fonts as in the game.
class GuiOnlyScreens : public ScreenManager {
public:
    explicit GuiOnlyScreens(gui::IGUIEnvironment* gui) { m_gui = gui; }
};

struct Memory {
    double residentMb = 0, heapMb = 0;
};

Memory memoryNow()
{
    Memory m;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    m.residentMb = double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1048576.0;
    m.heapMb = double(mallinfo2().uordblks) / 1048576.0;
    return m;
}

u32 countNodes(scene::ISceneNode* node)
{
    u32 n = 1;
    for (scene::ISceneNode* child : node->getChildren())
        n += countNodes(child);
    return n;
}

// The level files of the house: every .irr directly under Content/Levels/ that
// loads with a level info.
std::vector<std::string> houseLevels(const std::string& work)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir((work + "/Content/Levels").c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".irr") == 0)
                names.push_back("Content/Levels/" + n);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> levels;
    for (const std::string& n : names) {
        game.m_levelManager->unloadLevel(true);
        game.m_levelManager->loadLevel(n.c_str());
        if (game.m_levelManager->m_levelInfo && LevelManager::sameLevelName(game.m_levelManager->m_currentLevel, n.c_str()))
            levels.push_back(n);
    }
    game.m_levelManager->unloadLevel(true);
    return levels;
}

void play(gui::IGUIEnvironment* gui, int steps)
{
    for (int i = 0; i < steps; ++i) {
        s_clockMs += StepMs;
        game.m_levelManager->update();
        if (!game.m_levelManager->m_showingTransitionContent) {
            game.m_cameraManager->update(game.getDeltaTime());
            animateAll(game.m_device->getSceneManager(), s_clockMs);
            game.m_physicsManager->UpdatePhysX();
        }
        if (game.m_videoMaster)
            game.m_videoMaster->update();
        gui->drawAll(); // the pop-up cards put their glyphs on the card
    }
}
}

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1800.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: bench_soak [seconds]   (default 1800)\n");
        return 2;
    }
    bench::HeadlessWorld world(true, true);
    if (!world.ok())
        return 1;
    IrrlichtDevice* device = world.device;
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    device->getLogger()->setLogLevel(ELL_NONE);

    Timer timer(nullptr, 0.f, L"soak");
    timer.m_deltaTime = float(StepMs) / 1000.f;
    game.m_frameTimer = &timer;
    game.m_screenWidth = 1024;
    game.m_screenHeight = 768;
    Game::computeLayout(1024, 768, game.m_aspectRatio, game.m_layoutLeft, game.m_layoutWidth);
    PhysicsManager::s_realTime = &readClock;
    InputManager* input = new InputManager(nullptr);
    game.m_inputManager = input;
    game.m_cameraManager = new CameraManager();
    GuiOnlyScreens* screens = new GuiOnlyScreens(gui);
    game.m_screenManager = screens;

    const std::vector<std::string> levels = houseLevels(Game::findWorkFolder());
    if (levels.empty()) {
        std::fprintf(stderr, "no level with a level info under Content/Levels/\n");
        return 1;
    }
    std::printf("soak for %.0f s over %zu level(s):", seconds, levels.size());
    for (const std::string& l : levels)
        std::printf(" %s", l.c_str());
    std::printf("\n%6s %8s %-8s %-34s %8s %6s %6s %6s %9s %9s\n", "change", "time s", "kind", "level", "textures",
                "meshes", "actors", "nodes", "rss MB", "heap MB");

    LevelManager* lm = game.m_levelManager;
    const double t0 = bench::nowMs();
    int change = 0;
    Memory start;
    u32 minTex = ~0u, maxTex = 0;
    auto report = [&](const char* kind) {
        ++change;
        const Memory m = memoryNow();
        const u32 tex = driver->getTextureCount();
        minTex = std::min(minTex, tex);
        maxTex = std::max(maxTex, tex);
        std::printf("%6d %8.1f %-8s %-34s %8u %6u %6u %6u %9.1f %9.1f\n", change, (bench::nowMs() - t0) / 1000.0, kind,
                    lm->m_currentLevel.c_str(), tex, device->getSceneManager()->getMeshCache()->getMeshCount(),
                    game.m_physicsManager->m_pScene ? game.m_physicsManager->m_pScene->getNbActors() : 0u,
                    countNodes(device->getSceneManager()->getRootSceneNode()), m.residentMb, m.heapMb);
        std::fflush(stdout);
    };

    lm->loadLevel(levels[0].c_str());
    bool warm = false;
    size_t next = 0;
    int round = 0;
    // Whole rounds only, so the end is measured in the same level as the start.
    while (!warm || next != 0 || (bench::nowMs() - t0) / 1000.0 < seconds) {
        // A visit: play, restart (from the start, then from the last checkpoint), play, change level.
        play(gui, StepsPerVisit);
        lm->restartLevel(round % 2 == 0);
        report("restart");
        play(gui, StepsPerVisit);
        next = (next + 1) % levels.size();
        // A level change as the end of a transition makes it: the mesh cache empties.
        if (lm->m_levelInfo)
            lm->m_levelInfo->m_nextLevel = levels[next].c_str();
        lm->onTransitionContentEnd();
        report("change");
        if (next == 0) {
            ++round;
            if (!warm) {
                warm = true;
                start = memoryNow();
                std::printf("-- warm: every level visited once; memory from here on is compared\n");
            }
        }
    }

    const Memory end = memoryNow();
    const double rss = start.residentMb > 0 ? (end.residentMb / start.residentMb - 1.0) * 100.0 : 0.0;
    const double heap = start.heapMb > 0 ? (end.heapMb / start.heapMb - 1.0) * 100.0 : 0.0;
    std::printf("\nsoak: %d restarts and changes in %.0f s, %d rounds over %zu level(s)\n", change,
                (bench::nowMs() - t0) / 1000.0, round, levels.size());
    std::printf("memory at start (warm):   resident %.1f MB, heap in use %.1f MB\n", start.residentMb, start.heapMb);
    std::printf("memory at end:            resident %.1f MB, heap in use %.1f MB\n", end.residentMb, end.heapMb);
    std::printf("change:                   resident %+.1f %%, heap in use %+.1f %%\n", rss, heap);
    std::printf("live textures seen:       %u to %u\n", minTex, maxTex);
    std::printf("target (flat within 5 %%): %s\n", (rss <= 5.0 && heap <= 5.0) ? "met" : "NOT met");

    lm->unloadLevel(true);
    game.m_screenManager = nullptr;
    delete screens;
    delete game.m_cameraManager;
    game.m_cameraManager = nullptr;
    game.m_inputManager = nullptr;
    delete input;
    PhysicsManager::s_realTime = nullptr;
    game.m_frameTimer = nullptr;
    return 0;
}
