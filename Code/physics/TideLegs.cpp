/*
 * Builds and drives the player's legs: two capsule feet, a soft-body leg mesh for each foot, and
 * two chains of light capsule segments jointed from each foot up to the body's torso actor. Each
 * step, `update` either keeps the torso upright while the legs are inactive, runs the staged fall
 * sequence, or turns player input into steps. A step lifts one foot, gives it a frictionless
 * material and pins the other foot's horizontal position, then pushes the lifted foot. The choice
 * of foot lives in `m_controlledFoot`, and the upright force is ramped by the shared
 * `m_uprightShare`. Feet are re-oriented after each input step and during the fall stages.
 */
#include "physics/TideLegs.h"
#include "levels/NodeTypes.h"
#include "physics/CameraManager.h"
#include "physics/Joints.h"
#include "physics/PhysicsManager.h"
#include "physics/SoftBodyNode.h"
#include "physics/TideBody.h"
#include "render/EffectHandler.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/SoundManager.h"

#include <algorithm>
#include <cmath>

using namespace irr;

// Compared in `moveLegs` with the squared distance between the feet, so 68 lets the right foot
// stray about 8.2 units and 50 lets the left stray about 7.1.
const float TideLegs::RightFootReach = 68.f;
const float TideLegs::LeftFootReach = 50.f;
// Time constant of the lifted foot's horizontal decay in `moveLegs`: at 1/60 s a frame it keeps
// exp(-0.167) ≈ 0.85 of its speed.
const float TideLegs::LiftedFootSlowdown = 0.1f;
// The p3 impulses are given once on entering fall stage 3; the p4 force is applied every step of
// stage 4.
const NxVec3 TideLegs::p3TripHazardImpulse(0, 75, 0);
const NxVec3 TideLegs::p3FeetImpulse(0, 100, 0);
const NxVec3 TideLegs::p3TorsoImpulse(0, -5, 0);
const NxVec3 TideLegs::p4TorsoForce(0, 50, 0);

namespace {
// The walking mass is set by `setActive(true)`; the pinned mass is set while the legs are inactive
// and the feet's horizontal position is frozen.
const float FootMassWalking = 3.97f;
const float FootMassPinned = 50.f;
const float SegmentHeight = 0.055f;
const float SegmentRadius = 0.11f;
const NxVec3 UpAxis(0, 1, 0);
const NxVec3 PullPoint(0, 5, 0); // where the upright force grips the torso, in its frame
// The upright force grows as the torso sinks, and the light torso on its
// stretchy rope legs is launched when the whole of it comes back at once after
// a limp or a slump: it returns over this long instead.
const float UprightReturnSeconds = 1.2f;

// Null when no physics manager exists; every creator below then skips its work.
NxScene* currentScene() { return game.m_physicsManager ? game.m_physicsManager->m_pScene : nullptr; }

// Zero static friction and restitution, averaged with the other surface's values; returns index 0
// if the kit refuses the material. The file uses it for a frictionless (0) and a grip (8)
// material.
NxMaterialIndex makeMaterial(NxScene* scene, float dynamicFriction)
{
    NxMaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = 0.f;
    desc.restitution = 0.f;
    desc.dirOfAnisotropy = NxVec3(1, 0, 0);
    desc.frictionCombineMode = NX_CM_AVERAGE;
    desc.restitutionCombineMode = NX_CM_AVERAGE;
    NxMaterial* m = scene->createMaterial(desc);
    return m ? m->getMaterialIndex() : 0;
}

// Only the first shape is changed, and only when the actor has one.
void setFirstShapeMaterial(NxActor* actor, NxMaterialIndex material)
{
    if (actor && actor->getNbShapes() > 0)
        actor->getShapes()[0]->setMaterial(material);
}

// Height of the torso over the mean foot height, never taken below 0.35.
float torsoHeight(const NxVec3& torso, const NxVec3& left, const NxVec3& right)
{
    // Example: torso at 1.2 over feet averaging 0.8 gives 0.4, which is under 0.5, so 0.35 is
    // returned; the result jumps from 0.5 to 0.35 at that edge.
    float h = torso.y - (left.y + right.y) / 2.f;
    return h >= 0.5f ? h : 0.35f;
}
}

