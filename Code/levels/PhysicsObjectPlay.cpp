// How a physics object answers play: collision sounds, suspicion, disappearing on
// a touch, its death particles and its highlight colour.
#include "levels/LevelMath.h"
#include "levels/PhysicsObject.h"
#include "levels/SoundObject.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"

using namespace irr;

namespace {
const core::vector3df kParked(-1000.f, -1000.f, -1000.f);

// Where the death particles appear and what they compare against: the mesh, or
// the object itself when it has none.
core::vector3df deathAnchor(const PhysicsObject& owner)
{
    return owner.m_meshNode ? owner.m_meshNode->getAbsolutePosition() : owner.getAbsolutePosition();
}
}

void PhysicsObject::onCollision(int soundMaterial, float speedSquared)
{
    SoundManager* sound = game.m_soundManager;
    if (!m_actor || !sound)
        return;
    if (!(speedSquared > 0.f))
        speedSquared = m_actor->getLinearVelocity().magnitudeSquared();
    const bool audible = speedSquared > 1.f;
    // Sounds placed under the object to play on its knocks (a drum, a rattling stand).
    if (audible)
        for (auto it = Children.begin(); it != Children.end(); ++it)
            if (auto* child = dynamic_cast<SoundObject*>(*it))
                child->onParentCollision();
    // A fresh instance per collision, so each sound starts with its own parameters.
    if (!m_soundColEvent.empty())
        m_collisionSoundEvent = sound->initNewEvent(m_soundColEvent.c_str());
    if (!m_collisionSoundEvent || !audible)
        return;
    sound->setParameter(m_collisionSoundEvent, "Material", float(soundMaterial));
    sound->setParameter(m_collisionSoundEvent, "Velocity", speedSquared);
    const core::vector3df position = getAbsolutePosition();
    const core::vector3df velocity(0, 0, 0), orientation(0, 0, 1);
    sound->setEvent3D(m_collisionSoundEvent, &position, &velocity, &orientation);
    sound->playEvent(m_collisionSoundEvent);
}

float PhysicsObject::getSuspAmount()
{
    const float now = game.getTotalTime();
    if (now - m_lastSuspicionTime >= 3.f) {
        m_lastSuspicionTime = now;
        return m_suspiciousAmount;
    }
    return 0.f;
}

void PhysicsObject::queueRemoval()
{
    if (m_actor) {
        if (m_isGrabbed && game.m_player)
            game.m_player->releaseGrabbed();
        // Called from inside the contact report: the actor must outlive the fetch.
        if (game.m_physicsManager)
            game.m_physicsManager->QueueActorforRemoval(m_actor);
        m_actor = nullptr;
    }
    if (m_meshNode)
        m_meshNode->setVisible(false);
    startDeathParticles();
}

void PhysicsObject::startDeathParticles()
{
    PObjectParticle& p = *m_particle;
    if (!p.m_emitOnDeath || !p.m_particleObject)
        return;
    p.m_particleObject->setPosition(deathAnchor(*this));
    p.m_particleObject->updateAbsolutePosition();
    p.m_particleObject->setVisible(true);
    p.m_isEmitting = true;
    p.m_emitOnDeath = false;
    p.m_timeLeft = p.m_lifeTime;
}

void PObjectParticle::updateDeathParticles(PhysicsObject* owner)
{
    if (!m_isEmitting)
        return;
    m_timeLeft -= game.getDeltaTime();
    if (m_timeLeft > -0.5f) {
        if (m_timeLeft >= 0.f)
            return;
        // Park the emitter far away while its live particles finish.
        if (m_particleObject && levelmath::nearEqual(m_particleObject->getAbsolutePosition(), deathAnchor(*owner)))
            m_particleObject->setPosition(kParked);
        return;
    }
    if (m_particleObject && levelmath::nearEqual(m_particleObject->getPosition(), kParked))
        m_particleObject->setVisible(false);
    m_isEmitting = false;
}

void PhysicsObject::updateHighlight()
{
    const bool armsOut = game.m_player && game.m_player->getMode() == 0;
    eObjectColor colour = COLOR_NONE;
    if (m_isGrabbed)
        colour = COLOR_GRABBED;
    else if (m_isGold && !m_isInRange && !m_isSuspicious)
        colour = COLOR_IMPORTANT;
    else if (m_isSuspicious && armsOut)
        colour = COLOR_SUSPICIOUS;
    else if (m_isInRange && !m_isSuspicious)
        colour = COLOR_IN_RANGE;
    m_highlightColor = colour;
    // The materials change with the colour only: a step that keeps it leaves them
    // as they are.
    if (colour == m_appliedHighlight)
        return;
    m_appliedHighlight = colour;

    const u32 count = m_meshNode->getMaterialCount();
    if (count == 0)
        return;
    ShaderManager* shaders = game.m_shaderManager;
    if (colour != COLOR_NONE) {
        if (shaders && m_meshNode->getMaterial(0).MaterialType == video::EMT_SOLID_2_LAYER)
            for (u32 i = 0; i < count; ++i)
                m_meshNode->getMaterial(i).setTexture(1, shaders->getTexture(colour));
        return;
    }
    if (shaders) {
        const s32 type = shaders->getShader(m_hasTransparency ? SHADER_PHONG_TRANSPARENT : SHADER_PHONG);
        for (u32 i = 0; i < count; ++i)
            m_meshNode->getMaterial(i).MaterialType = video::E_MATERIAL_TYPE(type);
    }
    if (m_meshNode->getMaterial(0).MaterialType == video::EMT_SOLID)
        for (u32 i = 0; i < count; ++i)
            m_meshNode->getMaterial(i).setTexture(1, nullptr);
}

const core::matrix4& PhysicsObject::getShadedInverseTransform() const
{
    AbsoluteTransformation.getInverse(m_inverseTransform);
    return m_inverseTransform;
}
