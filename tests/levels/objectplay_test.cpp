// Physics objects in play: the suspicion window, disappearing on a touch, death
// particles, highlight colours, the reset and activation rules, kinematic objects.
#include "LevelObjectFixture.h"
#include "physics/CollisionReport.h"
#include "physics/kit/NxPhysics.h"
#include "render/ShaderManager.h"
#include "shell/engine/SceneExtras.h"

#include <cmath>

using namespace irr;
using namespace leveltest;

namespace {

// The player's foot as the contact report sees it.
class FootStub : public scene::ISceneNode, public LegsContact {
public:
    // A bare scene node that also acts as the legs' contact side. Its type reports PLAYER_FEET_ID,
    // so the collision report handles its actor as a foot, and it counts trips rather than acting
    // on them.
    explicit FootStub(scene::ISceneManager* smgr) : ISceneNode(nullptr, smgr) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    scene::ESCENE_NODE_TYPE getType() const override { return PLAYER_FEET_ID; }
    void onCollisionSound() override {}
    void tripCollision(NxActor*, NxActor*, NxVec3) override { ++trips; }
    int trips = 0;
    core::aabbox3df m_box;
};

// Adds helpers that feed the collision report by hand and read an object's collision and
// visibility state. No physics step is needed for a touch to take effect.
class ObjectPlayTest : public LevelObjectTest {
protected:
    // A touch of the foot on the object, as the kit reports it.
    void footTouch(FootStub& foot, NxActor* footActor, PhysicsObject* object)
    {
        // The foot goes in slot 0 and the object in slot 1. A fresh CollisionReport gets the pair
        // as a start of touch, the way the physics kit would deliver it after a step.
        NxContactPair pair;
        pair.actors[0] = footActor;
        pair.actors[1] = object->m_actor;
        CollisionReport().onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    }
    NxActor* footActor(FootStub& foot)
    {
        // The box sits at x=20, clear of the objects the tests make near the origin. userData is
        // cast to ISceneNode* first because FootStub has two bases, and the report reads userData
        // back as a scene node pointer.
        NxActor* a = game.m_physicsManager->CreateBox(NxVec3(20, 0, 0), NxVec3(0.2f, 0.2f, 0.2f), 1.f);
        a->setGroup(ACTOR_GROUP_FOOT);
        a->userData = static_cast<scene::ISceneNode*>(&foot);
        return a;
    }
    // An object collides unless its actor carries the disable-collision flag; deactivation sets
    // that flag.
    bool collides(PhysicsObject* o) { return !o->m_actor->readActorFlag(NX_AF_DISABLE_COLLISION); }
    bool shown(PhysicsObject* o) { return o->m_meshNode->isVisible(); }
};

// One window of three seconds is stamped on the object whichever way suspicion is asked for. A
// contact-report touch adds to the body's meter, while a direct call only returns the amount.
TEST_F(ObjectPlayTest, SuspicionCountsAtMostOncePerThreeSecondsAcrossCallers)
{
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) { in->addFloat("SuspiciousAmount", 7.f); });
    FootStub foot(smgr);
    PlayerStub& body = addPlayer();
    foot.m_body = &body;
    NxActor* fa = footActor(foot);
    // Clock readings (game seconds) and what a touch costs then; the first window
    // runs from time 0, so a touch before 3 s counts nothing.
    const struct {
        double at;
        // True means the touch goes through footTouch and the meter; false means getSuspAmount is
        // called directly.
        bool viaReport; // the contact report, or the hand's trigger asking directly
        float amount;
    } cases[] = {
        {2.0, false, 0.f}, {10.0, true, 7.f}, {12.9, false, 0.f}, {13.0, false, 7.f},
        {14.0, true, 0.f}, {15.9, true, 0.f}, {16.0, true, 7.f},
    };
    float expectedLevel = 0.f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        timer.m_totalTime = c.at;
        if (c.viaReport) {
            footTouch(foot, fa, o);
            // Only report touches reach the meter, so after this loop it reads 14: the costs at
            // 10.0 and 16.0.
            expectedLevel += c.amount;
            EXPECT_FLOAT_EQ(body.meter.level, expectedLevel);
        } else {
            EXPECT_FLOAT_EQ(o->getSuspAmount(), c.amount);
        }
    }
    // An object worth nothing still stamps its window.
    PhysicsObject* free = makeObject({5, 5, 0});
    timer.m_totalTime = 40.0;
    EXPECT_EQ(free->getSuspAmount(), 0.f);
    // The stamp is set even when the amount is zero, so a free object also opens a window.
    EXPECT_EQ(free->m_lastSuspicionTime, 40.f);
}

