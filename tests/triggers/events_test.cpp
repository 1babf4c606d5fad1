// What each kind of trigger event does when its trigger becomes active and in
// the steps after.
#include "EventFixture.h"
#include "levels/LevelInfo.h"
#include "levels/PhysicsObject.h"
#include "physics/CameraManager.h"
#include "levels/TransitionContent.h"

#include <algorithm>
#include <cmath>

using namespace irr;
using core::vector3df;
using triggertest::EventFixture;

namespace {

// Runs single trigger events by hand: make one trigger per event, then drive its act and update
// calls the way a trigger's step would.
class Events : public EventFixture {
protected:
    // Each call makes a new trigger, id 1, and points trig at it; earlier ones stay in the scene.
    // The dynamic_cast checks that the kind built the right info class, and yields null with a
    // failed expectation if not.
    template <class T>
    T* event(const char* kind, std::vector<std::pair<std::string, std::string>> keys = {},
             const std::function<void(io::IAttributes*)>& more = {})
    {
        keys.push_back({"OnTriggerEvent", kind});
        trig = make(1, keys, nullptr, more);
        T* info = dynamic_cast<T*>(trig->m_eventInfo);
        EXPECT_NE(nullptr, info) << kind;
        return info;
    }
    // The trigger's flag and the event's per-step work, as the trigger runs them.
    void frames(TriggerEventInfo* info, int n, bool active)
    {
        // Only the flag is set and update() runs n times without act(), as in steps with no rising
        // edge.
        trig->m_condMet = active;
        for (int i = 0; i < n; ++i)
            info->update();
    }
    // A rising-edge step: the event acts once, then does its per-step work in the same step.
    void activate(TriggerEventInfo* info)
    {
        trig->m_condMet = true;
        info->act();
        info->update();
    }
    float level() const { return player->meter->m_level; }

