#pragma once
// Triggers stepped through the scene animation with a hand-set frame time, a
// player that records what the events ask of it, and the managers the events use.
#include "TriggerFixture.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "physics/ITideBodyNode.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerInfo.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace triggertest {

// The player as the events see it: a real meter, and a log of the calls.
class RecordingPlayer : public ITideBodyNode {
public:
    explicit RecordingPlayer(irr::scene::ISceneManager* smgr) : ITideBodyNode(nullptr, smgr, -1) {}
    ~RecordingPlayer() override { delete meter; }
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override { return PLAYER_OBJECT_ID; }
    ISuspicionMeter* getSuspicion() override { return meter; }
    void destabilizeBody() override { calls.push_back("destabilize"); }
    void fall(const irr::core::vector3df& d) override
    {
        calls.push_back("fall");
        fallDirection = d;
    }
    void canSwitchIntoFeetMode(bool a) override { calls.push_back(std::string("feet ") + (a ? "on" : "off")); }
    void canSwitchIntoArmsMode(bool a) override { calls.push_back(std::string("arms ") + (a ? "on" : "off")); }
    void canPlayerWalk(bool a) override { calls.push_back(std::string("walk ") + (a ? "on" : "off")); }
    void canPlayerGrab(bool a) override { calls.push_back(std::string("grab ") + (a ? "on" : "off")); }
    void forceFeetMode() override { calls.push_back("force feet"); }
    void forceArmsMode() override { calls.push_back("force arms"); }
    void forceArmRelease() override { calls.push_back("release"); }

    Suspicion* meter = new Suspicion();
    std::vector<std::string> calls;
    irr::core::vector3df fallDirection;
    irr::core::aabbox3df box;
};

class EventFixture : public TriggerFixture {
protected:
    void SetUp() override
    {
        TriggerFixture::SetUp();
        timer.reset(new Timer(nullptr, 0.f, L"test"));
        timer->m_deltaTime = 1.f / 60.f;
        game.m_frameTimer = timer.get();
        game.m_screenWidth = 1024;
        game.m_screenHeight = 768;
        objectives.reset(new ObjectiveManager());
        game.m_objectiveManager = objectives.get();
        levels.reset(new LevelManager());
        game.m_levelManager = levels.get();
        player = new RecordingPlayer(smgr);
        game.m_player = player;
    }
    void TearDown() override
    {
        game.m_player = nullptr;
        player->drop();
        game.m_levelManager = nullptr;
        game.m_objectiveManager = nullptr;
        game.m_frameTimer = nullptr;
        game.m_restartRequested = false;
        TriggerFixture::TearDown();
        levels.reset();
        objectives.reset();
    }
    // A trigger under `parent` (the root by default) read from the base block plus `keys`
    // (name, value) written as strings: the engine reads them by their text.
    TriggerObject* make(irr::s32 id, const std::vector<std::pair<std::string, std::string>>& keys,
                        irr::scene::ISceneNode* parent = nullptr,
                        const std::function<void(irr::io::IAttributes*)>& more = {})
    {
        TriggerObject* t = new TriggerObject(parent ? parent : smgr->getRootSceneNode(), smgr, id);
        t->drop();
        irr::io::IAttributes* a = baseBlock(id);
        for (const auto& k : keys)
            a->addString(k.first.c_str(), k.second.c_str());
        if (more)
            more(a);
        t->deserializeAttributes(a);
        return t;
    }
    // One logic step of the whole scene.
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            timeMs += 17;
            animateAll(smgr, timeMs);
        }
    }
    void setDelta(float seconds) { timer->m_deltaTime = seconds; }

    std::unique_ptr<Timer> timer;
    std::unique_ptr<ObjectiveManager> objectives;
    std::unique_ptr<LevelManager> levels;
    RecordingPlayer* player = nullptr;
    irr::u32 timeMs = 1000;
};

}
