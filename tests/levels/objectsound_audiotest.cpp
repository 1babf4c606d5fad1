// Level objects over the game's own event project: collision sounds of physics
// objects and sound objects started on load and on trigger edges.
#include "LevelObjectFixture.h"
#include "physics/CollisionReport.h"
#include "shell/SoundManager.h"
#include "shell/audio/EventSystem.h"

#include <AL/al.h>
#include <unistd.h>

using namespace irr;
using namespace leveltest;

namespace {

// Collision event path for the physics-object tests; its Material and Velocity parameters are read
// back after each knock.
const char* const kCollision = "Tidesound/objects/collision";
// Second event path, used where a sound must start on load or stay idle until a trigger or knock
// starts it.
const char* const kClock = "Tidesound/levels/tutorial/clock";

// Adds a live sound manager and a log catcher to the level fixture, plus helpers that read an
// event's parameters, its state and the OpenAL source its first voice plays through.
class ObjectSoundTest : public LevelObjectTest {
protected:
    void SetUp() override
    {
        LevelObjectTest::SetUp();
        // The catcher is attached before the sound manager and before any level object exists, so
        // errors logged while events load are captured.
        log.reset(new testutil::LogCatcher(device));
        game.m_soundManager = new SoundManager(false);
        // Every test stops here if audio did not come up, instead of failing later on null events.
        ASSERT_FALSE(game.m_soundManager->m_disabled);
    }
    void TearDown() override
    {
        // Level nodes stop their events while the sound manager still exists.
        smgr->clear();
        // The manager is deleted only after the scene is cleared, and the pointer is reset so the
        // base teardown finds no manager.
        delete game.m_soundManager;
        game.m_soundManager = nullptr;
        // The catcher is released before the base teardown, while the device it was built with
        // still exists.
        log.reset();
        LevelObjectTest::TearDown();
    }
    // Returns -1 when the event has no such parameter, so a missing parameter fails the float
    // comparisons instead of reading as zero.
    static float parameter(tideaudio::Event* e, const char* name)
    {
        tideaudio::EventParameter* p = nullptr;
        e->getParameter(name, &p);
        float v = -1.f;
        if (p)
            p->getValue(&v);
        return v;
    }
    static int state(tideaudio::Event* e)
    {
        // Stays 0 if getState does not write it.
        int s = 0;
        e->getState(&s);
        return s;
    }
    // Reads the buffer bound to the first voice's source; 0 when the event has no voice, so two
    // collisions can be compared by the sample each bound.
    static ALint buffer(tideaudio::Event* e)
    {
        ALint b = 0;
        if (e->voiceCount() > 0)
            alGetSourcei(e->voiceSource(0), AL_BUFFER, &b);
        return b;
    }
    // Reads the first voice's position without checking the voice count, so callers use it only on
    // playing events.
    static core::vector3df sourcePosition(tideaudio::Event* e)
    {
        ALfloat v[3] = {0, 0, 0};
        alGetSourcefv(e->voiceSource(0), AL_POSITION, v);
        // z is negated to match the scene's handedness: a source read as (2,1,-3) compares equal
        // to a node at (2,1,3).
        return core::vector3df(v[0], v[1], -v[2]);
    }
    // Builds a sound object the way a level file would: base position, unit scale and visibility,
    // then the caller's keys, then one deserialize call.
    SoundObject* makeSound(const std::function<void(io::IAttributes*)>& fill, core::vector3df at = {0, 0, 0})
    {
        auto* s = new SoundObject(smgr->getRootSceneNode(), smgr, -1);
        // After the drop the scene graph is the only owner, so the object lives until it is
        // removed or the scene is cleared in TearDown.
        s->drop();
        io::IAttributes* in = newAttributes();
        in->addVector3d("Position", at);
        in->addVector3d("Scale", core::vector3df(1, 1, 1));
        in->addBool("Visible", true);
        fill(in);
        s->deserializeAttributes(in);
        in->drop();
        return s;
    }
    std::unique_ptr<testutil::LogCatcher> log;
};

TEST_F(ObjectSoundTest, CollisionSoundsNeedSpeedAndCarryMaterialAndVelocity)
{
    // Dropped five units up so the body starts clear of anything it could touch.
    PhysicsObject* o = makeObject({0, 5, 0}, [](io::IAttributes* in) { in->addString("SoundColEvent", kCollision); });
    ASSERT_NE(o->m_collisionSoundEvent, nullptr);
    const struct {
        int material;
        float given;     // squared speed handed in (0: the body's own)
        float ownSpeed;  // the body's speed
        bool plays;
        float velocity;
    } cases[] = {
        {3, 0.f, 1.f, false, 0.f},     // squared speed 1: silent
        {3, 0.f, 1.01f, true, 1.0201f},
        {0, 4.f, 0.f, true, 4.f},      // the given speed wins over the body's
        {6, 0.5f, 0.f, false, 0.f},
    };
    // Each case stops the previous event first, so a silent case cannot pass or fail on a sound
    // left playing by the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        // With 0 handed in, the body's own speed counts: 1 squared is 1 and stays silent, while
        // 1.01 squared is 1.0201 and plays.
        o->m_actor->setLinearVelocity(NxVec3(c.ownSpeed, 0, 0));
        tideaudio::Event* before = o->m_collisionSoundEvent;
        if (before)
            before->stop(true);
        // Material index and squared speed; material 6 with 0.5 stays under the threshold of 1, so
        // that case is silent.
        o->onCollision(c.material, c.given);
        tideaudio::Event* e = o->m_collisionSoundEvent;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(state(e) == tideaudio::EVENT_STATE_PLAYING, c.plays);
        if (c.plays) {
            EXPECT_FLOAT_EQ(parameter(e, "Material"), float(c.material));
            EXPECT_NEAR(parameter(e, "Velocity"), c.velocity, 1e-4f);
            // The sound is placed at the object's world position.
            EXPECT_TRUE(near3(sourcePosition(e), o->getAbsolutePosition(), 1e-3f));
        }
    }
    // The material picks the sample: soft and glass sound different.
    o->onCollision(0, 9.f);
    // A squared speed of 9 is well over the threshold, so both calls play and bind a sample.
    const ALint soft = buffer(o->m_collisionSoundEvent);
    o->onCollision(6, 9.f);
    const ALint glass = buffer(o->m_collisionSoundEvent);
    EXPECT_NE(soft, 0);
    EXPECT_NE(glass, 0);
    EXPECT_NE(soft, glass);