// A grabbed object that disappears on a foot touch must make the hand let go first. Only then is
// its actor queued for release, its node hidden and its death particles started.
TEST_F(ObjectPlayTest, AFootTouchQueuesADisappearingObjectAfterTheHandLetsGo)
{
    // The root node holds its own reference to the particle node, so dropping the creator's
    // reference leaves the scene as its owner.
    auto* particles = new ParticleObject(smgr->getRootSceneNode(), smgr, 42);
    particles->drop();
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) {
        in->addBool("DisappearOnPlayerCollide", true);
        in->addBool("IsTripHazard", true);
        in->addBool("EmitParticleOnDeath", true);
        in->addInt("ParticleObjectID", 42);
        in->addFloat("ParticleLifeTime", 2.f);
    });
    // The first frame links the object to the particle node found by ID 42.
    frame(); // finds the particle object and hides it
    ASSERT_EQ(o->m_particle->m_particleObject, particles);
    EXPECT_FALSE(particles->m_particleSystem->isVisible());

    PlayerStub& body = addPlayer();
    FootStub foot(smgr);
    foot.m_body = &body;
    NxActor* fa = footActor(foot);
    NxActor* actor = o->m_actor;
    o->m_isGrabbed = true;
    // 99 is a marker: if the release callback never ran, the check below fails instead of reading
    // a zero.
    size_t queuedAtRelease = 99;
    body.onRelease = [&] { queuedAtRelease = game.m_physicsManager->m_actorsToRelease.size(); };
    footTouch(foot, fa, o);

    EXPECT_EQ(body.releases, 1);
    EXPECT_EQ(queuedAtRelease, 0u); // the hand opened before the body was queued
    ASSERT_EQ(game.m_physicsManager->m_actorsToRelease.size(), 1u);
    EXPECT_EQ(game.m_physicsManager->m_actorsToRelease[0], actor);
    // The object forgets its actor at once, but the actor itself stays alive until the physics
    // manager releases its queue after the next fetched step.
    EXPECT_EQ(o->m_actor, nullptr);
    EXPECT_TRUE(actor->isAlive()); // released only after the next fetched step
    EXPECT_FALSE(shown(o));
    EXPECT_EQ(foot.trips, 0); // a trip hazard that disappears does not trip
    EXPECT_TRUE(o->m_particle->m_isEmitting);
    EXPECT_FALSE(o->m_particle->m_emitOnDeath);
    EXPECT_TRUE(particles->m_particleSystem->isVisible());
    EXPECT_TRUE(near3(particles->getAbsolutePosition(), o->m_meshNode->getAbsolutePosition()));

    // A second touch in the same step finds no body and queues nothing more.
    o->queueRemoval();
    EXPECT_EQ(game.m_physicsManager->m_actorsToRelease.size(), 1u);
}