// Picks the foot actor matching `right` and forwards the torso actor; a null body or null legs
// passes null actors on.
SoftBodyNode* createSoftBodyLeg(bool right, NxVec3 position, TideBody* body, TideLegs* legs)
{
    NxActor* foot = legs ? (right ? legs->m_rightFoot : legs->m_leftFoot) : nullptr;
    return createSoftBodyLeg(right, position, body ? body->m_torsoActor : nullptr, foot);
}

// A near-spherical capsule of mass 5.97 (density 0, so the body's mass is used), offset 0.3 to
// either side of `position`. Rotation about x and z is frozen, so the foot can only turn about y
// unless oriented directly.
NxActor* createFootActor(bool right, NxVec3 position)
{
    NxScene* scene = currentScene();
    if (!scene)
        return nullptr;
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 0.01f;
    NxBodyDesc body;
    body.mass = 5.97f;
    NxActorDesc desc;
    desc.body = &body;
    desc.density = 0.f;
    desc.shapes.push_back(&capsule);
    desc.globalPose.t = position + NxVec3(right ? 0.3f : -0.3f, 0, 0);
    NxActor* foot = scene->createActor(desc);
    if (!foot)
        return nullptr;
    foot->setGroup(ACTOR_GROUP_FOOT);
    if (foot->getNbShapes() > 0)
        foot->getShapes()[0]->setGroup(COLLISION_GROUP_FOOT);
    foot->raiseBodyFlag(NX_BF_FROZEN_ROT_X);
    foot->raiseBodyFlag(NX_BF_FROZEN_ROT_Z);
    return foot;
}

// Materials are made before the feet so the feet start on the grip material. The feet are made
// before the soft and rope legs, because both attach to the foot actors. The rope legs are built
// only when both feet exist.
TideLegs::TideLegs(NxVec3 position, TideBody* body, InputManager* input, bool active, scene::ISceneNode* parent,
                   scene::ISceneManager* sceneManager, s32 id)
    : TideSceneNode(parent, sceneManager, id)
{
    m_body = body;
    NxScene* scene = currentScene();
    if (scene) {
        m_frictionlessMaterial = makeMaterial(scene, 0.f);
        m_gripMaterial = makeMaterial(scene, 8.f);
    }
    // The feet's `userData` holds this node as an `ISceneNode` pointer, the same type the rope
    // segments store.
    scene::ISceneNode* self = this;
    m_rightFoot = createFootActor(true, position);
    if (m_rightFoot) {
        m_rightFoot->userData = self;
        setFirstShapeMaterial(m_rightFoot, m_gripMaterial);
    }
    m_leftFoot = createFootActor(false, position);
    if (m_leftFoot) {
        m_leftFoot->userData = self;
        setFirstShapeMaterial(m_leftFoot, m_gripMaterial);
    }
    m_falling = false;
    m_rightSoftLeg = createSoftBodyLeg(true, position, body, this);
    m_leftSoftLeg = createSoftBodyLeg(false, position, body, this);
    if (m_leftFoot && m_rightFoot)
        createRopeLeg(m_leftFoot->getGlobalPosition(), m_rightFoot->getGlobalPosition());
    m_inputManager = input;
    m_active = active;
    setIsDebugObject(true);
}

TideLegs::~TideLegs()
{
    // The scene graph may already have let go of the soft legs (a level unload
    // clears it first): our reference kept them alive until their soft bodies go.
    EffectHandler* effects = game.m_effectHandler;
    // Each soft leg loses its shadow, its soft body and then this node's reference, and its member
    // is nulled so a second pass finds nothing.
    for (SoftBodyNode** leg : {&m_leftSoftLeg, &m_rightSoftLeg}) {
        SoftBodyNode* node = *leg;
        if (!node)
            continue;
        if (effects)
            effects->removeShadowNode(node);
        if (node->m_softBody && node->m_scene)
            node->m_scene->releaseSoftBody(*node->m_softBody);
        node->m_softBody = nullptr;
        node->drop();
        *leg = nullptr;
    }
    // The rope legs stay in the physics scene, which releases them when it is
    // cleared; a trigger they overlap until then must not report this node.
    for (std::vector<NxActor*>* chain : {&m_leftRopeSegments, &m_rightRopeSegments})
        for (NxActor* segment : *chain)
            if (segment && segment->isAlive())
                segment->userData = nullptr;
    // The feet go last. Without a scene they are only forgotten.
    NxScene* scene = currentScene();
    for (NxActor** foot : {&m_rightFoot, &m_leftFoot}) {
        if (*foot && scene)
            scene->releaseActor(**foot);
        *foot = nullptr;
    }
}

