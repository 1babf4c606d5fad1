#pragma once
// Level objects in a headless game: a frame timer the test drives, a stand-in
// player, stand-in triggers whose flags the test sets, and a cube mesh.
#include "LevelFixture.h"
#include "levels/ParticleObject.h"
#include "levels/SoundObject.h"
#include "levels/TriggerEdge.h"
#include "triggers/TriggerObject.h"
#include "physics/ContactTargets.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"

#include <functional>
#include <vector>

namespace leveltest {

inline bool near3(const irr::core::vector3df& a, const irr::core::vector3df& b, float tol = 1e-4f)
{
    return a.getDistanceFrom(b) <= tol;
}

// The player as level objects see it: a position, a mode and a hand to open.
class PlayerStub : public ITideBodyNode {
public:
    explicit PlayerStub(irr::scene::ISceneManager* smgr) : ITideBodyNode(nullptr, smgr) {}
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override { return PLAYER_OBJECT_ID; }
    int getMode() override { return mode; }
    void releaseGrabbed() override
    {
        ++releases;
        if (onRelease)
            onRelease();
    }
    ISuspicionMeter* getSuspicion() override { return &meter; }

    struct Meter : ISuspicionMeter {
        ISuspicionMeter* increase(float amount) override
        {
            level += amount;
            return this;
        }
        float level = 0.f;
    } meter;
    int mode = 1;
    int releases = 0;
    std::function<void()> onRelease;
    irr::core::aabbox3df m_box;
};

// A trigger whose condition the test sets in place of the trigger's own update.
class TriggerStub : public TriggerObject {
public:
    TriggerStub(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr, irr::s32 id)
        : TriggerObject(parent, smgr, id)
    {
    }
    // One step of the trigger: the flag of the last step moves back.
    void set(bool met)
    {
        m_lastCondMet = m_condMet;
        m_condMet = met;
    }

protected:
    void onLogicStep(irr::u32) override {}
};

class LevelObjectTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        game.m_frameTimer = &timer;
        timer.m_deltaTime = 0.5f;
        timer.m_totalTime = 100.0;
        folder.write("Cube.obj", "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\n"
                                 "v -1 1 1\nf 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
                                 "f 4 7 3\nf 4 8 7\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n");
    }
    void TearDown() override
    {
        game.m_player = nullptr;
        if (player)
            player->drop();
        game.m_frameTimer = nullptr;
        LevelTest::TearDown();
    }

public:
    PlayerStub& addPlayer(irr::core::vector3df position = {0, 0, 0})
    {
        if (player)
            player->drop();
        player = new PlayerStub(smgr);
        player->setPosition(position);
        game.m_player = player;
        return *player;
    }
    TriggerStub& addTrigger(irr::s32 id)
    {
        auto* t = new TriggerStub(smgr->getRootSceneNode(), smgr, id);
        t->drop();
        return *t;
    }
    // A dynamic cube (2 wide) read from attributes; `extra` adds or overrides keys.
    PhysicsObject* makeObject(irr::core::vector3df position,
                              const std::function<void(irr::io::IAttributes*)>& extra = nullptr)
    {
        auto* o = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
        o->drop();
        irr::io::IAttributes* in = newAttributes();
        in->addString("Name", "cube");
        in->addVector3d("Position", position);
        in->addVector3d("Scale", irr::core::vector3df(1, 1, 1));
        in->addBool("Visible", true);
        in->addString("MeshFileName", folder.file("Cube.obj").c_str());
        in->addString("BoundType", "Box");
        in->addBool("IsStatic", false);
        in->addFloat("Mass", 2.f);
        if (extra)
            extra(in);
        o->deserializeAttributes(in);
        in->drop();
        return o;
    }
    // One logic step of `dt` seconds: the game's animation pass over the scene.
    void frame(float dt = 0.5f)
    {
        timer.m_deltaTime = dt;
        timer.m_totalTime += dt;
        animateAll(smgr);
    }

protected:
    Timer timer{nullptr, 0.f, L"test"};
    PlayerStub* player = nullptr;
};

}