    // An unknown event path: logged, and the object stays silent.
    PhysicsObject* mute = makeObject({3, 5, 0}, [](io::IAttributes* in) { in->addString("SoundColEvent", "Tidesound/none"); });
    // An unknown path leaves the event null rather than holding a dead instance.
    EXPECT_EQ(mute->m_collisionSoundEvent, nullptr);
    EXPECT_TRUE(log->contains("FMOD ERROR: "));
    // A knock with no event must simply do nothing.
    mute->onCollision(1, 50.f);
}

TEST_F(ObjectSoundTest, WhenTwoObjectsMeetTheHeavierSoundsWithTheOthersMaterial)
{
    // Returns a filler that sets the collision event, the sound material name and the mass, which
    // decides which of the two objects sounds.
    auto withSound = [](const char* material, float mass) {
        return [=](io::IAttributes* in) {
            in->addString("SoundColEvent", kCollision);
            in->addString("SoundMaterial", material);
            in->setAttribute("Mass", mass);
        };
    };
    PhysicsObject* light = makeObject({0, 5, 0}, withSound("Glass", 2.f));
    PhysicsObject* heavy = makeObject({3, 5, 0}, withSound("Wood", 5.f));
    // Both actor orders are tried, so the heavier body sounds whichever slot of the pair it is in.
    for (bool lightFirst : {true, false}) {
        SCOPED_TRACE(lightFirst);
        light->m_actor->setLinearVelocity(NxVec3(3, 0, 0));
        heavy->m_actor->setLinearVelocity(NxVec3(-3, 0, 0));
        tideaudio::Event* lightBefore = light->m_collisionSoundEvent;
        NxContactPair pair;
        pair.actors[0] = lightFirst ? light->m_actor : heavy->m_actor;
        pair.actors[1] = lightFirst ? heavy->m_actor : light->m_actor;
        // The report is driven directly with a start-touch flag instead of stepping the
        // simulation, so the result depends only on the pair.
        CollisionReport().onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
        EXPECT_EQ(light->m_collisionSoundEvent, lightBefore); // the light one stays quiet
        tideaudio::Event* e = heavy->m_collisionSoundEvent;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(state(e), tideaudio::EVENT_STATE_PLAYING);
        EXPECT_FLOAT_EQ(parameter(e, "Material"), 6.f); // glass
        // Each body moves at 3, and the parameter reads 9, the square of that speed.
        EXPECT_NEAR(parameter(e, "Velocity"), 9.f, 1e-3f);
        // Stopped so the second pass sees a fresh start.
        e->stop(true);
    }
}