scene::ESCENE_NODE_TYPE TideLegs::getType() const { return PLAYER_FEET_ID; }

// Null when no body is attached. `m_body` is assumed to be a `TideBody`.
NxActor* TideLegs::torso() const { return m_body ? static_cast<TideBody*>(m_body)->m_torsoActor : nullptr; }

NxActor* TideLegs::createRopeSegment(const NxVec3& position)
{
    // `CreateCapsule` is given mass 10, but `setMass` below makes each segment weigh 0.01, so the
    // chain barely loads the feet or the torso.
    NxActor* segment = CreateCapsule(position, SegmentHeight, SegmentRadius, 10.f);
    if (!segment)
        return nullptr;
    segment->setGroup(ACTOR_GROUP_ROPE_LEG);
    if (segment->getNbShapes() > 0) {
        NxShape* shape = segment->getShapes()[0];
        shape->setGroup(COLLISION_GROUP_LEG);
        // The soft-body legs pass through the rope legs.
        shape->setFlag(NX_SF_SOFTBODY_DISABLE_COLLISION, true);
    }
    segment->setLinearDamping(1.f);
    segment->setMass(0.01f);
    segment->setSolverIterationCount(5);
    segment->userData = static_cast<scene::ISceneNode*>(this);
    return segment;
}

// Builds `RopeSegments` segments per leg. Joint 0 ties the first segment to its foot, and each
// later joint ties a segment to the one before. The top segments are then tied to the torso. If a
// segment cannot be made, building stops there and the torso joints are never made.
void TideLegs::createRopeLeg(const NxVec3& leftFootPosition, const NxVec3& rightFootPosition)
{
    const NxVec3 leftStart = leftFootPosition + NxVec3(0, 0.5f, 0);
    const NxVec3 rightStart = rightFootPosition + NxVec3(0, 0.5f, 0);
    // Every segment of a chain starts at the chain's start point, and every joint is anchored there.
    for (int i = 0; i < RopeSegments; ++i) {
        NxActor* left = createRopeSegment(leftStart);
        NxActor* right = createRopeSegment(rightStart);
        if (!left || !right)
            return;
        NxActor* leftPrevious = i == 0 ? m_leftFoot : m_leftRopeSegments.back();
        NxActor* rightPrevious = i == 0 ? m_rightFoot : m_rightRopeSegments.back();
        m_leftRopeSegments.push_back(left);
        m_rightRopeSegments.push_back(right);
        m_leftRopeJoints.push_back(CreateRopeSphericalJoint(leftPrevious, left, leftStart, UpAxis));
        m_rightRopeJoints.push_back(CreateRopeSphericalJoint(rightPrevious, right, rightStart, UpAxis));
    }
    // The torso joints are anchored at each top segment's current position.
    if (NxActor* t = torso()) {
        NxActor* leftTop = m_leftRopeSegments.back();
        NxActor* rightTop = m_rightRopeSegments.back();
        CreateClothSphericalJoint(t, leftTop, leftTop->getGlobalPosition(), UpAxis);
        CreateClothSphericalJoint(t, rightTop, rightTop->getGlobalPosition(), UpAxis);
    }
}

void TideLegs::setSoftLegMaterials(s32 type)
{
    // Every material of both soft legs gets the shader type; a missing leg is skipped.
    for (SoftBodyNode* leg : {m_rightSoftLeg, m_leftSoftLeg}) {
        if (!leg)
            continue;
        for (u32 i = 0; i < leg->getMaterialCount(); ++i)
            leg->getMaterial(i).MaterialType = video::E_MATERIAL_TYPE(type);
    }
}

void TideLegs::update(float dt)
{
    // Every path below dereferences both feet and the torso, so nothing runs until all three
    // exist.
    if (!m_leftFoot || !m_rightFoot || !torso())
        return;
    // The pushes scale with the frame's time, but a slow frame advances the
    // world by at most its longest step: scaled by the whole frame, a lifted
    // foot flew up faster than it fell and threw the torso up off the legs.
    dt = std::min(dt, PhysicsManager::LongestFrame);
    // Inactive legs are drawn with the alpha player shader, except during the shadow pass, which
    // keeps whatever material is set. Active legs use plain Phong.
    ShaderManager* shaders = game.m_shaderManager;
    if (!m_active) {
        if (shaders && !(game.m_effectHandler && game.m_effectHandler->m_inShadowPass))
            setSoftLegMaterials(shaders->getShader(SHADER_PHONG_PLAYER_ALPHA));
        // Inactive legs get only the upright force and the foot spin reset; input and falling are
        // skipped.
        stabilizeBody(dt);
        return;
    }
    if (shaders)
        setSoftLegMaterials(shaders->getShader(SHADER_PHONG));
    // Falling replaces foot control while it lasts.
    if (m_falling)
        updateFalling(dt);
    else
        handlePlayerInput(dt);
}

