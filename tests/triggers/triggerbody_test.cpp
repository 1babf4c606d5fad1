// The trigger's physics volume over the real kit: its size and pose from the
// node, following the node, and the nodes that enter and leave it.
#include "triggers/TriggerObject.h"
#include "TriggerPhysicsFixture.h"
#include "levels/NodeTypes.h"

#include <cmath>

using namespace irr;
using core::vector3df;

namespace {

// Checks the physics volume a trigger builds from its node: a box whose half extents are half the
// node's scale, placed at the node's position and rotation. The box is built only for the collide,
// inside and outside conditions, rebuilt on each reading, and kept in step with a moving parent
// through UpdatePhysicsBody, and the physics report fills m_collidedNodes from it. make() creates
// a trigger with id 1 under the root or a given parent, drops the local reference so the parent
// holds it, and reads a block with the given pose and condition. triggerShape() returns the
// actor's first shape flagged as a trigger, or null.
class TriggerBody : public triggertest::PhysicsFixture {
protected:
    TriggerObject* make(const char* condition, vector3df position, vector3df rotation, vector3df scale,
                        scene::ISceneNode* parent = nullptr)
    {
        TriggerObject* t = new TriggerObject(parent ? parent : smgr->getRootSceneNode(), smgr, 1);
        t->drop();
        io::IAttributes* a = device->getFileSystem()->createEmptyAttributes();
        a->addString("Name", "volume");
        a->addInt("Id", 1);
        a->addVector3d("Position", position);
        a->addVector3d("Rotation", rotation);
        a->addVector3d("Scale", scale);
        a->addBool("Visible", true);
        a->addEnum("TriggerCondition", condition, eTriggerConditionNames);
        t->deserializeAttributes(a);
        a->drop();
        return t;
    }
    NxShape* triggerShape(NxActor* actor)
    {
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            if (actor->getShapes()[i]->isTrigger())
                return actor->getShapes()[i];
        return nullptr;
    }
};

TEST_F(TriggerBody, BoxIsTheNodesScaleAtItsPose)
{
    // Scale 2, 1, 4 gives half extents 1, 0.5, 2, and the actor sits at the node's position 1, 2,
    // 3.
    TriggerObject* t = make("On Player Collide", vector3df(1, 2, 3), vector3df(0, 0, 0), vector3df(2, 1, 4));
    ASSERT_NE(nullptr, t->m_actor);
    // userData points back at the node as an ISceneNode pointer.
    EXPECT_EQ(static_cast<scene::ISceneNode*>(t), t->m_actor->userData);
    NxShape* shape = triggerShape(t->m_actor);
    ASSERT_NE(nullptr, shape);
    NxVec3 half = shape->getDimensions();
    EXPECT_FLOAT_EQ(1.f, half.x);
    EXPECT_FLOAT_EQ(0.5f, half.y);
    EXPECT_FLOAT_EQ(2.f, half.z);
    NxVec3 p = t->m_actor->getGlobalPosition();
    EXPECT_NEAR(1.f, p.x, 1e-5f);
    EXPECT_NEAR(2.f, p.y, 1e-5f);
    EXPECT_NEAR(3.f, p.z, 1e-5f);
    // Every shape on the volume has soft-body collision disabled.
    for (NxU32 i = 0; i < t->m_actor->getNbShapes(); ++i)
        EXPECT_TRUE(t->m_actor->getShapes()[i]->getFlag(NX_SF_SOFTBODY_DISABLE_COLLISION));

    // Turned nodes give turned boxes.
    TriggerObject* turned = make("On Object Inside", vector3df(0, 0, 0), vector3df(0, 90, 0), vector3df(1, 1, 1));
    ASSERT_NE(nullptr, turned->m_actor);
    // A 90-degree turn about y carries the x axis onto the z axis. Only the size of z is checked,
    // so either direction passes.
    NxVec3 x = turned->m_actor->getGlobalOrientationQuat().rot(NxVec3(1, 0, 0));
    EXPECT_NEAR(0.f, x.x, 1e-3f);
    EXPECT_NEAR(1.f, std::fabs(x.z), 1e-3f);
}

TEST_F(TriggerBody, OnlyTheCollisionConditionsHaveAVolume)
{
    const struct {
        const char* condition;
        bool volume;
    } cases[] = {
        {"Immediately", false},       {"On Player Collide", true},       {"On Object Inside", true},
        {"On Object Outside", true},  {"On Object Grabbed", false},      {"On Esc Pressed", false},
        {"On Middle Mouse Pressed", false}, {"On Major Objective Complete", false},
        {"On CheckPoint Reached", false},   {"No Such Condition", false},
    };
    // Among the listed conditions only Player Collide, Object Inside and Object Outside produce an
    // actor, and the unknown name produces none.
    for (const auto& c : cases) {
        TriggerObject* t = make(c.condition, vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1));
        EXPECT_EQ(c.volume, t->m_actor != nullptr) << c.condition;
    }
    // Read again, the trigger has one volume: the one of its new reading.
    TriggerObject* again = make("On Player Collide", vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1));
    NxActor* old = again->m_actor;
    io::IAttributes* a = device->getFileSystem()->createEmptyAttributes();
    again->serializeAttributes(a);
    a->setAttribute("TriggerCondition", "Immediately");
    again->deserializeAttributes(a);
    EXPECT_EQ(nullptr, again->m_actor);
    // After switching to Immediately the trigger has no actor, and the old actor no longer points
    // at the node.
    EXPECT_EQ(nullptr, old->userData);
    a->setAttribute("TriggerCondition", "On Object Outside");
    again->deserializeAttributes(a);
    ASSERT_NE(nullptr, again->m_actor);
    // Reading again with a collision condition builds a fresh actor instead of reviving the old
    // one.
    EXPECT_NE(old, again->m_actor);
    a->drop();

    // Without physics there is no volume and nothing breaks.
    game.m_physicsManager = nullptr;
    TriggerObject* t = make("On Player Collide", vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1));
    EXPECT_EQ(nullptr, t->m_actor);
    t->UpdatePhysicsBody();
    EXPECT_TRUE(t->m_collidedNodes.empty());
    game.m_physicsManager = pm;
}

