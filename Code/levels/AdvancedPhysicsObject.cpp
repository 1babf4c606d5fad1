/*
 * Extends the physics object with two behaviours chosen by m_advancedType and read from the level
 * file. A door gets a kinematic box beside its hinged edge once its attributes are read, and a
 * revolute joint about the world's vertical axis links that box to the door's body. A breakable is
 * checked every logic step. When its body moves faster than kBreakingSpeed, or the debug key is
 * down, its own body stops colliding and sleeps, its mesh node hides, and each mesh buffer becomes
 * a separate node with its own convex body. From then on each step copies every piece body's pose
 * to its node, with m_pieceNodes and m_pieceActors kept index-aligned.
 */
#include "levels/AdvancedPhysicsObject.h"
#include "triggers/TriggerAttributes.h"
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "physics/Joints.h"
#include "physics/PhysicsManager.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/InputManager.h"

#include <cmath>

using namespace irr;

// Null-terminated and indexed by eAdvPhysicsType, so "Door" is 0 and "Breakable" is 1; these are
// the names the AdvancedType attribute is written and read by.
const c8* const AdvPhysicsTypeNames[] = {"Door", "Breakable", 0};

namespace {
// A mesh with more buffers than this breaks into only this many pieces.
const u32 kMaxPieces = 10;
const f32 kBreakingSpeed = 50.f;
const unsigned char kBreakKey = 0x50; // P

// Turns a vector in the body's frame into world axes through the orientation's rotation matrix;
// used to place the hinge box and joint anchor beside a rotated door.
NxVec3 rotate(const NxQuat& q, const NxVec3& v) { return NxMat33(q) * v; }
}

AdvancedPhysicsObject::AdvancedPhysicsObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : PhysicsObject(parent, manager, id)
{
}

// The pieces' nodes belong to the scene and their bodies to the physics scene,
// which both go with the level.
AdvancedPhysicsObject::~AdvancedPhysicsObject() = default;

scene::ESCENE_NODE_TYPE AdvancedPhysicsObject::getType() const { return ADVANCED_PHYSICS_OBJECT_ID; }

void AdvancedPhysicsObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    PhysicsObject::serializeAttributes(out, options);
    triggerattr::writeEnum(out, "AdvancedType", m_advancedType, AdvPhysicsTypeNames);
    if (m_advancedType == ADV_DOOR) {
        out->addBool("DoorOpensLeft", m_doorOpensLeft);
        out->addBool("DoorOpensBothWays", m_doorOpensBothWays);
        // DoorOpensIn is written only for a one-way door, because createDoor ignores it when the
        // door opens both ways.
        if (!m_doorOpensBothWays)
            out->addBool("DoorOpensIn", m_doorOpensIn);
    } else if (m_advancedType == ADV_BREAKABLE) {
        out->addBool("BreakOnPlayerTouchOnly", m_breakOnPlayerTouchOnly);
        out->addFloat("MinimumVelocityToBreak", m_minimumVelocityToBreak);
    }
}

void AdvancedPhysicsObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    PhysicsObject::deserializeAttributes(in, options);
    // Each key keeps the current value when absent, and the door and breakable keys are read
    // whatever the type, so a partial attribute set changes only what it names.
    if (in->existsAttribute("AdvancedType"))
        m_advancedType = levelmath::enumFromAttribute(in, "AdvancedType", AdvPhysicsTypeNames);
    auto readBool = [in](const char* key, bool& v) {
        if (in->existsAttribute(key))
            v = in->getAttributeAsBool(key);
    };
    readBool("DoorOpensLeft", m_doorOpensLeft);
    readBool("DoorOpensBothWays", m_doorOpensBothWays);
    readBool("DoorOpensIn", m_doorOpensIn);
    readBool("BreakOnPlayerTouchOnly", m_breakOnPlayerTouchOnly);
    if (in->existsAttribute("MinimumVelocityToBreak"))
        m_minimumVelocityToBreak = in->getAttributeAsFloat("MinimumVelocityToBreak");
    // Runs after the base read so that the body and mesh node exist; createDoor returns without a
    // hinge if either is missing.
    if (m_advancedType == ADV_DOOR)
        createDoor();
}