TEST_F(ObjectSoundTest, OnStartPlaysOnceAtTheFirstStepWithItsVolumeAndFollowsTheNode)
{
    SoundObject* s = makeSound([](io::IAttributes* in) {
        in->addString("EventName", kClock);
        in->addFloat("Volume", 50.f);
        in->addBool("Looping", true);
        in->addString("SoundTrigger", "On Start");
        in->addInt("TriggerID", 9); // not read for "On Start"
    }, {2, 1, 3});
    EXPECT_EQ(s->m_triggerId, -1);
    EXPECT_EQ(s->m_event, nullptr); // reading does not touch the audio kit
    // The first frame creates the event and starts it.
    frame();
    ASSERT_NE(s->m_event, nullptr);
    EXPECT_EQ(state(s->m_event), tideaudio::EVENT_STATE_PLAYING);
    float volume = 0.f;
    s->m_event->getVolume(&volume);
    // Volume in the file is a percentage: 50 reads back as 0.5.
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_TRUE(near3(sourcePosition(s->m_event), core::vector3df(2, 1, 3), 1e-3f));
    s->setPosition(core::vector3df(-4, 0, 6));
    frame(); // placed before the node's own update: one step behind
    frame();
    EXPECT_TRUE(near3(sourcePosition(s->m_event), core::vector3df(-4, 0, 6), 1e-3f));

    // Destroying the node stops its event over the fade-out.
    tideaudio::Event* e = s->m_event;
    // Removing the node releases it; its event fades out instead of cutting off.
    s->remove();
    // Waits at most 30 × 20 ms = 0.6 s, updating the manager each round so the fade can advance,
    // and leaves early once the event stops playing.
    for (int i = 0; i < 30 && state(e) == tideaudio::EVENT_STATE_PLAYING; ++i) {
        usleep(20000);
        game.m_soundManager->update();
    }
    EXPECT_NE(state(e), tideaudio::EVENT_STATE_PLAYING);
}

TEST_F(ObjectSoundTest, TriggerEdgesStartAFreshInstanceAndStopIt)
{
    // Both triggers carry id 6, so the sound objects must choose between two matches.
    TriggerStub& trigger = addTrigger(6);
    addTrigger(6); // a later match in walk order wins
    // The cast relies on the second trigger being the root's last child at this point, before any
    // sound object is added.
    TriggerStub& last = *static_cast<TriggerStub*>(*smgr->getRootSceneNode()->getChildren().getLast());
    auto make = [&](const char* when) {
        return makeSound([&](io::IAttributes* in) {
            in->addString("EventName", kCollision); // eight instances: each start gets the next
            in->addString("SoundTrigger", when);
            in->addInt("TriggerID", 6);
            // Without 3D placement no source position is checked here.
            in->addBool("Use3D", false);
        });
    };
    SoundObject* met = make("On Trigger Condition");
    SoundObject* unmet = make("On Trigger Condition Unmet");
    // The first frame does the trigger lookup and creates both events without starting them.
    frame();
    ASSERT_EQ(met->m_trigger, &last);
    (void)trigger;
    ASSERT_NE(met->m_event, nullptr);
    EXPECT_NE(state(met->m_event), tideaudio::EVENT_STATE_PLAYING);
    EXPECT_NE(state(unmet->m_event), tideaudio::EVENT_STATE_PLAYING); // silent at the start

    tideaudio::Event* first = met->m_event;
    // A false-to-true edge starts a new instance instead of restarting the old one.
    last.set(true);
    frame();
    EXPECT_NE(met->m_event, first);
    EXPECT_EQ(state(met->m_event), tideaudio::EVENT_STATE_PLAYING);
    tideaudio::Event* started = met->m_event;
    // True again is no edge.
    last.set(true);
    frame();
    EXPECT_EQ(met->m_event, started); // no edge, no new start
    // A true-to-false edge starts the unmet object's sound.
    last.set(false);
    frame();
    EXPECT_EQ(state(unmet->m_event), tideaudio::EVENT_STATE_PLAYING);
    // A second rising edge takes yet another instance.
    last.set(true);
    frame();
    EXPECT_NE(met->m_event, started);
    // Neither object recorded a failure across these starts.
    EXPECT_FALSE(met->m_failed);
    EXPECT_FALSE(unmet->m_failed);
}