// The force is 250/h, with h below 0.5 taken as 0.35, so at most about 714. A torso 1 unit over
// the feet gets 250, scaled by the upright share. That share ramps toward 1 here because it is
// always granted.
void TideLegs::stabilizeBody(float dt)
{
    NxActor* t = torso();
    NxVec3 tp = t->getGlobalPosition();
    float h = tp.y - (m_leftFoot->getGlobalPosition().y + m_rightFoot->getGlobalPosition().y) / 2.f;
    float force = h >= 0.5f ? 250.f / h : 250.f / 0.35f;
    t->addForceAtLocalPos(NxVec3(0, force * uprightShare(true, dt), 0), PullPoint, NX_FORCE, true);
    m_leftFoot->setAngularVelocity(NxVec3(0, 0, 0));
    m_rightFoot->setAngularVelocity(NxVec3(0, 0, 0));
}

// Walking input is read only while `m_canWalk` is set. Holding key code 0x51 slumps: no upright
// force is applied and the share decays. A false `m_stabilize` counts for this one step only,
// since it is set back to true below.
void TideLegs::handlePlayerInput(float dt)
{
    if (m_canWalk) {
        NxVec3 motion = getVectorToMoveLegFromPlayerInput(dt);
        determineLegToMove();
        moveLegs(motion);
    }
    NxVec3 right = m_rightFoot->getGlobalPosition();
    NxVec3 left = m_leftFoot->getGlobalPosition();
    NxVec3 t = torso()->getGlobalPosition();
    bool slump = m_inputManager && m_inputManager->m_mouseKeyboard && m_inputManager->m_mouseKeyboard->isKeyDown(0x51);
    const bool upright = !slump && m_stabilize;
    const float share = uprightShare(upright, dt);
    if (upright)
        torso()->addForceAtLocalPos(NxVec3(0, share * 200.f / torsoHeight(t, left, right), 0), PullPoint, NX_FORCE,
                                    true);
    m_stabilize = true;
    RotateFeet(right, left, t);
}

// Moves the share by dt/1.2 toward 1 or 0 and clamps it. At dt 0.1 each call moves it 0.083, so a
// full return takes 12 calls. A negative dt counts as 0.
float TideLegs::uprightShare(bool given, float dt)
{
    const float change = std::max(dt, 0.f) / UprightReturnSeconds;
    m_uprightShare = core::clamp(m_uprightShare + (given ? change : -change), 0.f, 1.f);
    return m_uprightShare;
}

NxVec3 TideLegs::getVectorToMoveLegFromPlayerInput(float dt)
{
    // Without mouse and keyboard the displacement starts at zero. The lift `y` is then set to 30
    // regardless, and each fully pulled trigger takes 30 off it.
    NxVec3 d = m_inputManager && m_inputManager->m_mouseKeyboard ? ToNxVec3(m_inputManager->getLegDisplacement())
                                                                 : NxVec3(0, 0, 0);
    d.y = 30.f;
    if (GamepadManager* pad = game.m_gamepadManager) {
        d.x += 8.f * pad->getStickValue(STICK_LEFT_X, PLAYER_ONE);
        d.y -= 30.f * pad->getTriggerValue(TRIGGER_LEFT, PLAYER_ONE);
        d.z += 8.f * pad->getStickValue(STICK_LEFT_Y, PLAYER_ONE);
        d.x += 8.f * pad->getStickValue(STICK_RIGHT_X, PLAYER_ONE);
        d.y -= 30.f * pad->getTriggerValue(TRIGGER_RIGHT, PLAYER_ONE);
        d.z += 8.f * pad->getStickValue(STICK_RIGHT_Y, PLAYER_ONE);
    }
    CameraManager* camera = m_body ? m_body->getCameraManager() : nullptr;
    // Without a camera the view is taken from behind, looking along +z.
    core::vector3df f = camera ? camera->getCameraForward() : core::vector3df(0, 0, -1);
    // Rotates the input into the camera's frame. With f = (0,0,-1) this gives (d.x, 0, d.z)
    // unchanged.
    NxVec3 motion(-f.Z * d.x - f.X * d.z, 0, f.X * d.x - f.Z * d.z);
    // Horizontal moves are scaled by 3·dt and capped at ±3. The vertical move is d.y·dt, for
    // example 30/60 = 0.5 a frame with no trigger pulled.
    motion.x = core::clamp(motion.x * 3.f * dt, -3.f, 3.f);
    motion.z = core::clamp(motion.z * 3.f * dt, -3.f, 3.f);
    motion.y = d.y * dt;
    return motion;
}

