// One logic step of a level with 100 triggers (start expressions, conditions,
// delays, events running their per-step work, volumes following their nodes in
// the physics kit), against the bare scene animation of the same number of plain
// nodes, in the same process.
#include "BenchUtil.h"
#include "levels/LevelManager.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerObject.h"

#include <irrlicht.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Triggers and plain nodes both take ids 100 to 100 + TriggerCount - 1. The start expressions pick
// their ids modulo TriggerCount, so every id they name exists.
const int TriggerCount = 100;
// With Steps / Batch = 40 batches per call and 5 rounds, each scene ends with 200 per-step means.
const int Steps = 2000;
const int Batch = 50;
const int Rounds = 5;

// Player body for game.m_player, giving triggers that read the player a bounding box and a
// suspicion meter. It draws nothing, and it owns the meter made with it, which its destructor
// deletes.
class BenchPlayer : public ITideBodyNode {
public:
    explicit BenchPlayer(scene::ISceneManager* smgr) : ITideBodyNode(nullptr, smgr, -1) {}
    ~BenchPlayer() override { delete meter; }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }
    ISuspicionMeter* getSuspicion() override { return meter; }
    Suspicion* meter = new Suspicion();
    core::aabbox3df box;
};

// A level's mix: volumes around the player and objects, timed suspicion zones,
// checkpoint and objective watchers, chains of start expressions.
void addTriggers(IrrlichtDevice* device, scene::ISceneNode* root)
{
    scene::ISceneManager* smgr = device->getSceneManager();
    const char* conditions[] = {"On Player Collide", "Immediately", "On Object Inside", "On CheckPoint Reached",
                                "On Major Objective Complete"};
    const char* events[] = {"Add Suspicion", "Nothing", "Challenge Complete", "Tidelin Limp", "MoveCamera"};
    for (int i = 0; i < TriggerCount; ++i) {
        // Made with root as its parent, so the scene keeps a reference. The drop leaves root as
        // the trigger's only owner.
        TriggerObject* t = new TriggerObject(root, smgr, 100 + i);
        t->drop();
        io::IAttributes* a = device->getFileSystem()->createEmptyAttributes();
        a->addString("Name", "t");
        a->addInt("Id", 100 + i);
        // Triggers sit on a 10 by 10 grid, 4 units apart: i = 23 goes to (12, 1, 8).
        a->addVector3d("Position", core::vector3df(float(i % 10) * 4.f, 1.f, float(i / 10) * 4.f));
        a->addVector3d("Rotation", core::vector3df(0, 0, 0));
        a->addVector3d("Scale", core::vector3df(2, 2, 2));
        a->addBool("Visible", true);
        // The condition cycles with each trigger and the event with each block of five. For i = 23
        // that gives "On CheckPoint Reached" with "MoveCamera".
        a->addString("TriggerCondition", conditions[i % 5]);
        a->addString("OnTriggerEvent", events[(i / 5) % 5]);
        a->addString("SuspicionTimer", "1");
        a->addString("AddSuspiciousAmount", "0.01");
        // Every fourth trigger waits half a second before its event.
        a->addString("DelayTimerSeconds", i % 4 == 0 ? "0.5" : "0");
        a->addString("MajorObjectiveName", "Doll");
        a->addString("PhysicsObjectIDs", "7, 8");
        // From the eleventh trigger on, each one depends on the trigger ten ids lower or on the
        // negation of another. For i = 23 the expression is "113 || !161".
        if (i >= 10)
            a->addString("TriggerStartExpression",
                         (std::to_string(100 + i - 10) + " || !" + std::to_string(100 + (i * 7) % TriggerCount)).c_str());
        t->deserializeAttributes(a);
        a->drop();
    }
}

// Nodes with the same ids as the triggers, for the bare baseline, placed along x.
void addPlainNodes(scene::ISceneManager* smgr, scene::ISceneNode* root)
{
    for (int i = 0; i < TriggerCount; ++i)
        smgr->addEmptySceneNode(root, 100 + i)->setPosition(core::vector3df(float(i), 1, 0));
}

// timeMs is passed by reference, so the game clock keeps rising 17 ms per step across batches,
// calls and rounds. Each entry is a batch's mean in microseconds: a 3.4 ms batch gives 3.4 * 1000
// / 50 = 68.
std::vector<double> timeSteps(scene::ISceneManager* smgr, u32& timeMs)
{
    std::vector<double> us;
    for (int batch = 0; batch < Steps / Batch; ++batch) {
        double t0 = bench::nowMs();
        for (int s = 0; s < Batch; ++s)
            animateAll(smgr, timeMs += 17);
        us.push_back((bench::nowMs() - t0) * 1000.0 / Batch);
    }
    return us;
}

} // namespace

int main()
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    if (!device) {
        std::printf("no null device\n");
        return 1;
    }
    device->getLogger()->setLogLevel(ELL_NONE);
    // The game's globals and a fixed 60 Hz frame delta are set before any trigger is built or
    // stepped.
    game.m_device = device;
    Timer timer(nullptr, 0.f, L"bench");
    timer.m_deltaTime = 1.f / 60.f;
    game.m_frameTimer = &timer;
    game.m_physicsManager = new PhysicsManager();
    game.m_objectiveManager = new ObjectiveManager();
    game.m_levelManager = new LevelManager();
    BenchPlayer* player = new BenchPlayer(device->getSceneManager());
    game.m_player = player;
    scene::ISceneManager* smgr = device->getSceneManager();

    // The two scenes under their own parents; only one is visible (animated) at a time.
    scene::ISceneNode* triggerLevel = smgr->addEmptySceneNode();
    scene::ISceneNode* bareLevel = smgr->addEmptySceneNode();
    addTriggers(device, triggerLevel);
    addPlainNodes(smgr, bareLevel);

    u32 timeMs = 1000;
    std::vector<double> triggerUs, bareUs;
    // Alternating the two scenes each round spreads any change in machine load over both sets of
    // figures.
    for (int round = 0; round < Rounds; ++round) {
        triggerLevel->setVisible(true);
        bareLevel->setVisible(false);
        for (double v : timeSteps(smgr, timeMs))
            triggerUs.push_back(v);
        triggerLevel->setVisible(false);
        bareLevel->setVisible(true);
        for (double v : timeSteps(smgr, timeMs))
            bareUs.push_back(v);
    }
    double withTriggers = bench::median(triggerUs), bare = bench::median(bareUs);
    std::printf("logic step, 100 triggers:      median %.2f us (p90 %.2f)\n", withTriggers,
                bench::percentile(triggerUs, 0.9));
    std::printf("bare scene animation, 100 nodes: median %.2f us (p90 %.2f)\n", bare, bench::percentile(bareUs, 0.9));
    std::printf("ratio triggers / bare: %.2f\n", bare > 0 ? withTriggers / bare : 0.0);

    // The player is unhooked from the game before it is dropped. The scene is cleared before the
    // managers are deleted and their pointers reset.
    game.m_player = nullptr;
    player->drop();
    smgr->clear();
    delete game.m_levelManager;
    delete game.m_objectiveManager;
    delete game.m_physicsManager;
    game.m_levelManager = nullptr;
    game.m_objectiveManager = nullptr;
    game.m_physicsManager = nullptr;
    game.m_frameTimer = nullptr;
    game.m_device = nullptr;
    device->drop();
    return 0;
}