void AdvancedPhysicsObject::setColBodyProperties(NxActor* actor)
{
    setBodyGroups(actor, COLLISION_GROUP_DYNAMIC_ADVANCED);
}

void AdvancedPhysicsObject::createDoor()
{
    PhysicsManager* physics = game.m_physicsManager;
    if (!m_actor || !m_meshNode || !physics)
        return;
    m_meshNode->updateAbsolutePosition();
    const core::aabbox3df box = m_meshNode->getBoundingBox();
    const core::vector3df absScale = m_meshNode->getAbsoluteTransformation().getScale();
    const core::vector3df relScale = m_meshNode->getScale();
    const core::vector3df extent = box.getExtent();
    // Door size in world units is the unscaled box extent times the node's absolute and relative
    // scales, sign dropped: a 1 by 2 by 0.1 box at absolute scale 2 and relative scale 1 gives
    // w=2, h=4, d=0.2.
    const f32 w = extent.X * std::fabs(absScale.X * relScale.X);
    const f32 h = extent.Y * std::fabs(absScale.Y * relScale.Y);
    const f32 d = extent.Z * std::fabs(absScale.Z * relScale.Z);
    const core::vector3df p = getAbsolutePosition();
    const NxQuat q = m_actor->getGlobalOrientationQuat();

    // The hinge box stands beside the hinged edge over the door's height.
    const f32 side = m_doorOpensLeft ? -1.f : 1.f;
    // The hinge box's centre sits w/2+0.25 from the door's centre along its local x, on the side
    // set by m_doorOpensLeft, and h/2 below its position; with w=2, unrotated and opening right,
    // that is 1.25 along x, so the box's 0.25 half-width ends at the door's edge.
    const NxVec3 c = rotate(q, NxVec3(side * (w / 2.f + 0.25f), 0, 0));
    NxActor* hinge = physics->CreateBox(NxVec3(p.X + c.x, p.Y - h / 2.f, p.Z + c.z), NxVec3(0.25f, h / 2.f, d / 2.f),
                                        10.f);
    if (!hinge)
        return;
    // Kinematic, so forces from the swinging door do not move it; it takes the door's orientation
    // so its faces line up with the door.
    hinge->raiseBodyFlag(NX_BF_KINEMATIC);
    hinge->setGlobalOrientationQuat(q);

    // A one-way door hinges on the face it opens away from; a two-way one on its centre line.
    const f32 z = m_doorOpensBothWays ? 0.f : (m_doorOpensIn ? -d / 2.f : d / 2.f);
    const NxVec3 a = rotate(q, NxVec3(side * 0.25f, 0, z));
    const NxVec3 hp = hinge->getGlobalPosition();
    // Stepping 0.25 back from the box centre toward the door lands the anchor on the door's edge,
    // offset by z across its depth; its height is hp.y + h/2, which is the door's own height when
    // the box stands where it was placed.
    const NxVec3 anchor(hp.x - a.x, hp.y + h / 2.f, hp.z - a.z);
    // The joint axis is world up whatever the door's tilt.
    CreateRevoluteJoint(hinge, m_actor, anchor, NxVec3(0, 1, 0), !m_doorOpensBothWays);
}

void AdvancedPhysicsObject::onLogicStep(u32 timeMs)
{
    PhysicsObject::onLogicStep(timeMs);

    // Broken once: the pieces are on their own from then on.
    if (m_actor && m_pieceNodes.empty()) {
        const bool keyDown = game.m_inputManager && game.m_inputManager->onDebugKeyDown(kBreakKey);
        // The speed test uses the fixed kBreakingSpeed, while the debug key breaks a breakable
        // even at rest.
        if ((keyDown || m_actor->getLinearVelocity().magnitude() > kBreakingSpeed) && m_advancedType == ADV_BREAKABLE) {
            scene::IAnimatedMesh* mesh = nullptr;
            // A collision mesh file is preferred, so the pieces are cut from the collision
            // geometry; the visual mesh is the fallback.
            if (!m_colMeshFileName.empty())
                mesh = SceneManager->getMesh(m_colMeshFileName.c_str());
            else if (m_meshNode)
                mesh = m_meshNode->getMesh();
            if (mesh) {
                updatePhysicsObject();
                // The whole's body stays where it is but stops colliding and sleeps, so only the
                // pieces take part in the simulation from here on.
                m_actor->raiseActorFlag(NX_AF_DISABLE_COLLISION);
                m_actor->putToSleep();
                createFallApartConvex(mesh);
                if (m_meshNode)
                    m_meshNode->setVisible(false);
            }
        }
    }

    // Nodes and actors are pushed in pairs, one of each per piece, so index i names the same piece
    // in both arrays; null entries from a failed creation are skipped.
    if (PhysicsManager* physics = game.m_physicsManager)
        for (u32 i = 0; i < m_pieceNodes.size() && i < m_pieceActors.size(); ++i)
            if (m_pieceNodes[i] && m_pieceActors[i])
                physics->UpdateCollisionBody(m_pieceNodes[i], m_pieceActors[i]);
}