void TideLegs::determineLegToMove()
{
    GamepadManager* pad = game.m_gamepadManager;
    auto stickPressed = [pad](eGamepadStick a, eGamepadStick b) {
        return pad && (pad->onStickPressed(a, PLAYER_ONE) || pad->onStickPressed(b, PLAYER_ONE));
    };
    auto stickStill = [pad](eGamepadStick a, eGamepadStick b) {
        return !pad || (pad->getStickValue(a, PLAYER_ONE) == 0.f && pad->getStickValue(b, PLAYER_ONE) == 0.f);
    };
    InputManager* in = m_inputManager && m_inputManager->m_mouseKeyboard ? m_inputManager : nullptr;

    // A press of the left foot is checked first, so if both are pressed in one step, the left foot
    // wins. A foot already held is let go before the new one is taken.
    if ((in && in->onFootControlled(FOOT_LEFT)) || stickPressed(STICK_LEFT_X, STICK_LEFT_Y)) {
        if (m_controlledFoot != FOOT_NONE)
            stopControllingFoot(m_rightFoot, m_leftFoot);
        m_controlledFoot = LEFT_LIFTED;
        startControllingFoot(m_leftFoot, m_rightFoot);
    } else if ((in && in->onFootControlled(FOOT_RIGHT)) || stickPressed(STICK_RIGHT_X, STICK_RIGHT_Y)) {
        if (m_controlledFoot != FOOT_NONE)
            stopControllingFoot(m_leftFoot, m_rightFoot);
        m_controlledFoot = RIGHT_LIFTED;
        startControllingFoot(m_rightFoot, m_leftFoot);
    }
    // A held foot is released only once its key is up and, if a gamepad exists, both of its stick
    // axes read exactly zero.
    if (m_controlledFoot == RIGHT_LIFTED && !(in && in->isFootControlled(FOOT_RIGHT)) &&
        stickStill(STICK_RIGHT_X, STICK_RIGHT_Y))
        stopControllingFoot(m_rightFoot, m_leftFoot);
    if (m_controlledFoot == LEFT_LIFTED && !(in && in->isFootControlled(FOOT_LEFT)) &&
        stickStill(STICK_LEFT_X, STICK_LEFT_Y))
        stopControllingFoot(m_leftFoot, m_rightFoot);
}

// The lifted foot slides without friction while the other foot is pinned in x and z, and the
// camera is held still for the length of the step.
void TideLegs::startControllingFoot(NxActor* lifted, NxActor* other)
{
    setFirstShapeMaterial(lifted, m_frictionlessMaterial);
    other->raiseBodyFlag(NX_BF_FROZEN_POS_X);
    other->raiseBodyFlag(NX_BF_FROZEN_POS_Z);
    if (CameraManager* camera = m_body ? m_body->getCameraManager() : nullptr)
        camera->setCanMove(false);
    if (game.m_soundManager)
        game.m_soundManager->playEvent(SOUND_WALK);
}

// Drops the foot: it keeps 10% of its horizontal speed, falls at 8, and gets its grip back. The
// other foot is unpinned and the camera is freed. Both feet must be non-null.
void TideLegs::stopControllingFoot(NxActor* lifted, NxActor* other)
{
    NxVec3 v = lifted->getLinearVelocity();
    lifted->setLinearVelocity(NxVec3(0.1f * v.x, -8.f, 0.1f * v.z));
    setFirstShapeMaterial(lifted, m_gripMaterial);
    other->clearBodyFlag(NX_BF_FROZEN_POS_X);
    other->clearBodyFlag(NX_BF_FROZEN_POS_Z);
    m_controlledFoot = FOOT_NONE;
    if (CameraManager* camera = m_body ? m_body->getCameraManager() : nullptr)
        camera->setCanMove(true);
}