    TriggerObject* trig = nullptr;
};

TEST_F(Events, AddSuspicionOnActivationAndEveryPeriod)
{
    // 5 s active at 60 steps a second with a 2 s period: at activation, ~2 s, ~4 s.
    auto* s = event<AddSuspicionInfo>("Add Suspicion", {{"AddSuspiciousAmount", "5"}, {"SuspicionTimer", "2"}});
    activate(s);
    // With the activation step that makes 300 steps; additions come at activation and about every
    // 120 steps after, at 2 s and 4 s, so 3 × 5 = 15.
    frames(s, 299, true);
    EXPECT_EQ(15.f, level());

    // Re-activated a second after its last addition: nothing now, more once 2 s have passed.
    frames(s, 60 - int(s->m_elapsed * 60.f), false);
    float before = level();
    activate(s);
    EXPECT_EQ(before, level());
    // 70 steps cover the remaining second, so exactly one more addition of 5 lands.
    frames(s, 70, true);
    EXPECT_EQ(before + 5.f, level());

    // Timer 0: once per activation, however long it stays active.
    player->meter->m_level = 0.f;
    auto* once = event<AddSuspicionInfo>("Add Suspicion", {{"AddSuspiciousAmount", "-2"}});
    for (int i = 0; i < 3; ++i) {
        // Three activations of -2 each give -6, however long each stays active.
        activate(once);
        frames(once, 100, true);
        frames(once, 1, false);
    }
    EXPECT_EQ(-6.f, level());

    // A period shorter than a step: twice in the activation step, then every step.
    player->meter->m_level = 0.f;
    auto* fast = event<AddSuspicionInfo>("Add Suspicion", {{"AddSuspiciousAmount", "1"}, {"SuspicionTimer", "0.001"}});
    activate(fast);
    // act() adds 1 and the update in the same step adds 1 more, so 2; three more steps add 1 each,
    // giving 5.
    EXPECT_EQ(2.f, level());
    frames(fast, 3, true);
    EXPECT_EQ(5.f, level());

    // Without a player nothing is added, and nothing breaks.
    game.m_player = nullptr;
    activate(fast);
    game.m_player = player;
}

TEST_F(Events, ChallengeTakesItsNumberFromTheLevelObjectives)
{
    // The level info lists objectives by number and name; the event looks its name up there,
    // ignoring case.
    LevelInfo* info = new LevelInfo(nullptr, smgr, -1);
    auto objective = [&](int number, const char* name) {
        LevelInfo::Objective* o = new LevelInfo::Objective();
        o->m_number = number;
        o->m_name = name;
        info->m_objectives.push_back(o);
    };
    objective(1, "Stack the crates");
    objective(2, "Find the keys");
    levels->m_levelInfo = info;
    auto* c = event<ChallengeCompleteInfo>("Challenge Complete", {{"ChallengeComplete", "find the KEYS"}});
    EXPECT_EQ(2, trig->getChallenge());
    EXPECT_FALSE(trig->isChallengeComplete());
    c->act();
    EXPECT_TRUE(trig->isChallengeComplete());

    // With two names matching, the later one in the list gives the number; with none matching the
    // number is 0.
    objective(7, "FIND THE KEYS"); // the later one wins
    event<ChallengeCompleteInfo>("Challenge Complete", {{"ChallengeComplete", "find the keys"}});
    EXPECT_EQ(7, trig->getChallenge());
    event<ChallengeCompleteInfo>("Challenge Complete", {{"ChallengeComplete", "nothing like it"}});
    EXPECT_EQ(0, trig->getChallenge());
    // The level manager lets go of the info before the test drops it.
    levels->m_levelInfo = nullptr;
    info->drop();
}

TEST_F(Events, MajorObjectivesByNameIgnoringCase)
{
    const struct {
        const char* name;
        int completed; // index, or -1
    } cases[] = {{"DINING", 3}, {"banana", 0}, {"Din", -1}, {"", -1}};
    for (const auto& c : cases) {
        // Resets every major objective so each case starts with none complete.
        objectives->init();
        event<MajorObjectiveCompleteInfo>("SetMajorObjectiveComplete", {{"MajorObjectiveName", c.name}})->act();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i == c.completed, objectives->getMajorObjective(i)->m_complete) << c.name << " " << i;
    }
}

TEST_F(Events, CheckpointsAreRecordedAndReadByTheCondition)
{
    // The watcher is made first and reads the checkpoint only in its next step, hence the step()
    // after act().
    TriggerObject* watcher = make(9, {{"TriggerCondition", "On CheckPoint Reached"}, {"WhichCheckPoint", "3"}});
    auto* cp = event<LevelCheckpointInfo>("Level CheckPoint", {{"CheckpointNumber", "3"}},
                                          [](io::IAttributes* a) { a->addVector3d("SpawnLocation", vector3df(4, 1, -2)); });
    step(4);
    EXPECT_FALSE(watcher->m_condMet);
    cp->act();
    EXPECT_TRUE(levels->hasCheckPoint(3));
    EXPECT_FALSE(levels->hasCheckPoint(2));
    EXPECT_EQ(vector3df(4, 1, -2), levels->m_checkpointPosition);
    EXPECT_TRUE(levels->m_hasCheckpoint);
    step();
    EXPECT_TRUE(watcher->m_condMet);

    // Without a number (the default -1) nothing is recorded, and the log says so.
    const int mask = levels->m_checkpointMask;
    event<LevelCheckpointInfo>("Level CheckPoint")->act();
    EXPECT_EQ(mask, levels->m_checkpointMask);
    EXPECT_TRUE(log->contains("Checkpoint number out of range: -1"));
}