void AdvancedPhysicsObject::createFallApartConvex(scene::IAnimatedMesh* mesh)
{
    PhysicsManager* physics = game.m_physicsManager;
    // Also guarded here because the method is public: only a breakable with a body, a mesh and a
    // physics manager breaks.
    if (m_advancedType != ADV_BREAKABLE || !mesh || !physics || !m_actor)
        return;
    const u32 n = mesh->getMeshBufferCount();
    const core::vector3df absScale = getAbsoluteTransformation().getScale();
    // A value of -1, when there is no shader manager, leaves the buffer's own materials on the
    // pieces.
    const s32 material = game.m_shaderManager ? game.m_shaderManager->getShader(m_hasTransparency
                                                                                    ? SHADER_PHONG_TRANSPARENT
                                                                                    : SHADER_PHONG)
                                              : -1;
    // Captured before the loop, because each pass zeroes this node's position and rotation.
    const NxVec3 position = m_actor->getGlobalPosition();
    const NxQuat orientation = m_actor->getGlobalOrientationQuat();
    for (u32 i = 0; i < n && i < kMaxPieces; ++i) {
        scene::SMesh* piece = new scene::SMesh();
        piece->addMeshBuffer(mesh->getMeshBuffer(i));
        piece->recalculateBoundingBox();
        // Pieces hang off the scene root rather than this node, at the origin with no rotation,
        // and get their pose from their bodies on each step.
        scene::IMeshSceneNode* node = SceneManager->addMeshSceneNode(piece, SceneManager->getRootSceneNode(), -1,
                                                                     core::vector3df(0, 0, 0),
                                                                     core::vector3df(0, 0, 0),
                                                                     core::vector3df(1, 1, 1));
        // Pushed even when null so that m_pieceNodes stays aligned with m_pieceActors.
        m_pieceNodes.push_back(node);
        if (node) {
            // Made from the object at run time: the scene writer leaves pieces out.
            node->setIsDebugObject(true);
            // Outside this node's parent chain, a piece needs the object's absolute scale to match
            // the whole's size.
            node->setScale(absScale);
            if (material >= 0)
                for (u32 m = 0; m < node->getMaterialCount(); ++m)
                    node->getMaterial(m).MaterialType = video::E_MATERIAL_TYPE(material);
        }
        // Each piece gets the body's mass divided by the buffer count: a mass of 20 with 4 buffers
        // gives 5 per piece.
        NxActor* body = physics->createConvexMesh(piece, getScale(), m_bodyDesc->m_mass / f32(n), false, false);
        piece->drop(); // the node holds it
        m_pieceActors.push_back(body);
        if (body) {
            // Pieces go into the same collision group as the whole and start at its captured pose.
            setColBodyProperties(body);
            body->setGlobalPosition(position);
            body->setGlobalOrientationQuat(orientation);
        }
        setRotation(core::vector3df(0, 0, 0));
        setPosition(core::vector3df(0, 0, 0));
        updateAbsolutePosition();
    }
    updatePhysicsObject();
}

scene::ISceneNode* AdvancedPhysicsObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    auto* node = new AdvancedPhysicsObject(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    node->m_doorOpensBothWays = m_doorOpensBothWays;
    node->m_doorOpensIn = m_doorOpensIn;
    node->m_doorOpensLeft = m_doorOpensLeft;
    takeClonedMeshNode(node);
    // With a parent, the parent's reference keeps the clone alive, so the constructor's reference
    // is dropped; without one, the caller receives that reference.
    if (newParent)
        node->drop();
    return node;
}
