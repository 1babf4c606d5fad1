// The tutorial plays by its triggers: the welcome card, the stacked crate
// completing both challenges, the checkpoint it records, and the way out.
#include "../levels/LevelFixture.h"
#include "levels/LevelInfo.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/PhysicsManager.h"
#include "shell/InputManager.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <memory>

using namespace irr;

namespace {

u32 s_clockMs = 1000;
u32 readClock() { return s_clockMs; }

class Tutorial : public leveltest::LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        timer.reset(new Timer(nullptr, 0.f, L"test"));
        timer->m_deltaTime = 1.f / 60.f;
        game.m_frameTimer = timer.get();
        game.m_screenWidth = 1024;
        game.m_screenHeight = 768;
        input.reset(new InputManager(nullptr));
        game.m_inputManager = input.get();
        // The physics steps on the same hand-driven clock as the scene.
        PhysicsManager::s_realTime = &readClock;
    }
    void TearDown() override
    {
        LevelTest::TearDown();
        PhysicsManager::s_realTime = nullptr;
        game.m_inputManager = nullptr;
        game.m_frameTimer = nullptr;
    }
    TriggerObject* triggerById(s32 id)
    {
        return dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
    }
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            s_clockMs += 17;
            game.m_physicsManager->UpdatePhysX();
            animateAll(smgr, timeMs += 17);
        }
    }

    std::unique_ptr<Timer> timer;
    std::unique_ptr<InputManager> input;
    u32 timeMs = 1000;
};

TEST_F(Tutorial, StackingTheCrateCompletesTheChallengesAndOpensTheWayOut)
{
    game.m_levelManager->loadLevel("content/levels/L0Tutorial.irr");
    ASSERT_NE(nullptr, game.m_levelManager->m_levelInfo);
    TriggerObject* welcome = triggerById(100);
    TriggerObject* stacked = triggerById(104);
    TriggerObject* quietly = triggerById(105);
    TriggerObject* door = triggerById(108);
    ASSERT_TRUE(welcome && stacked && quietly && door);
    EXPECT_EQ(1, quietly->getChallenge()); // "Quietly" is the level's objective 1
    ASSERT_EQ(TRIGGER_END_END_LEVEL, door->m_eventInfo->m_kind);

    step(4 + 61); // the welcome card waits a second
    EXPECT_TRUE(welcome->m_popupShown);
    EXPECT_FALSE(stacked->isChallengeComplete());
    EXPECT_FALSE(game.m_levelManager->hasCheckPoint(0));

    // The lone crate goes on top of the stack.
    PhysicsObject* crate = dynamic_cast<PhysicsObject*>(SceneTreeIterator::FindByName("Crate alone", true));
    ASSERT_NE(nullptr, crate);
    crate->teleportToPosition(NxVec3(-6.f, 5.1f, 4.f));
    step(3);
    EXPECT_TRUE(stacked->isChallengeComplete());
    EXPECT_TRUE(quietly->isChallengeComplete());
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(0));
    step(2);
    EXPECT_TRUE(triggerById(107)->m_popupShown); // the "well done" card
    EXPECT_TRUE(door->m_startMet);               // the door now answers the player
}

} // namespace