// With a particle lifetime of 2 s, the emitter follows the object while it emits, is moved to a
// far point once the time is up, and is hidden one frame later.
TEST_F(ObjectPlayTest, DeathParticlesRunAtTheObjectThenParkThenHide)
{
    auto* particles = new ParticleObject(smgr->getRootSceneNode(), smgr, 7);
    particles->drop();
    PhysicsObject* o = makeObject({3, 5, 0}, [](io::IAttributes* in) {
        in->addBool("EmitParticleOnDeath", true);
        in->addInt("ParticleObjectID", 7);
        in->addFloat("ParticleLifeTime", 2.f);
    });
    frame(0.25f);
    // The mesh position is taken before removal, because the emitter is expected to stay where the
    // object was.
    const core::vector3df at = o->m_meshNode->getAbsolutePosition();
    o->queueRemoval();
    const core::vector3df parked(-1000, -1000, -1000);
    // Elapsed time after each frame of 0.25 s, and where the emitter is then.
    const struct {
        float elapsed;
        bool atObject, isParked, visible;
    } expected[] = {
        {0.25f, true, false, true},  {1.0f, true, false, true},  {2.0f, true, false, true},
        {2.25f, false, true, true},  {2.5f, false, true, false}, {3.0f, false, true, false},
    };
    float elapsed = 0.f;
    for (const auto& e : expected) {
        // The loop advances frames until the entry's time. The 0.001 margin keeps float sums from
        // adding an extra frame.
        while (elapsed < e.elapsed - 0.001f) {
            frame(0.25f);
            elapsed += 0.25f;
        }
        SCOPED_TRACE(e.elapsed);
        EXPECT_EQ(near3(particles->getPosition(), at), e.atObject);
        EXPECT_EQ(near3(particles->getPosition(), parked), e.isParked);
        EXPECT_EQ(particles->m_particleSystem->isVisible(), e.visible);
    }
    EXPECT_FALSE(o->m_particle->m_isEmitting);
    // Started once only.
    o->startDeathParticles();
    EXPECT_FALSE(o->m_particle->m_isEmitting);
}

// The rows give the order. Grabbed wins over everything. A suspicious object shows
// COLOR_SUSPICIOUS in mode 0 and no colour at all in mode 1, even when it is gold and in range.
// After that, in range beats gold's COLOR_IMPORTANT.
TEST_F(ObjectPlayTest, HighlightColourFollowsTheFirstRuleThatApplies)
{
    PhysicsObject* o = makeObject({0, 5, 0});
    PlayerStub& body = addPlayer();
    const struct {
        bool grabbed, gold, inRange, suspicious;
        int mode;
        int colour;
    } cases[] = {
        {false, false, false, false, 0, COLOR_NONE},
        {true, true, true, true, 0, COLOR_GRABBED},
        {false, true, false, false, 1, COLOR_IMPORTANT},
        {false, true, true, false, 1, COLOR_IN_RANGE},
        {false, false, true, false, 0, COLOR_IN_RANGE},
        {false, false, false, true, 0, COLOR_SUSPICIOUS},
        {false, true, true, true, 0, COLOR_SUSPICIOUS},
        {false, true, true, true, 1, COLOR_NONE}, // on the feet nothing shows
        {false, false, true, true, 1, COLOR_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grabbed << c.gold << c.inRange << c.suspicious << c.mode);
        o->m_isGrabbed = c.grabbed;
        o->m_isGold = c.gold;
        o->m_isInRange = c.inRange;
        o->m_isSuspicious = c.suspicious;
        body.mode = c.mode;
        frame();
        EXPECT_EQ(o->m_highlightColor, c.colour);
        // The colour handed to the shader has to match the stored colour each frame.
        EXPECT_EQ(o->getShadedHighlight(), c.colour);
    }
    // Without a player no one is in arms mode.
    game.m_player = nullptr;
    o->m_isGrabbed = o->m_isGold = o->m_isInRange = false;
    o->m_isSuspicious = true;
    frame();
    EXPECT_EQ(o->m_highlightColor, COLOR_NONE);
}