TEST_F(Events, EndLevelFakeTransitionAndEndGame)
{
    // Without a level nothing happens.
    auto* end = event<EndLevelInfo>("End Level", {{"NextLevel", "content/levels/L1Kitchen.irr"}});
    // No level info is set yet, so acting starts no fade.
    end->act();
    EXPECT_FALSE(levels->m_fadingOut);

    LevelInfo* info = new LevelInfo(nullptr, smgr, -1);
    // An earlier transition is put in place so the test can see which fields the event overwrites.
    info->m_transitionContent = new TransitionContent("Content/Videos/Old.ogg", "old");
    levels->m_levelInfo = info;
    end->act();
    EXPECT_TRUE(levels->m_fadingOut);
    EXPECT_TRUE(levels->m_transitionChangesLevel);
    EXPECT_STREQ("content/levels/L1Kitchen.irr", info->m_nextLevel.c_str());
    // Only NextLevel given: no video, the default clip name.
    EXPECT_STREQ("", info->m_transitionContent->m_videoFileName.c_str());
    EXPECT_STREQ("Input a Unique Name", info->m_transitionContent->m_videoClipName.c_str());
    event<EndLevelInfo>("End Level", {{"NewCutScene", "Content/Videos/Cut.ogg"}, {"ClipName", "cut"}})->act();
    // With no NextLevel given the next level is left empty.
    EXPECT_STREQ("", info->m_nextLevel.c_str()); // the end of the game: credits
    EXPECT_STREQ("Content/Videos/Cut.ogg", info->m_transitionContent->m_videoFileName.c_str());
    EXPECT_STREQ("cut", info->m_transitionContent->m_videoClipName.c_str());
    levels->m_levelInfo = nullptr;
    info->drop();

    // The fade flag is cleared so the fake transition's own effect shows.
    levels->m_fadingOut = false;
    event<RunFakeTransitionInfo>("Run Fake Transition")->act();
    EXPECT_TRUE(levels->m_fadingOut);
    EXPECT_FALSE(levels->m_transitionChangesLevel);

    auto* over = event<EndGameInfo>("End Game");
    over->act();
    EXPECT_TRUE(game.m_restartRequested);
    game.m_restartRequested = false;
    // An update while active asks for a restart again; while inactive it does not.
    frames(over, 1, true);
    EXPECT_TRUE(game.m_restartRequested); // asked again in every active step
    game.m_restartRequested = false;
    frames(over, 1, false);
    EXPECT_FALSE(game.m_restartRequested);
}

TEST_F(Events, MoveCameraHoldsWhileActive)
{
    // The camera manager is a local, so the game's pointer to it is cleared at the end.
    CameraManager camera;
    game.m_cameraManager = &camera;
    player->setPosition(vector3df(3, 0, 3));
    player->updateAbsolutePosition();
    for (bool targetPlayer : {false, true}) {
        auto* move = event<MoveCameraInfo>("MoveCamera", {{"TargetPlayer", targetPlayer ? "true" : "false"}},
                                           [](io::IAttributes* a) {
                                               a->addVector3d("MoveCamera", vector3df(0, 10, -10));
                                               a->addVector3d("LookAtPos", vector3df(1, 1, 1));
                                           });
        activate(move);
        EXPECT_TRUE(camera.m_isStatic);
        EXPECT_EQ(vector3df(0, 10, -10), camera.m_staticPosition);
        // With TargetPlayer the target is the player's position, (3, 0, 3); otherwise it is
        // LookAtPos.
        EXPECT_EQ(targetPlayer ? vector3df(3, 0, 3) : vector3df(1, 1, 1), camera.m_staticTarget) << targetPlayer;
        frames(move, 4, true);
        EXPECT_TRUE(camera.m_isStatic);
        frames(move, 1, false);
        EXPECT_FALSE(camera.m_isStatic);
        EXPECT_FALSE(move->m_holdingCamera);
        // After the hold is released once, a further inactive step leaves the camera as it is.
        camera.m_isStatic = true; // released once only
        frames(move, 1, false);
        EXPECT_TRUE(camera.m_isStatic);
        camera.m_isStatic = false;
    }
    game.m_cameraManager = nullptr;
}