// Returns whether the lifted foot was pushed this step; returns false when no foot is held.
bool TideLegs::moveLegs(NxVec3& motion)
{
    NxActor* lifted;
    NxActor* planted;
    float reach;
    if (m_controlledFoot == RIGHT_LIFTED) {
        lifted = m_rightFoot;
        planted = m_leftFoot;
        reach = RightFootReach;
    } else if (m_controlledFoot == LEFT_LIFTED) {
        lifted = m_leftFoot;
        planted = m_rightFoot;
        reach = LeftFootReach;
    } else {
        return false;
    }
    NxVec3 liftedPos = lifted->getGlobalPosition();
    NxVec3 plantedPos = planted->getGlobalPosition();

    // The planted foot is pressed into the floor.
    NxVec3 vp = planted->getLinearVelocity();
    // Rising planted feet lose 1 of vertical speed per step, others 0.1. For example, 0.5 becomes
    // -0.5, and -2 becomes -2.1.
    vp.y -= vp.y > 0.f ? 1.f : 0.1f;
    planted->setLinearVelocity(vp);

    NxVec3 d = plantedPos - liftedPos;
    // Positive when the move points from the lifted foot toward the planted one.
    float toward = d.dot(motion);
    NxVec3 vL = lifted->getLinearVelocity();
    // The lifted foot slides without friction: left alone it kept every push it
    // ever got, so the same mouse movement gave a long or a short step depending
    // on how long the button stayed down. It loses its speed within a tenth of a
    // second instead, and a step follows the mouse's movement.
    const float keep = std::exp(-game.getDeltaTime() / LiftedFootSlowdown);
    vL.x *= keep;
    vL.z *= keep;
    bool push = true;
    // Squared distance against reach. For example, feet 8 apart give 64, which passes the left
    // foot's 50, so only moves back toward the planted foot are pushed.
    if (d.magnitudeSquared() >= reach) {
        // Too far from the other foot: only steps back toward it move.
        if (!(toward > 0.f)) {
            vL.x = 0.f;
            vL.z = 0.f;
            push = false;
        }
    } else {
        // Above 4 over the planted foot, the upward push is dropped and the vertical speed halved.
        if (liftedPos.y - plantedPos.y > 4.f) {
            motion.y = 0.f;
            vL.y *= 0.5f;
        }
        // Only the +x side is checked: more than 5 out in +x while moving away, and the horizontal
        // push is dropped and the horizontal speed halved.
        if (liftedPos.x - plantedPos.x > 5.f && toward < 0.f) {
            motion.x = 0.f;
            motion.z = 0.f;
            vL.x *= 0.5f;
            vL.z *= 0.5f;
        }
    }
    if (push)
        lifted->addForce(motion, NX_SMOOTH_VELOCITY_CHANGE, true);
    // The velocity is written back only when it differs from the damped value computed above.
    if (lifted->getLinearVelocity() != vL)
        lifted->setLinearVelocity(vL);
    return push;
}

// Active feet are unpinned and light, with x/z rotation frozen again. Inactive feet are pinned in
// x and z and made heavy, so the torso stands on fixed points.
void TideLegs::setActive(bool active)
{
    m_active = active;
    for (NxActor* foot : {m_rightFoot, m_leftFoot}) {
        if (!foot)
            continue;
        if (active) {
            foot->clearBodyFlag(NX_BF_FROZEN_POS_X);
            foot->clearBodyFlag(NX_BF_FROZEN_POS_Z);
            foot->raiseBodyFlag(NX_BF_FROZEN_ROT_X);
            foot->raiseBodyFlag(NX_BF_FROZEN_ROT_Z);
            foot->setMass(FootMassWalking);
        } else {
            foot->raiseBodyFlag(NX_BF_FROZEN_POS_X);
            foot->raiseBodyFlag(NX_BF_FROZEN_POS_Z);
            foot->setMass(FootMassPinned);
        }
    }
}

// Any lifted foot is dropped whether walking is being allowed or forbidden.
void TideLegs::canPlayerWalk(bool allowed)
{
    m_canWalk = allowed;
    if (!m_rightFoot || !m_leftFoot)
        return;
    if (m_controlledFoot == RIGHT_LIFTED)
        stopControllingFoot(m_rightFoot, m_leftFoot);
    if (m_controlledFoot == LEFT_LIFTED)
        stopControllingFoot(m_leftFoot, m_rightFoot);
}