// The highlight texture is written only when the colour changes, and only into materials that have
// a second layer. Going back to plain restores the phong shader.
TEST_F(ObjectPlayTest, HighlightTexturesGoOnTwoLayerMaterialsAndComeOffWhenPlain)
{
    game.m_shaderManager = new ShaderManager();
    video::ITexture* inRange = device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "in range");
    // Slot 0 holds the in-range texture, the only colour this test uses.
    game.m_shaderManager->m_highlightTextures[0] = inRange;
    PhysicsObject* o = makeObject({0, 5, 0});
    frame();
    const s32 plain = game.m_shaderManager->getShader(SHADER_PHONG);
    EXPECT_EQ(o->m_meshNode->getMaterial(0).MaterialType, plain);
    // Pictures get the driver's best filter; the shadow map none.
    const s32 best = maxAnisotropy(device->getVideoDriver());
    EXPECT_EQ(o->m_meshNode->getMaterial(0).TextureLayer[0].AnisotropicFilter, best);
    EXPECT_EQ(o->m_meshNode->getMaterial(0).TextureLayer[kShadowMapLayer].AnisotropicFilter, 0);
    // A step that keeps the colour leaves the materials as they are.
    o->m_meshNode->getMaterial(0).MaterialType = video::EMT_SOLID;
    frame();
    EXPECT_EQ(o->m_meshNode->getMaterial(0).MaterialType, video::EMT_SOLID);

    // Every material is made two-layer, so the in-range texture has a layer 1 to go on.
    for (u32 i = 0; i < o->m_meshNode->getMaterialCount(); ++i)
        o->m_meshNode->getMaterial(i).MaterialType = video::EMT_SOLID_2_LAYER;
    o->m_isInRange = true;
    frame();
    EXPECT_EQ(o->m_meshNode->getMaterial(0).getTexture(1), inRange);
    o->m_isInRange = false;
    frame();
    EXPECT_EQ(o->m_meshNode->getMaterial(0).MaterialType, plain);
    // The second texture is checked only when the plain shader ID equals EMT_SOLID.
    if (plain == video::EMT_SOLID)
        EXPECT_EQ(o->m_meshNode->getMaterial(0).getTexture(1), nullptr);
    // The shader manager belongs to this test and is cleared so the fixture does not see it.
    delete game.m_shaderManager;
    game.m_shaderManager = nullptr;
}

// ------------------------------------------------------------------ reset rules

struct RuleCase {
    const char* name;
    std::function<void(io::IAttributes*)> rules;
    // Puts the object (its body) where the case needs it, before the frame.
    std::function<void(PhysicsObject*, ObjectPlayTest*)> setup;
    bool active;
    bool atSpawn;
};