TEST_F(ObjectSoundTest, ASoundUnderAnObjectPlaysOnItsAudibleKnocks)
{
    // The drum has no collision event of its own.
    PhysicsObject* drum = makeObject({0, 5, 0}, [](io::IAttributes*) {});
    auto place = [&](const char* event, const char* trigger) {
        SoundObject* s = makeSound([&](io::IAttributes* in) {
            in->addString("EventName", event);
            in->addString("SoundTrigger", trigger);
        });
        // Made under the root, then moved under the drum; the position is set afterwards, so it is
        // one unit above the drum.
        drum->addChild(s);
        s->setPosition(core::vector3df(0, 1, 0));
        return s;
    };
    SoundObject* beat = place(kCollision, "On Parent Collision");
    SoundObject* onStart = place(kClock, "On Start");
    frame();
    ASSERT_NE(beat->m_event, nullptr);
    EXPECT_NE(state(beat->m_event), tideaudio::EVENT_STATE_PLAYING) << "silent until knocked";
    // The On Start sound is stopped here, so the later check shows a knock does not restart it.
    onStart->m_event->stop(true);
    tideaudio::Event* first = beat->m_event;

    drum->onCollision(1, 0.5f); // too soft to hear
    EXPECT_EQ(beat->m_event, first);
    EXPECT_NE(state(beat->m_event), tideaudio::EVENT_STATE_PLAYING);

    drum->onCollision(1, 4.f); // the drum has no sound of its own; its beat plays
    EXPECT_EQ(drum->m_collisionSoundEvent, nullptr);
    ASSERT_NE(beat->m_event, nullptr);
    EXPECT_EQ(state(beat->m_event), tideaudio::EVENT_STATE_PLAYING);
    // The beat's source sits at the beat's own world position, one unit above the drum, not at the
    // drum.
    EXPECT_TRUE(near3(sourcePosition(beat->m_event), beat->getAbsolutePosition(), 1e-3f));
    EXPECT_NE(state(onStart->m_event), tideaudio::EVENT_STATE_PLAYING) << "only the knock's own sounds start";

    tideaudio::Event* played = beat->m_event;
    drum->onCollision(1, 9.f);
    EXPECT_NE(beat->m_event, played) << "each knock a fresh instance";
}

TEST_F(ObjectSoundTest, UnknownEventsAndMissingTriggersStaySilent)
{
    SoundObject* unknown = makeSound([](io::IAttributes* in) { in->addString("EventName", "Tidesound/nothing"); });
    SoundObject* orphan = makeSound([](io::IAttributes* in) {
        in->addString("EventName", kClock);
        in->addString("SoundTrigger", "On Trigger Condition");
        // No trigger with id 77 exists, so the lookup finds nothing.
        in->addInt("TriggerID", 77);
    });
    // Not under a physics object: nothing ever knocks its parent.
    SoundObject* onParent = makeSound([](io::IAttributes* in) {
        in->addString("EventName", kClock);
        in->addString("SoundTrigger", "On Parent Collision");
    });
    // Two frames: the first does lookups and creation, the second shows nothing starts later.
    frame();
    frame();
    EXPECT_EQ(unknown->m_event, nullptr);
    EXPECT_TRUE(log->contains("FMOD ERROR: "));
    EXPECT_EQ(orphan->m_trigger, nullptr);
    ASSERT_NE(orphan->m_event, nullptr);
    // Without a trigger the event is still created, just never started.
    EXPECT_NE(state(orphan->m_event), tideaudio::EVENT_STATE_PLAYING);
    ASSERT_NE(onParent->m_event, nullptr);
    EXPECT_NE(state(onParent->m_event), tideaudio::EVENT_STATE_PLAYING);

    // Attributes written and read back.
    io::IAttributes* out = newAttributes();
    orphan->serializeAttributes(out);
    EXPECT_STREQ(out->getAttributeAsString("SoundTrigger").c_str(), "On Trigger Condition");
    EXPECT_EQ(out->getAttributeAsInt("TriggerID"), 77);
    // Volume was never given, yet it is written as 100.
    EXPECT_FLOAT_EQ(out->getAttributeAsFloat("Volume"), 100.f);
    out->drop();
}

}
