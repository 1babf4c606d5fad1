#pragma once
// A headless game that plays a real level: the level manager loads it with
// its player body, and each step runs the scene's animation (triggers, objects,
// the player) and one physics step on a hand-driven clock. Objects are moved
// the way a hand moves them: pushed through the physics scene, step by step.
#include "LevelFixture.h"
#include "levels/SceneTreeIterator.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "shell/InputManager.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <memory>
#include <string>

namespace leveltest {

class LevelPlayTest : public LevelTest {
protected:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        timer.reset(new Timer(nullptr, 0.f, L"test"));
        timer->m_deltaTime = Dt;
        game.m_frameTimer = timer.get();
        game.m_screenWidth = 1024;
        game.m_screenHeight = 768;
        input.reset(new InputManager(nullptr));
        game.m_inputManager = input.get();
        // The physics steps on the same hand-driven clock as the scene.
        s_clockMs() = 1000;
        PhysicsManager::s_realTime = &readClock;
    }
    void TearDown() override
    {
        LevelTest::TearDown();
        PhysicsManager::s_realTime = nullptr;
        game.m_inputManager = nullptr;
        game.m_frameTimer = nullptr;
    }

    // Loads a level the way a level change does; false when it did not load.
    bool play(const char* level)
    {
        game.m_levelManager->loadLevel(level);
        return game.m_levelManager->m_levelInfo && game.m_levelManager->m_currentLevel.equals_ignore_case(level);
    }
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            s_clockMs() += 17;
            game.m_physicsManager->UpdatePhysX();
            animateAll(smgr, timeMs += 17);
        }
    }

    TriggerObject* trigger(irr::s32 id)
    {
        return dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
    }
    PhysicsObject* object(const char* name)
    {
        return dynamic_cast<PhysicsObject*>(SceneTreeIterator::FindByName(name, true));
    }
    float suspicion()
    {
        Suspicion* s = Suspicion::ofPlayer();
        return s ? s->m_level : -1.f;
    }
    bool challengeDone(irr::s32 triggerId)
    {
        TriggerObject* t = trigger(triggerId);
        return t && t->isChallengeComplete();
    }

    // Carries an object as a hand would: up to `height` above its start, across
    // at that height and down onto `to`, pushed by its velocity every step, then
    // let go. True when its body ended within half a unit of `to`.
    bool carry(PhysicsObject* o, const irr::core::vector3df& to, float height = 3.f)
    {
        if (!o || !o->m_actor)
            return false;
        const NxVec3 start = o->m_actor->getGlobalPosition();
        const float top = std::max(start.y, to.Y) + height;
        const NxVec3 path[] = {NxVec3(start.x, top, start.z), NxVec3(to.X, top, to.Z), NxVec3(to.X, to.Y, to.Z)};
        for (const NxVec3& target : path)
            for (int i = 0; i < 240; ++i) {
                NxVec3 d = target - o->m_actor->getGlobalPosition();
                if (d.magnitude() < 0.05f)
                    break;
                const float speed = std::min(6.f, d.magnitude() / Dt * 0.25f);
                d.normalize();
                o->m_actor->setLinearVelocity(d * speed);
                o->m_actor->setAngularVelocity(NxVec3(0, 0, 0));
                step();
            }
        o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        step(30);
        return (o->m_actor->getGlobalPosition() - NxVec3(to.X, to.Y, to.Z)).magnitude() < 0.5f;
    }

    std::unique_ptr<Timer> timer;
    std::unique_ptr<InputManager> input;
    irr::u32 timeMs = 1000;

private:
    static irr::u32& s_clockMs()
    {
        static irr::u32 ms = 1000;
        return ms;
    }
    static irr::u32 readClock() { return s_clockMs(); }
};

}
