#pragma once
#include "shell/engine/TideSceneNode.h"

class TriggerObject;

// Name tables stored in level files (null-terminated, index = value).
extern const irr::c8* const eTriggerCondNames[];
extern const irr::c8* const eEmitterTypeNames[];
extern const irr::c8* const eBlendTypeNames[];

enum eParticleTriggerCond { PARTICLE_IMMEDIATELY = 0, PARTICLE_ON_COND_MET, PARTICLE_ON_COND_UNMET };
enum eEmitterType {
    EMITTER_POINT = 0,
    EMITTER_RING,
    EMITTER_BOX,
    EMITTER_CYLINDER,
    EMITTER_SPHERE,
    EMITTER_MESH,
    EMITTER_ANIMATED_MESH
};

// What the emitter and its affectors are built from.
struct ParticleSettings {
    irr::f32 m_minStartSizeX = 5.f;
    irr::f32 m_minStartSizeY = 5.f;
    irr::f32 m_maxStartSizeX = 5.f;
    irr::f32 m_maxStartSizeY = 5.f;
    irr::core::vector3df m_direction{0, 0.03f, 0};
    irr::core::vector3df m_gravity{0, 0, 0};
    irr::core::vector3df m_box{3, 3, 3}; // half extents
    irr::core::vector3df m_center{0, 0, 0};
    irr::core::vector3df m_normal{0, 1, 0};
    irr::video::SColor m_minStartColor{255, 0, 0, 0};
    irr::video::SColor m_maxStartColor{255, 255, 255, 255};
    irr::video::SColor m_fadeOutColor{0, 255, 255, 255};
    irr::u32 m_minParticlesPerSecond = 5;
    irr::u32 m_maxParticlesPerSecond = 50;
    irr::u32 m_minLifeTime = 2000; // ms
    irr::u32 m_maxLifeTime = 4000;
    irr::s32 m_maxAngleDegrees = 0;
    irr::u32 m_gravityFullEffectMS = 1000;
    irr::f32 m_radius = 5.f;
    irr::f32 m_ringThickness = 1.f;
    irr::f32 m_length = 10.f;
    bool m_outlineOnly = false;
    bool m_globalParticles = true;
    bool m_fadeOut = false;
};

// A level node carrying one of the engine's particle systems as a child: emitter,
// affectors and look come from the level file; it flows from the start or follows
// a trigger's condition. Physics objects use it as their death effect.
class ParticleObject : public TideSceneNode {
public:
    ParticleObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~ParticleObject() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // Reads the attributes and rebuilds the emitter and affectors from them.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    // Shows or hides the particles; the node's own flag stays as it is.
    void setVisible(bool isVisible) override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::u32 getMaterialCount() const override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    // Particles off: no particle per second at all. On: the settings' rates again.
    void stopEmitter();
    void startEmitter();

    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
    irr::video::SMaterial m_material;
    irr::s32 m_triggerId = 0;
    TriggerObject* m_trigger = nullptr; // found at the first step
    irr::s32 m_triggerCondition = PARTICLE_IMMEDIATELY;
    irr::s32 m_emitterType = EMITTER_POINT;
    irr::s32 m_blendType = 1; // eParticleBlendType
    irr::scene::IParticleEmitter* m_emitter = nullptr;
    irr::scene::IParticleSystemSceneNode* m_particleSystem = nullptr;
    ParticleSettings* m_settings;
    bool m_needsInit = true;
    // Whether the particles were last asked to show (setVisible).
    bool m_shown = true;

protected:
    void onLogicStep(irr::u32 timeMs) override;

private:
    // Builds the particle system when there is none, then the emitter for the
    // emitter type (none for the mesh types) and the affectors.
    void buildParticles();
};