// Each reset rule is set on either side of its threshold. The case checks whether the object stays
// active, which also decides collision and visibility, and whether it went back to spawn.
TEST_F(ObjectPlayTest, EachPhysicalRuleFiresOnlyOnItsSideOfTheLine)
{
    const core::vector3df spawn(0, 5, 0);
    // The rules judge the pose the node took from its body in the last step.
    auto place = [](PhysicsObject* o, core::vector3df p) {
        o->m_actor->setGlobalPosition(ToNxVec3(p));
        // A nonzero velocity lets the respawn cases prove that the velocity is zeroed.
        o->m_actor->setLinearVelocity(NxVec3(0, -3, 1));
        o->setPosition(p);
        o->updateAbsolutePosition();
    };
    auto moveTo = [place](core::vector3df p) { return [place, p](PhysicsObject* o, ObjectPlayTest*) { place(o, p); }; };
    const RuleCase cases[] = {
        {"below the height respawns",
         [](io::IAttributes* in) {
             in->addString("ResetIfHeight", "Respawn");
             in->addFloat("ResetHeight", -100.f);
         },
         moveTo({0, -100.5f, 0}), true, true},
        {"at the height stays",
         [](io::IAttributes* in) {
             in->addString("ResetIfHeight", "Respawn");
             in->addFloat("ResetHeight", -100.f);
         },
         moveTo({0, -100.f, 0}), true, false},
        {"closer to spawn than the distance deactivates",
         [](io::IAttributes* in) {
             in->addString("ResetIfDistFromSpawn", "Deactivate");
             in->addFloat("DistanceFromSpawn", 10.f);
         },
         moveTo({3, 5, 0}), false, false},
        {"farther from spawn stays",
         [](io::IAttributes* in) {
             in->addString("ResetIfDistFromSpawn", "Deactivate");
             in->addFloat("DistanceFromSpawn", 10.f);
         },
         moveTo({12, 5, 0}), true, false},
        {"close to the player deactivates",
         [](io::IAttributes* in) {
             in->addString("ResetIfDistFromPlayer", "Deactivate");
             in->addFloat("DistanceFromPlayer", 10.f);
         },
         [place](PhysicsObject* o, ObjectPlayTest* t) {
             // The player at z=4 and the object at z=1 are 3 apart, inside the distance of 10.
             t->addPlayer({0, 5, 4});
             place(o, {0, 5, 1});
         },
         false, false},
        {"without a player the player rule is skipped",
         [](io::IAttributes* in) {
             in->addString("ResetIfDistFromPlayer", "Deactivate");
             in->addFloat("DistanceFromPlayer", 10.f);
         },
         moveTo({0, 5, 1}), true,
         false},
        {"below the height jumps back to its position, still active",
         [](io::IAttributes* in) {
             in->addString("ResetIfHeight", "Jump to Position");
             in->addFloat("ResetHeight", -100.f);
         },
         moveTo({0, -100.5f, 0}), true, true},
        {"an unknown action does nothing",
         [](io::IAttributes* in) {
             // A height of 100 with the object at y=1 meets the condition, so only the unknown
             // action name keeps anything from happening.
             in->addString("ResetIfHeight", "Vanish");
             in->addFloat("ResetHeight", 100.f);
         },
         moveTo({0, 1, 0}), true, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is cleared each time because one case adds a player, and the next case must
        // run without one.
        game.m_player = nullptr;
        PhysicsObject* o = makeObject(spawn, c.rules);
        c.setup(o, this);
        frame();
        EXPECT_EQ(o->m_isActive, c.active);
        EXPECT_EQ(collides(o), c.active);
        EXPECT_EQ(shown(o), c.active);
        const bool atSpawn = near3(ToVector3df(o->m_actor->getGlobalPosition()), spawn);
        EXPECT_EQ(atSpawn, c.atSpawn);
        if (c.atSpawn) {
            EXPECT_EQ(o->m_actor->getLinearVelocity().magnitudeSquared(), 0.f);
            EXPECT_TRUE(near3(o->getPosition(), spawn)); // the node followed at once
        }
        // Removing the object keeps one case's object from affecting the next.
        o->remove();
    }
}

// Rest time adds up only over frames spent asleep and must pass the limit strictly; one frame
// awake sets it back to zero. Time off screen works the same way.
TEST_F(ObjectPlayTest, RestAndOffscreenTimesAccumulateAndRestart)
{
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) {
        in->addString("ResetIfAtRest", "Respawn");
        in->addFloat("SecondsAtRest", 2.f);
    });
    frame();
    // The actor is put back to sleep at y=1 every frame, so only the respawn can move it to y=5.
    auto sleepAt = [&](float y) {
        o->m_actor->setGlobalPosition(NxVec3(0, y, 0));
        o->m_actor->putToSleep();
    };
    // Asleep 0.5, 1.0, 1.5, 2.0 s: not more than 2 yet.
    for (int i = 0; i < 4; ++i) {
        sleepAt(1.f);
        frame();
    }
    EXPECT_NEAR(o->m_actor->getGlobalPosition().y, 1.f, 1e-4f);
    // A frame awake starts the count again.
    o->m_actor->wakeUp();
    frame();
    EXPECT_EQ(o->m_respawn->m_restTime, 0.f);
    for (int i = 0; i < 4; ++i) {
        sleepAt(1.f);
        frame();
    }
    EXPECT_NEAR(o->m_actor->getGlobalPosition().y, 1.f, 1e-4f);
    sleepAt(1.f);
    frame(); // 2.5 s asleep
    // The fifth sleeping frame passes 2 s, so the object respawns and its rest count restarts.
    EXPECT_NEAR(o->m_actor->getGlobalPosition().y, 5.f, 1e-4f);
    EXPECT_EQ(o->m_respawn->m_restTime, 0.f);

    // Off screen: the camera looks away from the object.
    PhysicsObject* away = makeObject({0, 5, 0}, [](io::IAttributes* in) {
        in->addString("ResetIfOffscreen", "Deactivate");
        in->addFloat("SecondsOffscreen", 1.f);
    });
    // The camera at z=-10 looks toward z=-20, so the object at z=0 is behind it.
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(0, core::vector3df(0, 5, -10),
                                                               core::vector3df(0, 5, -20));
    camera->updateAbsolutePosition();
    camera->render();
    ASSERT_TRUE(isCulled(away->m_meshNode, camera));
    frame(); // 0.5
    frame(); // 1.0: not more than 1 yet
    EXPECT_TRUE(away->m_isActive);
    frame(); // 1.5
    // Off screen for 1.5 s passes the 1 s limit, so the object is deactivated and hidden.
    EXPECT_FALSE(away->m_isActive);
    EXPECT_FALSE(shown(away));
}

