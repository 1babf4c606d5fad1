// The house's levels headless: each level's load time and the median and p99
// of its logic step (level manager, camera, animation of every node with its
// triggers, physics with the player standing), against the tutorial measured
// first in the same process; then the peak memory of a run through the whole
// house against the peak after the tutorial alone. The steps are timed on the
// clock and in processor time, which a busy machine disturbs far less.
#include "BenchUtil.h"
#include "LevelBench.h"
#include "physics/CameraManager.h"
#include "shell/InputManager.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace irr;

namespace {
const char* const Levels[] = {"Content/Levels/L0Tutorial.irr",  "Content/Levels/L1Kitchen.irr",
                              "Content/Levels/L2LivingRoom.irr", "Content/Levels/L3KidsMain.irr",
                              "Content/Levels/L4DiningGL.irr",  "Content/Levels/L4Finale.irr"};
const int Loads = 5;
const int Steps = 600;
const float Dt = 1.f / 60.f;

u32 s_clockMs = 1000;
u32 clockMs() { return s_clockMs; }

// A line of /proc/self/status in MB: "VmHWM:" the peak resident memory so far,
// "VmRSS:" the resident memory now.
double statusMB(const char* key)
{
    std::ifstream status("/proc/self/status");
    const size_t n = std::strlen(key);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, n, key) == 0)
            return std::atof(line.c_str() + n) / 1024.0;
    return 0.0;
}
double peakMB() { return statusMB("VmHWM:"); }

// The processor time this thread has used: on a shared machine it varies far
// less with the load than the time on the clock.
double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

struct Figures {
    double coldMs = 0, loadMs = 0, stepMedianMs = 0, stepP99Ms = 0, stepCpuMs = 0, stepCpuP99Ms = 0;
};

class House {
public:
    explicit House(bench::HeadlessWorld& w) : world(w), timer(nullptr, 0.f, L"bench"), input(nullptr)
    {
        timer.m_deltaTime = Dt;
        game.m_frameTimer = &timer;
        game.m_inputManager = &input;
        game.m_cameraManager = new CameraManager();
        PhysicsManager::s_realTime = &clockMs;
        // The dining room saves as it is entered: not into the player's folder.
        char tmpl[] = "/tmp/tidelin-bench-save-XXXXXX";
        if (int fd = ::mkstemp(tmpl); fd >= 0) {
            ::close(fd);
            savePath = tmpl;
            game.m_levelManager->m_saveFilePath = savePath.c_str();
        }
    }
    ~House()
    {
        game.m_levelManager->unloadLevel(true);
        delete game.m_cameraManager;
        game.m_cameraManager = nullptr;
        game.m_inputManager = nullptr;
        PhysicsManager::s_realTime = nullptr;
        if (!savePath.empty())
            std::remove(savePath.c_str());
    }
    bool exists(const char* level) { return world.device->getFileSystem()->existFile(level); }

    // Loads (the first load reads every mesh from disk, the rest keep the cache,
    // as a restart does) and then steps the level with the player standing.
    Figures measure(const char* level)
    {
        Figures f;
        LevelManager* lm = game.m_levelManager;
        lm->unloadLevel(true);
        double t0 = bench::nowMs();
        lm->loadLevel(level);
        f.coldMs = bench::nowMs() - t0;
        std::vector<double> loads;
        for (int i = 0; i < Loads; ++i) {
            t0 = bench::nowMs();
            lm->restartLevel(true);
            loads.push_back(bench::nowMs() - t0);
        }
        f.loadMs = bench::median(loads);
        std::vector<double> steps, cpu;
        for (int i = 0; i < Steps; ++i) {
            t0 = bench::nowMs();
            const double c0 = cpuMs();
            step();
            cpu.push_back(cpuMs() - c0);
            steps.push_back(bench::nowMs() - t0);
        }
        f.stepMedianMs = bench::median(steps);
        f.stepCpuMs = bench::median(cpu);
        f.stepCpuP99Ms = bench::percentile(cpu, 0.99);
        f.stepP99Ms = bench::percentile(steps, 0.99);
        return f;
    }
    void step()
    {
        timer.m_totalTime += Dt;
        s_clockMs += 17;
        world.device->getTimer()->setTime(timeMs += 17);
        game.m_levelManager->update();
        game.m_cameraManager->update(Dt);
        animateAll(world.smgr, timeMs);
        game.m_physicsManager->UpdatePhysX();
    }

private:
    bench::HeadlessWorld& world;
    Timer timer;
    InputManager input;
    std::string savePath;
    u32 timeMs = 1000;
};
}

// With level files as arguments, measures the tutorial and those alone (to
// profile one level).
int main(int argc, char** argv)
{
    bench::HeadlessWorld world(true, true);
    if (!world.ok())
        return 1;
    House house(world);
    std::vector<const char*> present;
    std::vector<const char*> asked(std::begin(Levels), std::end(Levels));
    if (argc > 1) {
        asked.assign(1, Levels[0]);
        asked.insert(asked.end(), argv + 1, argv + argc);
    }
    for (const char* level : asked)
        if (house.exists(level))
            present.push_back(level);
        else
            std::printf("  (%s is not in the house yet)\n", level);
    if (present.empty() || std::strcmp(present[0], Levels[0]) != 0) {
        std::fprintf(stderr, "the tutorial is missing: nothing to compare with\n");
        return 1;
    }

    // The peak memory of the tutorial alone comes first, before any other level.
    const Figures base = house.measure(present[0]);
    const double tutorialPeak = peakMB();

    std::printf("the house's levels headless, %d steps each of 1/60 s, the player standing:\n", Steps);
    std::printf("  %-34s %9s %9s %10s %10s %8s %8s %8s %10s %10s %8s\n", "level", "cold ms", "load ms", "step med",
                "step p99", "x load", "x step", "RSS MB", "cpu med", "cpu p99", "x cpu");
    for (const char* level : present) {
        const Figures f = level == present[0] ? base : house.measure(level);
        std::printf("  %-34s %9.1f %9.1f %9.3fms %9.3fms %8.2f %8.2f %8.1f %8.3fms %8.3fms %8.2f\n", level, f.coldMs, f.loadMs,
                    f.stepMedianMs, f.stepP99Ms, base.loadMs > 0 ? f.loadMs / base.loadMs : 0.0,
                    base.stepMedianMs > 0 ? f.stepMedianMs / base.stepMedianMs : 0.0, statusMB("VmRSS:"),
                    f.stepCpuMs, f.stepCpuP99Ms, base.stepCpuMs > 0 ? f.stepCpuMs / base.stepCpuMs : 0.0);
    }

    // A second run through the whole house, one level after the other.
    for (const char* level : present) {
        game.m_levelManager->unloadLevel(true);
        game.m_levelManager->loadLevel(level);
        for (int i = 0; i < Steps / 4; ++i)
            house.step();
    }
    const double housePeak = peakMB();
    std::printf("peak memory (resident): the tutorial alone %.1f MB, through the whole house twice %.1f MB (%.2f x)\n",
                tutorialPeak, housePeak, tutorialPeak > 0 ? housePeak / tutorialPeak : 0.0);
    return 0;
}