// Derived from the line between the feet. Feet side by side with the left at -x give s = (-1,0,0)
// and forward (0,0,1), which is also the default when a foot is missing.
NxVec3 TideLegs::getNxVec3ForwardVector()
{
    if (!m_leftFoot || !m_rightFoot)
        return NxVec3(0, 0, 1);
    NxVec3 s = m_leftFoot->getGlobalPosition() - m_rightFoot->getGlobalPosition();
    s.normalize();
    // Mirrored in x like the camera's forward reference; not re-normalised, so
    // feet at different heights give a shorter vector.
    return NxVec3(-s.z, 0, -s.x);
}

// Heading is the azimuth of -forward plus 90 degrees. For f = (0,0,1), n.x is 0 and n.z < 0, so
// 180 + 90 = 270 degrees, about 4.71 rad. A zero vector gives π/2.
void TideLegs::RotateFeet(NxVec3 right, NxVec3 left, NxVec3 torsoPosition)
{
    const double RadToDeg = 57.29577951308232;
    const float DegToRad = 0.0174532924f;
    NxVec3 f = getNxVec3ForwardVector();
    NxVec3 n = -f;
    float heading;
    if (n.isZero()) {
        heading = 1.5707964f;
    } else {
        double azimuth;
        if (n.x != 0.f)
            azimuth = std::atan2(double(n.z), double(n.x)) * RadToDeg;
        else
            azimuth = n.z < 0.f ? 180.0 : 0.0;
        heading = float(azimuth + 90.0) * DegToRad;
    }
    NxMat33 ry;
    ry.rotY(heading);
    // The angle between the foot-to-torso offset and straight up, in radians; 0 for a zero offset.
    auto lean = [&](const NxVec3& d) {
        double length = d.magnitude();
        if (length == 0.0)
            return 0.f;
        double c = std::max(-1.0, std::min(1.0, double(d.y) / length));
        return float(std::acos(c) * RadToDeg) * DegToRad;
    };
    // Builds the rotZ(tilt) · rotY(heading) product by hand and sets it as the foot's orientation.
    auto orient = [&](NxActor* foot, float tilt) {
        NxMat33 rz;
        rz.rotZ(tilt);
        NxMat33 m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.m[r][c] = rz.m[r][0] * ry.m[0][c] + rz.m[r][1] * ry.m[1][c] + rz.m[r][2] * ry.m[2][c];
        foot->setGlobalOrientation(m);
    };
    NxVec3 dl = torsoPosition - left;
    // The left foot subtracts the lean and the right foot adds it, so the feet tilt opposite ways;
    // both add half the offset's forward component.
    orient(m_leftFoot, 0.5f * f.dot(dl) - lean(dl));
    NxVec3 dr = torsoPosition - right;
    orient(m_rightFoot, 0.5f * f.dot(dr) + lean(dr));
    // Spin is cleared after setting the pose so the frozen-rotation feet do not carry turn speed
    // into the next step.
    m_leftFoot->setAngularVelocity(NxVec3(0, 0, 0));
    m_rightFoot->setAngularVelocity(NxVec3(0, 0, 0));
}

void TideLegs::onCollisionSound()
{
    if (game.m_soundManager)
        game.m_soundManager->playEvent(SOUND_FOOTDROP);
}

// Kind 1 is a trip and kind 2 a plain fall. The direction is flattened to horizontal before
// normalising. Any held foot is dropped so input cannot fight the fall.
void TideLegs::startFall(int kind, NxVec3 direction)
{
    m_fallKind = kind;
    direction.y = 0.f;
    direction.normalize();
    m_fallDirection = direction;
    m_falling = true;
    m_fallStage = 1;
    m_fallStageEntered = true;
    if (m_controlledFoot == RIGHT_LIFTED)
        stopControllingFoot(m_rightFoot, m_leftFoot);
    else if (m_controlledFoot == LEFT_LIFTED)
        stopControllingFoot(m_leftFoot, m_rightFoot);
}

void TideLegs::tripCollision(NxActor* object, NxActor* foot, NxVec3 direction)
{
    // Ignored while already falling, so a second hazard cannot restart the sequence.
    if (m_falling || !m_leftFoot || !m_rightFoot)
        return;
    m_tripObject = object;
    // The hazard is jointed to the foot at the foot's position and dragged along; no joint is made
    // without both actors.
    m_tripJoint = object && foot ? CreateGrabSphericalJoint(foot, object, foot->getGlobalPosition(), UpAxis) : nullptr;
    startFall(1, direction);
}

