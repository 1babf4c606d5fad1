// A physics object's frame step: first-step set-up, the reset rules, following
// the body (or driving a kinematic body after an animated node), highlight.
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "levels/TriggerEdge.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/engine/SceneExtras.h"

using namespace irr;

// init runs first because it resolves the triggers and the particle object that the later calls
// read. checkResetCondition runs before updatePhysicsObject so that an activation change made this
// step shows at once.
void PhysicsObject::onLogicStep(u32 timeMs)
{
    init();
    m_particle->updateDeathParticles(this);
    checkResetCondition();
    updatePhysicsObject();
    if (m_meshNode) {
        updateHighlight();
        // Joints are animated only when the mesh has frames and a positive frame rate.
        if (levelmath::hasFrames(m_meshNode) && m_animFPS > 0.f)
            m_meshNode->animateJoints(false);
    }
    animateSubtree(timeMs);
    PhysicsManager* physics = game.m_physicsManager;
    // This runs after the subtree has animated, so a kinematic body takes the node's fresh world
    // pose.
    if (m_bodyDesc->m_isKinematic && m_actor && physics)
        physics->MoveKinematicBody(m_actor, getAbsolutePosition(), levelmath::rotationDegrees(AbsoluteTransformation));
}

void PhysicsObject::init()
{
    // An animated object, or one under an animated parent, is moved by its node.
    const bool animated = !Animators.empty() || (Parent && !Parent->getAnimators().empty());
    // This check runs on every step, not just the first, so an animator added later still makes
    // the body kinematic. Nothing here clears the flag again.
    if (animated && m_actor) {
        m_bodyDesc->m_isKinematic = true;
        m_actor->raiseBodyFlag(NX_BF_KINEMATIC);
    }
    if (!m_needsInit)
        return;

    if (m_meshNode) {
        // Without a shader manager the type is -1, and the materials keep their own type.
        const s32 type = game.m_shaderManager
                             ? game.m_shaderManager->getShader(m_hasTransparency ? SHADER_PHONG_TRANSPARENT
                                                                                 : SHADER_PHONG)
                             : -1;
        const s32 anisotropy = maxAnisotropy(SceneManager ? SceneManager->getVideoDriver() : nullptr);
        for (u32 i = 0; i < m_meshNode->getMaterialCount(); ++i) {
            video::SMaterial& m = m_meshNode->getMaterial(i);
            if (type >= 0)
                m.MaterialType = video::E_MATERIAL_TYPE(type);
            filterPictureLayers(m, anisotropy);
            m.AntiAliasing = video::EAAM_SIMPLE;
        }
    }

    // The referenced nodes may come later in the file, so they are found now.
    PObjectRespawn& r = *m_respawn;
    // A trigger is looked up only when its action is not RESPAWN_NO and its id is non-negative.
    // Otherwise the pointer stays as it was.
    if (r.m_ifTriggerCondMet != RESPAWN_NO && r.m_triggerID >= 0)
        r.m_trigger = findTrigger(r.m_triggerID);
    if (r.m_ifTriggerCondUnmet != RESPAWN_NO && r.m_triggerUnmetID >= 0)
        r.m_unmetTrigger = findTrigger(r.m_triggerUnmetID);

    PObjectParticle& p = *m_particle;
    if (p.m_emitOnDeath && p.m_particleObjectID != -1) {
        // The particle object must have the particle type as well as the id. It stays hidden until
        // startDeathParticles shows it.
        p.m_particleObject = SceneTreeIterator::FindByIDType(p.m_particleObjectID, PARTICLE_OBJECT_ID);
        if (p.m_particleObject)
            p.m_particleObject->setVisible(false);
    }
    m_needsInit = false;
}

