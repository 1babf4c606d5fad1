// The level objects' frame step: 300 dynamic crates falling onto a floor and
// settling, every object running its step each frame (set-up, reset rules,
// activation, following its body, highlight). Measured against the bare physics
// step of the same scene in the same process. Headless: the null driver.
#include "BenchUtil.h"
#include "LevelBench.h"
#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneAnimation.h"

#include <cstdio>
#include <vector>

using namespace irr;

namespace {
const int Objects = 300;
const int Frames = 600;
const char* const Crate = "Content/Models/Room/Crate.obj";
const char* const Floor = "Content/Models/Room/Floor.obj";

PhysicsObject* addObject(scene::ISceneManager* smgr, io::IFileSystem* fs, const char* mesh, core::vector3df at,
                         bool isStatic, int i)
{
    auto* o = new PhysicsObject(smgr->getRootSceneNode(), smgr, i);
    o->drop();
    io::IAttributes* in = fs->createEmptyAttributes(smgr->getVideoDriver());
    in->addVector3d("Position", at);
    in->addVector3d("Scale", core::vector3df(1, 1, 1));
    in->addBool("Visible", true);
    in->addString("MeshFileName", mesh);
    in->addString("BoundType", "Box");
    in->addBool("IsStatic", isStatic);
    in->addFloat("Mass", 10.f);
    // Rules every crate checks each frame, none of which fires in this scene.
    in->addString("ResetIfHeight", "Respawn");
    in->addFloat("ResetHeight", -100.f);
    in->addString("ResetIfAtRest", "Deactivate");
    in->addFloat("SecondsAtRest", 1000.f);
    o->deserializeAttributes(in);
    in->drop();
    return o;
}
}

int main()
{
    bench::HeadlessWorld world(false, false);
    if (!world.ok())
        return 1;
    IrrlichtDevice* device = world.device;
    scene::ISceneManager* smgr = world.smgr;
    Timer timer(nullptr, 0.f, L"bench");
    timer.m_deltaTime = 1.f / 60.f;
    timer.m_totalTime = 10.0;
    game.m_frameTimer = &timer;

    io::IFileSystem* fs = device->getFileSystem();
    addObject(smgr, fs, Floor, core::vector3df(0, -0.5f, 0), true, 0);
    for (int i = 0; i < Objects; ++i)
        addObject(smgr, fs, Crate, core::vector3df(float(i % 10) * 1.6f - 8.f, 1.f + float(i / 100) * 1.6f,
                                                  float((i / 10) % 10) * 1.6f - 8.f),
                  false, i + 1);

    NxScene* scene = game.m_physicsManager->m_pScene;
    std::vector<double> physicsUs, objectsUs;
    for (int f = 0; f < Frames; ++f) {
        double t0 = bench::nowMs();
        scene->simulate(1.f / 60.f);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        double t1 = bench::nowMs();
        timer.m_totalTime += timer.m_deltaTime;
        animateAll(smgr, u32(f * 16));
        double t2 = bench::nowMs();
        physicsUs.push_back((t1 - t0) * 1000.0);
        objectsUs.push_back((t2 - t1) * 1000.0);
    }

    const double physics = bench::median(physicsUs), objects = bench::median(objectsUs);
    std::printf("%d dynamic crates on a floor, %d frames of 1/60 s:\n", Objects, Frames);
    std::printf("  object frame step    %.1f us per frame, %.3f us per object (median; p99 %.1f us)\n", objects,
                objects / Objects, bench::percentile(objectsUs, 0.99));
    std::printf("  bare physics step    %.1f us per frame (baseline; p99 %.1f us)\n", physics,
                bench::percentile(physicsUs, 0.99));
    std::printf("  ratio                %.3f x baseline\n", physics > 0 ? objects / physics : 0.0);

    game.m_frameTimer = nullptr; // the timer lives on this stack frame
    return 0;
}