// A rule fires only when its trigger changes: met to deactivate, unmet to activate. A condition
// that stays the same does nothing, even to an object whose state was changed by something else.
TEST_F(ObjectPlayTest, TriggerRulesActOnEdgesOnly)
{
    TriggerStub& trigger = addTrigger(5);
    // The player is far away; it is here so that deactivating a held object has a hand to let go,
    // which body.releases counts.
    PlayerStub& body = addPlayer({50, 0, 0});
    auto* particles = new ParticleObject(smgr->getRootSceneNode(), smgr, 8);
    particles->drop();
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) {
        in->addString("ResetIfTriggerCondMet", "Deactivate");
        in->addInt("TriggerID", 5);
        in->addString("ResetIfTriggerCondUnmet", "Activate");
        in->addInt("TriggerUnmetID", 5);
        in->addBool("EmitParticleOnDeath", true);
        in->addInt("ParticleObjectID", 8);
        in->addFloat("ParticleLifeTime", 1.f);
    });
    frame();
    ASSERT_EQ(o->m_respawn->m_trigger, &trigger);
    ASSERT_EQ(o->m_respawn->m_unmetTrigger, &trigger);
    o->m_isGrabbed = true;

    trigger.set(true); // rising edge: the held object is let go, hidden, its particles start
    frame();
    EXPECT_FALSE(o->m_isActive);
    EXPECT_FALSE(shown(o));
    EXPECT_FALSE(collides(o));
    EXPECT_EQ(body.releases, 1);
    EXPECT_TRUE(o->m_particle->m_isEmitting);

    o->m_isGrabbed = false;
    o->m_isActive = true; // something else brought it back; a steady condition leaves it
    trigger.set(true);
    frame();
    EXPECT_TRUE(o->m_isActive);
    EXPECT_EQ(body.releases, 1);

    o->m_isActive = false;
    trigger.set(false); // falling edge activates
    frame();
    EXPECT_TRUE(o->m_isActive);
    EXPECT_TRUE(shown(o));
    EXPECT_TRUE(collides(o));
}

// While the object is held, neither the height rule nor the trigger's unmet rule moves it. Once it
// is let go, the height rule, whose condition still holds at y=-2, respawns it on the next frame.
TEST_F(ObjectPlayTest, HeldObjectsAreNeverRespawnedByTheRules)
{
    TriggerStub& trigger = addTrigger(3);
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) {
        in->addString("ResetIfHeight", "Respawn");
        in->addFloat("ResetHeight", 0.f);
        in->addString("ResetIfTriggerCondUnmet", "Respawn");
        in->addInt("TriggerUnmetID", 3);
    });
    frame();
    o->m_isGrabbed = true;
    o->m_actor->setGlobalPosition(NxVec3(0, -2, 0));
    trigger.set(true);
    frame();
    trigger.set(false); // the unmet rule's respawn ends the check: still held
    frame();
    EXPECT_NEAR(o->m_actor->getGlobalPosition().y, -2.f, 1e-4f);
    o->m_isGrabbed = false;
    frame();
    EXPECT_NEAR(o->m_actor->getGlobalPosition().y, 5.f, 1e-4f);

    // Released and fired again by the trigger: back at spawn.
    o->m_actor->setGlobalPosition(NxVec3(4, 6, 0));
    trigger.set(true);
    frame();
    trigger.set(false);
    frame();
    EXPECT_NEAR(o->m_actor->getGlobalPosition().x, 0.f, 1e-4f);
}