TEST_F(Events, ToggleControlsAsksThePlayer)
{
    const struct {
        std::vector<std::pair<std::string, std::string>> keys;
        std::vector<std::string> calls;
    } cases[] = {
        {{}, {}},
        {{{"SwitchIntoArmsMode", "Disable"}, {"ForceIntoArmsMode", "true"}}, {"arms off", "force arms"}},
        {{{"SwitchIntoFeetMode", "Enable"}, {"ForceIntoFeetMode", "true"}, {"Walking", "Disable"}},
         {"feet on", "force feet", "walk off"}},
        {{{"Grabbing", "Disable"}, {"ForceRelease", "true"}}, {"grab off", "release"}},
        {{{"Walking", "Sometimes"}}, {"walk on"}}, // not in the table: allows
        {{{"Grabbing", "Nothing"}, {"ForceRelease", "true"}, {"ForceIntoArmsMode", "true"}}, {}},
    };
    for (const auto& c : cases) {
        player->calls.clear();
        event<ToggleControlsInfo>("Toggle Controls", c.keys)->act();
        EXPECT_EQ(c.calls, player->calls);
    }
    // Without a player nothing is asked.
    game.m_player = nullptr;
    event<ToggleControlsInfo>("Toggle Controls", {{"Walking", "Enable"}})->act();
    game.m_player = player;
}

TEST_F(Events, ToggleControlsWritesForceKeysOnlyWhereTheyCount)
{
    event<ToggleControlsInfo>("Toggle Controls", {{"SwitchIntoArmsMode", "Enable"}, {"Grabbing", "Disable"}});
    // Force keys appear only beside a mode or grab setting that is not Nothing, while Walking is
    // written even at its default, Nothing.
    auto keys = names(written(trig));
    auto has = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
    EXPECT_TRUE(has("ForceIntoArmsMode"));
    EXPECT_FALSE(has("ForceIntoFeetMode"));
    EXPECT_TRUE(has("ForceRelease"));
    EXPECT_TRUE(has("Walking"));
    EXPECT_EQ("enum:Nothing", values(written(trig))["Walking"]);
}

TEST_F(Events, FallAndLimp)
{
    auto* fall = event<TideFallInfo>("Tidelin Fall", {}, [](io::IAttributes* a) {
        a->addVector3d("Direction", vector3df(1, 0, 0));
    });
    fall->act();
    EXPECT_EQ(std::vector<std::string>{"fall"}, player->calls);
    EXPECT_EQ(vector3df(1, 0, 0), player->fallDirection);

    player->calls.clear();
    auto* limp = event<TideLimpInfo>("Tidelin Limp");
    limp->act();
    // Inactive updates ask nothing of the player; each active update adds one call.
    frames(limp, 3, false);
    EXPECT_TRUE(player->calls.empty());
    frames(limp, 3, true);
    EXPECT_EQ(3u, player->calls.size());
}

TEST_F(Events, GoldFlagOnlyForThePlainPhysicsObjectNamedExactly)
{
    PhysicsObject* vase = new PhysicsObject(smgr->getRootSceneNode(), smgr, 5);
    vase->setName("Vase");
    vase->drop();
    // An empty node named "Lamp" is not a physics object, so naming it changes nothing.
    scene::ISceneNode* other = smgr->addEmptySceneNode();
    other->setName("Lamp");
    event<SheenObjectGoldInfo>("Set Object Gold", {{"GoldName", "vase"}})->act();
    // "vase" differs from "Vase" in case, so the body stays normal.
    EXPECT_FALSE(vase->m_isGold);
    event<SheenObjectGoldInfo>("Set Object Gold", {{"GoldName", "Lamp"}})->act();
    event<SheenObjectGoldInfo>("Set Object Gold", {{"GoldName", ""}})->act();
    event<SheenObjectGoldInfo>("Set Object Gold", {{"GoldName", "Vase"}})->act();
    EXPECT_TRUE(vase->m_isGold);
    event<SheenObjectNormalInfo>("Set Object Normal", {{"GoldName", "Vase"}})->act();
    EXPECT_FALSE(vase->m_isGold);
}