// The rules run in order, and a later rule can overwrite the active flag an earlier one set.
// Respawn and jump requests are collected and carried out once at the end.
void PhysicsObject::checkResetCondition()
{
    PObjectRespawn& r = *m_respawn;
    const f32 dt = game.getDeltaTime();
    const core::vector3df p = getAbsolutePosition();
    bool respawn = false, jump = false;
    auto act = [&](s32 action) {
        if (action == RESPAWN_DEACTIVATE)
            m_isActive = false;
        else if (action == RESPAWN_ACTIVATE)
            m_isActive = true;
        else if (action == RESPAWN_RESPAWN)
            respawn = true;
        else if (action == RESPAWN_JUMP_TO_POSITION)
            jump = true;
    };

    // This fires when the object falls below the reset height: with a reset height of -10 and Y at
    // -12, the action runs.
    if (r.m_ifHeight != RESPAWN_NO && r.m_resetHeight > p.Y)
        act(r.m_ifHeight);
    // Squared distances are compared, avoiding a square root: a distance of 5 becomes 25. The rule
    // fires while the object is closer than that.
    if (r.m_ifDistFromSpawn != RESPAWN_NO &&
        p.getDistanceFromSQ(m_spawnPosition) < r.m_distanceFromSpawn * r.m_distanceFromSpawn)
        act(r.m_ifDistFromSpawn);
    if (r.m_ifDistFromPlayer != RESPAWN_NO && game.m_player &&
        p.getDistanceFromSQ(game.m_player->getPosition()) < r.m_distanceFromPlayer * r.m_distanceFromPlayer)
        act(r.m_ifDistFromPlayer);
    if (r.m_ifAtRest != RESPAWN_NO) {
        // Rest time builds up only while the body sleeps, and any wake sets it back to 0. With 2
        // seconds at rest and dt 0.5, the sum reaches 2.0 after four steps, which is not yet
        // greater, so the action runs on the fifth step.
        r.m_restTime = (m_actor && m_actor->isSleeping()) ? r.m_restTime + dt : 0.f;
        if (r.m_restTime > r.m_secondsAtRest) {
            r.m_restTime = 0.f;
            act(r.m_ifAtRest);
        }
    }
    if (r.m_ifOffscreen != RESPAWN_NO) {
        // Without a mesh there is nothing to cull: never off screen.
        const bool culled = m_meshNode && isCulled(m_meshNode, SceneManager->getActiveCamera());
        // The offscreen timer follows the same pattern: reset when visible, acted on and zeroed
        // once it passes the limit.
        r.m_offscreenTime = culled ? r.m_offscreenTime + dt : 0.f;
        if (r.m_offscreenTime > r.m_secondsOffscreen) {
            r.m_offscreenTime = 0.f;
            act(r.m_ifOffscreen);
        }
    }

    auto triggerAct = [&](s32 action) {
        // A trigger's deactivation does more than the other rules: it drops a held object and
        // starts the death particles.
        if (action == RESPAWN_DEACTIVATE) {
            m_isActive = false;
            if (m_isGrabbed && game.m_player)
                game.m_player->releaseGrabbed();
            startDeathParticles();
        } else {
            act(action);
        }
    };
    // Only a rising edge acts, not a condition that merely stays met.
    if (r.m_ifTriggerCondMet != RESPAWN_NO && r.m_trigger && readTriggerEdge(r.m_trigger).rising())
        triggerAct(r.m_ifTriggerCondMet);
    if (r.m_ifTriggerCondUnmet != RESPAWN_NO && r.m_unmetTrigger && readTriggerEdge(r.m_unmetTrigger).falling()) {
        // A falling-edge respawn resets at once and returns, skipping any respawn or jump
        // collected above. While the object is held, nothing happens at all.
        if (r.m_ifTriggerCondUnmet == RESPAWN_RESPAWN) {
            if (!m_isGrabbed)
                reset();
            return;
        }
        triggerAct(r.m_ifTriggerCondUnmet);
    }

    // A held object stays in the hand.
    if (respawn && !m_isGrabbed)
        reset();
    else if (jump && !m_isGrabbed)
        jumpToPosition();
}

// Back to its spawn position (the override when the level set one), at rest,
// keeping its turn and whether it is active: a lost object comes back as it is.
void PhysicsObject::jumpToPosition()
{
    // The body is moved and stopped, but its orientation is left as it is.
    if (m_actor) {
        m_actor->setGlobalPosition(ToNxVec3(m_spawnPosition));
        m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        m_actor->setAngularVelocity(NxVec3(0, 0, 0));
    } else {
        // Without a body, the absolute spawn position is set as the node's local position.
        setPosition(m_spawnPosition);
    }
}

void PhysicsObject::reset()
{
    // Unlike jumpToPosition, this also restores the spawn orientation and always reactivates the
    // object.
    if (m_actor) {
        m_actor->setGlobalPosition(ToNxVec3(m_spawnPosition));
        m_actor->setGlobalOrientation(NxMat33(PhysicsManager::irrRotToNxQuat(m_spawnRotation)));
        m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        m_actor->setAngularVelocity(NxVec3(0, 0, 0));
    } else {
        setPosition(m_spawnPosition);
        setRotation(m_spawnRotation);
    }
    m_isActive = true;
}

void PhysicsObject::teleportToPosition(NxVec3 position)
{
    // Without a body this does nothing, and the node is not moved.
    if (m_actor)
        m_actor->setGlobalPosition(position);
}