TEST_F(TriggerBody, VolumeFollowsAMovingParent)
{
    scene::ISceneNode* carrier = smgr->addEmptySceneNode();
    TriggerObject* t = make("On Player Collide", vector3df(0, 1, 0), vector3df(0, 0, 0), vector3df(1, 1, 1), carrier);
    ASSERT_NE(nullptr, t->m_actor);
    for (int i = 1; i <= 5; ++i) {
        carrier->setPosition(vector3df(float(i), 0, 0));
        carrier->setRotation(vector3df(0, 0, 0));
        // Absolute positions of the carrier and then the trigger are refreshed before
        // UpdatePhysicsBody, so the actor follows the new pose. The expected x is the carrier's i,
        // and y is the trigger's local 1.
        carrier->updateAbsolutePosition();
        t->updateAbsolutePosition();
        t->UpdatePhysicsBody();
        frame();
        NxVec3 p = t->m_actor->getGlobalPosition();
        EXPECT_NEAR(float(i), p.x, 1e-3f) << i;
        EXPECT_NEAR(1.f, p.y, 1e-3f) << i;
    }
}

TEST_F(TriggerBody, LearnsEnterAndLeaveFromThePhysicsReport)
{
    TriggerObject* t = make("On Player Collide", vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(2, 2, 2));
    ASSERT_NE(nullptr, t->m_actor);
    phystest::StandInNode body(PLAYER_OBJECT_ID);
    phystest::StandInNode outsider(PHYSICS_OBJECT_ID);
    // The body starts 0.1 below the centre of a box with half extents 1, so it is inside. The
    // outsider at x = 5 lies beyond the box, so one frame adds only the body.
    NxActor* inside = mover(NxVec3(0, -0.1f, 0), &body);
    mover(NxVec3(5, 0, 0), &outsider);
    frame();
    ASSERT_EQ(1u, t->m_collidedNodes.size());
    EXPECT_EQ(&body, *t->m_collidedNodes.begin());

    // At y = 10 the body is outside the box, and after the next frames the list is empty.
    inside->setGlobalPosition(NxVec3(0, 10, 0));
    frame();
    frame();
    EXPECT_TRUE(t->m_collidedNodes.empty());

    // A node gone from the scene no longer hears from its volume.
    NxActor* volume = t->m_actor;
    // remove() clears the volume's userData. The body is then moved back inside and frames run
    // with the node gone from the scene.
    t->remove();
    EXPECT_EQ(nullptr, volume->userData);
    inside->setGlobalPosition(NxVec3(0, -0.1f, 0));
    frame();
    frame();
}

} // namespace