void TideLegs::fall(NxVec3 direction)
{
    if (m_falling || !m_leftFoot || !m_rightFoot)
        return;
    m_tripObject = nullptr;
    m_tripJoint = nullptr;
    startFall(2, direction);
}

// Needs both feet and the torso; it is reached only through `update`, which checks them.
void TideLegs::rotateFeetNow()
{
    RotateFeet(m_rightFoot->getGlobalPosition(), m_leftFoot->getGlobalPosition(), torso()->getGlobalPosition());
}

void TideLegs::updateFalling(float dt)
{
    // The entry flag is read and cleared first, so each stage's entry work runs once.
    const bool entered = m_fallStageEntered;
    m_fallStageEntered = false;
    // Only trips move an object; plain falls leave it alone.
    NxActor* object = m_fallKind == 1 ? m_tripObject : nullptr;
    switch (m_fallStage) {
    case 1: {
        if (entered) {
            m_fallTimer = 0.15f;
            if (game.m_soundManager)
                game.m_soundManager->playEvent(SOUND_BANANA_SLIP);
        }
        // 2.5 for every world step the push lasts, spread over the frame's
        // steps: given whole each frame, a game drawn at 60 frames a second
        // swept the feet several times as far as one drawn at 10 (and one
        // change before a long frame's steps spent itself on the grip of the
        // floor). A frame running past the stage's end pushes only for its
        // share inside the stage.
        const float pushed = std::max(std::min(dt, m_fallTimer), 0.f);
        const NxVec3 push = m_fallDirection * (2.5f * pushed / PhysicsManager::StepSeconds);
        if (object)
            object->addForce(push, NX_SMOOTH_VELOCITY_CHANGE, true);
        m_rightFoot->addForce(push, NX_SMOOTH_VELOCITY_CHANGE, true);
        m_leftFoot->addForce(push, NX_SMOOTH_VELOCITY_CHANGE, true);
        break;
    }
    case 2:
        if (entered) {
            // The timer starts at 0, so after any non-negative dt it is ≤ 0 and this damping stage
            // lasts one step.
            m_fallTimer = 0.f;
            if (object)
                object->setLinearVelocity(object->getLinearVelocity() * 0.75f);
            m_rightFoot->setLinearVelocity(m_rightFoot->getLinearVelocity() * 0.35f);
            m_leftFoot->setLinearVelocity(m_leftFoot->getLinearVelocity() * 0.35f);
        }
        rotateFeetNow();
        break;
    case 3:
        if (entered) {
            m_fallTimer = 2.5f;
            if (object) {
                // A joint the kit refused is not released.
                if (m_tripJoint && currentScene())
                    currentScene()->releaseJoint(*m_tripJoint);
                object->addForce(p3TripHazardImpulse, NX_IMPULSE, true);
            }
            m_rightFoot->addForce(p3FeetImpulse, NX_IMPULSE, true);
            m_leftFoot->addForce(p3FeetImpulse, NX_IMPULSE, true);
            torso()->addForceAtLocalPos(p3TorsoImpulse, PullPoint, NX_IMPULSE, true);
        }
        rotateFeetNow();
        break;
    case 4:
        if (entered)
            m_fallTimer = 0.75f;
        torso()->addForceAtLocalPos(p4TorsoForce, PullPoint, NX_FORCE, true);
        rotateFeetNow();
        break;
    default:
        // Ends the fall. The stage counter keeps rising afterwards, but `startFall` resets it to
        // 1.
        m_falling = false;
        m_tripObject = nullptr;
        m_tripJoint = nullptr;
        break;
    }
    // Stages run for 0.15 s, one step, 2.5 s and 0.75 s in turn. The entry flag is set for the
    // next step when a stage's time runs out.
    m_fallTimer -= dt;
    if (m_fallTimer <= 0.f) {
        ++m_fallStage;
        m_fallStageEntered = true;
    }
}

void registerPlayerNode(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
    // An invisible node returns before the base call, so none of its children register either.
    if (!node->isVisible())
        return;
    // The node itself is drawn only while its debug data is visible; the base call then registers
    // its children.
    if (node->isDebugDataVisible() && sceneManager)
        sceneManager->registerNodeForRendering(node, scene::ESNRP_AUTOMATIC);
    node->scene::ISceneNode::OnRegisterSceneNode();
}

void TideLegs::OnRegisterSceneNode() { registerPlayerNode(this, SceneManager); }