// ---------------------------------------------------------------- animation

class Animation : public Events {
protected:
    // With the device timer stopped, time moves only through at(), which animates the node at
    // start + ms.
    void SetUp() override
    {
        Events::SetUp();
        device->getTimer()->stop();
        start = device->getTimer()->getTime();
    }
    void TearDown() override
    {
        device->getTimer()->start();
        Events::TearDown();
    }
    vector3df at(scene::ISceneNode* node, u32 ms)
    {
        node->OnAnimate(start + ms);
        return node->getPosition();
    }
    u32 start = 0;
};

TEST_F(Animation, FrameLoopOfAnAnimatedMesh)
{
    // Thirty empty frames, so frames 5 to 12 lie inside the mesh.
    scene::SAnimatedMesh* mesh = new scene::SAnimatedMesh();
    for (int i = 0; i < 30; ++i) {
        scene::SMesh* frame = new scene::SMesh();
        mesh->addMesh(frame);
        frame->drop();
    }
    scene::IAnimatedMeshSceneNode* node = smgr->addAnimatedMeshSceneNode(mesh, 0, 31);
    mesh->drop();
    auto* anim = event<ChangeAnimationInfo>("Change Animation",
                                            {{"AnimatedObjectID", "31"}, {"StartFrame", "5"}, {"EndFrame", "12"}});
    anim->act();
    EXPECT_EQ(5, node->getStartFrame());
    EXPECT_EQ(12, node->getEndFrame());
    // A frame loop only sets the node's start and end frames and adds no animator.
    EXPECT_TRUE(node->getAnimators().empty());
    EXPECT_EQ(node, anim->m_targetNode);

    // No node with the id: nothing, and it looks again next time.
    auto* none = event<ChangeAnimationInfo>("Change Animation", {{"AnimatedObjectID", "99"}});
    none->act();
    // No node has id 99, so no target is kept.
    EXPECT_EQ(nullptr, none->m_targetNode);
}

TEST_F(Animation, StraightCircleAndSplinePaths)
{
    scene::ISceneNode* line = smgr->addEmptySceneNode(0, 40);
    event<ChangeAnimationInfo>("Change Animation", {{"AnimatedObjectID", "40"}, {"MovingObject", "true"},
                                                    {"AnimatorEvent", "Straight"}, {"TimeForWay", "1000"}},
                               [](io::IAttributes* a) {
                                   a->addVector3d("StartPathPoint", vector3df(0, 0, 0));
                                   a->addVector3d("EndPathPoint", vector3df(10, 0, 0));
                               })
        ->act();
    // 1000 ms for the whole way from 0 to 10, so at 500 ms X is 5 and past 1000 ms it stays at 10.
    EXPECT_NEAR(5.f, at(line, 500).X, 0.05f);
    EXPECT_NEAR(10.f, at(line, 1500).X, 0.05f); // no loop: stays at the end

    scene::ISceneNode* circle = smgr->addEmptySceneNode(0, 41);
    event<ChangeAnimationInfo>("Change Animation", {{"AnimatedObjectID", "41"}, {"MovingObject", "true"},
                                                    {"AnimatorEvent", "Circle"}, {"Radius", "3"}, {"CircleSpeed", "0.002"}},
                               [](io::IAttributes* a) {
                                   a->addVector3d("Center", vector3df(1, 2, 3));
                                   a->addVector3d("Direction", vector3df(0, 1, 0));
                               })
        ->act();
    // Every sampled time stays 3 from the center (1, 2, 3) and keeps Y at 2, in the plane across
    // the Y axis.
    for (u32 ms : {0u, 300u, 900u}) {
        vector3df p = at(circle, ms);
        EXPECT_NEAR(3.f, p.getDistanceFrom(vector3df(1, 2, 3)), 1e-3f) << ms;
        EXPECT_NEAR(2.f, p.Y, 1e-3f) << ms; // in the plane across the axis
    }

    scene::ISceneNode* spline = smgr->addEmptySceneNode(0, 42);
    auto* s = event<ChangeAnimationInfo>(
        "Change Animation", {{"AnimatedObjectID", "42"}, {"MovingObject", "true"}, {"NumberOfPoints", "2"},
                             {"SplineSpeed", "1"}, {"Tightness", "0.5"}, {"SplinePingPong", "true"}},
        [](io::IAttributes* a) {
            a->addVector3d("Point1", vector3df(0, 0, 0));
            a->addVector3d("Point2", vector3df(10, 0, 0));
            a->addVector3d("Point3", vector3df(10, 0, 10));
            a->addVector3d("Point4", vector3df(0, 0, 10));
        });
    EXPECT_EQ(4u, s->m_splinePoints.size()); // every point present, whatever the count says
    s->act();
    // At speed 1 the path is at Point1 at 0 ms, Point2 at 1000 ms and Point3 at 2000 ms.
    EXPECT_TRUE(at(spline, 0).equals(vector3df(0, 0, 0), 1e-3f));
    EXPECT_TRUE(at(spline, 1000).equals(vector3df(10, 0, 0), 1e-3f));
    EXPECT_TRUE(at(spline, 2000).equals(vector3df(10, 0, 10), 1e-3f));

    // Each activation adds one more animator.
    s->act();
    // The second act() leaves two animators on the node.
    EXPECT_EQ(2u, spline->getAnimators().size());
}