// An object that starts inactive is hidden, does not collide and sleeps. Moving the player 2 away,
// inside the distance of 3, activates it, shows it and wakes it.
TEST_F(ObjectPlayTest, InactiveAtStartIsHiddenUntilARuleActivatesIt)
{
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) {
        in->addBool("ActiveAtStart", false);
        in->addString("ResetIfDistFromPlayer", "Activate");
        in->addFloat("DistanceFromPlayer", 3.f);
    });
    PlayerStub& body = addPlayer({0, 5, 20});
    frame();
    EXPECT_FALSE(shown(o));
    EXPECT_FALSE(collides(o));
    EXPECT_TRUE(o->m_actor->isSleeping());
    body.setPosition(core::vector3df(0, 5, 2));
    frame();
    EXPECT_TRUE(shown(o));
    EXPECT_TRUE(collides(o));
    EXPECT_FALSE(o->m_actor->isSleeping());
}

// The parent's animator moves from x=0 to x=10 over 1000 ms, so the object's body is made
// kinematic. At 500 ms the node is near x=5, and one physics step moves the body there while
// keeping y at 5.
TEST_F(ObjectPlayTest, AnObjectUnderAnAnimatedParentDrivesAKinematicBody)
{
    scene::ISceneNode* mover = smgr->addEmptySceneNode();
    scene::ISceneNodeAnimator* fly =
        smgr->createFlyStraightAnimator(core::vector3df(0, 5, 0), core::vector3df(10, 5, 0), 1000, false);
    mover->addAnimator(fly);
    fly->drop();
    // The animated parent holds the object, so the creator's reference is dropped.
    auto* o = new PhysicsObject(mover, smgr, -1);
    o->drop();
    io::IAttributes* in = newAttributes();
    in->addVector3d("Scale", core::vector3df(1, 1, 1));
    in->addBool("Visible", true);
    in->addString("MeshFileName", folder.file("Cube.obj").c_str());
    in->addString("BoundType", "Box");
    o->deserializeAttributes(in);
    in->drop();
    ASSERT_NE(o->m_actor, nullptr);
    // Animating at time 0 places the node before the kinematic flag is checked.
    animateAll(smgr, 0);
    EXPECT_TRUE(o->m_bodyDesc->m_isKinematic);
    EXPECT_TRUE(o->m_actor->readBodyFlag(NX_BF_KINEMATIC));
    animateAll(smgr, 500);
    NxScene* scene = game.m_physicsManager->m_pScene;
    scene->simulate(1.f / 60.f);
    // The stream is flushed so the kinematic move reaches the scene before the blocking fetch.
    scene->flushStream();
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // The body went where the node went, not where gravity would take it.
    EXPECT_NEAR(o->m_actor->getGlobalPosition().x, o->getAbsolutePosition().X, 0.05f);
    EXPECT_NEAR(o->m_actor->getGlobalPosition().y, 5.f, 0.05f);
    EXPECT_GT(o->getAbsolutePosition().X, 1.f);
}

// Teleporting moves the actor when there is one. An object with BoundType None gets no actor:
// teleport leaves it alone, reset returns the node to its deserialized position, and a collision
// call returns without effect.
TEST_F(ObjectPlayTest, TeleportAndResetWithoutABody)
{
    PhysicsObject* o = makeObject({1, 2, 3});
    o->teleportToPosition(NxVec3(4, 5, 6));
    EXPECT_NEAR(o->m_actor->getGlobalPosition().x, 4.f, 1e-5f);
    auto* ghost = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
    ghost->drop();
    io::IAttributes* in = newAttributes();
    in->addVector3d("Position", core::vector3df(1, 1, 1));
    in->addVector3d("Scale", core::vector3df(1, 1, 1));
    in->addString("BoundType", "None");
    ghost->deserializeAttributes(in);
    in->drop();
    ghost->setPosition(core::vector3df(9, 9, 9));
    ghost->teleportToPosition(NxVec3(0, 0, 0)); // nothing to move
    ghost->reset();
    EXPECT_TRUE(near3(ghost->getPosition(), core::vector3df(1, 1, 1)));
    ghost->onCollision(1, 100.f); // no body: silent, no crash
}

}
