#pragma once
// A headless game that plays a real level: the level manager loads it with
// its player body, and each step runs the scene's animation (triggers, objects,
// the player) and one physics step on a hand-driven clock; the moves are
// LevelMoves'.
#include "LevelFixture.h"
#include "LevelMoves.h"
#include "levels/SceneTreeIterator.h"
#include "physics/PhysicsManager.h"
#include "physics/TideArms.h"
#include "physics/TideLegs.h"
#include "physics/TideBody.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace leveltest {

class LevelPlayTest : public LevelTest, public LevelMoves {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        // The game folder is the player's: a level that saves on entering
        // writes to the test's own folder, not over the player's save.
        game.m_levelManager->m_saveFilePath = folder.file("TidelinSave.irr").c_str();
        timer.reset(new Timer(nullptr, 0.f, L"test"));
        timer->m_deltaTime = Dt;
        // Some time has passed since the program started, as it has when a level is played.
        timer->m_totalTime = 10.0;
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
    void advance() override
    {
        // Input is read at the start of a step and collected again after it, as in the game.
        input->m_mouseKeyboard->endEventProcess();
        s_clockMs() += 17;
        timer->m_totalTime += Dt;
        game.m_physicsManager->UpdatePhysX();
        animateAll(smgr, timeMs += 17);
        input->m_mouseKeyboard->startEventProcess();
    }

    // `o` taken away (held high over the room for a moment, out of every zone
    // near the floor), let go at rest at `at`, and a second to fall or settle.
    void letGoAt(PhysicsObject* o, const NxVec3& at)
    {
        for (int i = 0; i < 10; ++i) {
            o->m_actor->setGlobalPosition(NxVec3(at.x, 40.f, at.z));
            o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
            step();
        }
        o->m_actor->setGlobalPosition(at);
        o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        step(60);
    }
    // The same in the room started over (the welcome card's second waited out).
    PhysicsObject* letGoInTheRoomAfresh(const char* name, const NxVec3& at)
    {
        game.m_levelManager->restartLevel(true);
        step(75);
        PhysicsObject* o = object(name);
        if (!o || !o->m_actor)
            return nullptr;
        letGoAt(o, at);
        return o;
    }

    TriggerObject* trigger(irr::s32 id)
    {
        return dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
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