TEST_F(Animation, OptionsWrittenByAnimatorKind)
{
    // Builds a Change Animation trigger from the keys and returns the names it serializes.
    auto keysOf = [&](std::vector<std::pair<std::string, std::string>> keys) {
        event<ChangeAnimationInfo>("Change Animation", keys);
        return names(written(trig));
    };
    auto has = [](const std::vector<std::string>& v, const char* k) { return std::find(v.begin(), v.end(), k) != v.end(); };
    auto still = keysOf({{"MovingObject", "false"}, {"AnimatorEvent", "Circle"}});
    // A still object writes MovingObject but no animator kind.
    EXPECT_FALSE(has(still, "AnimatorEvent"));
    EXPECT_TRUE(has(still, "MovingObject"));
    auto circle = keysOf({{"MovingObject", "true"}, {"AnimatorEvent", "Circle"}});
    EXPECT_TRUE(has(circle, "Center") && has(circle, "Radius") && has(circle, "CircleSpeed") && has(circle, "Direction"));
    EXPECT_FALSE(has(circle, "Point1") || has(circle, "StartPathPoint"));
    EXPECT_EQ("enum:Circle", values(written(trig))["AnimatorEvent"]);
    // A count of 0 still writes Point1, and only Point1.
    auto none = keysOf({{"MovingObject", "true"}, {"NumberOfPoints", "0"}});
    EXPECT_TRUE(has(none, "Point1"));
    EXPECT_FALSE(has(none, "Point2"));

    // Three points written, read back in order; ping-pong kept.
    event<ChangeAnimationInfo>("Change Animation", {{"MovingObject", "true"}, {"NumberOfPoints", "3"}, {"SplinePingPong", "true"}},
                               [](io::IAttributes* a) {
                                   for (int i = 1; i <= 3; ++i)
                                       a->addVector3d(("Point" + std::to_string(i)).c_str(), vector3df(float(i), 0, 0));
                               });
    io::IAttributes* out = written(trig);
    EXPECT_FALSE(out->existsAttribute("Point4"));
    TriggerObject* copy = trigger(2);
    // Reading the written set into a fresh trigger with id 2 checks the round trip.
    copy->deserializeAttributes(out);
    auto* back = static_cast<ChangeAnimationInfo*>(copy->m_eventInfo);
    ASSERT_EQ(3u, back->m_splinePoints.size());
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(vector3df(float(i + 1), 0, 0), back->m_splinePoints[i]);
    EXPECT_TRUE(back->m_splinePingPong);
}

} // namespace
