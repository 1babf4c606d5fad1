#pragma once
// The real physics kit without gravity, and a null device as the game's device.
#include "../physics/PhysicsTestUtil.h"
#include "TestUtil.h"

namespace triggertest {

class PhysicsFixture : public phystest::ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        device = testutil::createNullDevice();
        ASSERT_NE(nullptr, device);
        game.m_device = device;
        smgr = device->getSceneManager();
        scene()->setGravity(NxVec3(0, 0, 0));
    }
    void TearDown() override
    {
        smgr->clear();
        game.m_device = nullptr;
        device->drop();
        ManagerFixture::TearDown();
    }

    // A small dynamic box whose actor carries `node`, as a level object's or player part's does.
    NxActor* mover(const NxVec3& bottom, irr::scene::ISceneNode* node)
    {
        NxActor* a = pm->CreateBox(bottom, NxVec3(0.1f, 0.1f, 0.1f), 1.f);
        a->setGroup(ACTOR_GROUP_DYNAMIC);
        a->userData = node;
        return a;
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
};

}
