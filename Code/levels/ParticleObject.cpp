/*
 * Implements a scene node that owns one engine particle system as a child and rebuilds that
 * child's emitter and affectors from a ParticleSettings block. deserializeAttributes fills the
 * settings from a level file, clamping rates and lifetimes, then calls buildParticles;
 * serializeAttributes writes the same keys back. Each logic step resolves an optional trigger on
 * the first call, starts or stops the emitter on the trigger's edges, reapplies the shader
 * manager's particle material and the visibility, then animates the subtree. clone copies the
 * settings and rebuilds instead of keeping the engine's copy of the child.
 */
#include "levels/ParticleObject.h"
#include "triggers/TriggerAttributes.h"
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "levels/TriggerEdge.h"
#include "physics/PhysicsManager.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/engine/SceneExtras.h"

using namespace irr;

// These are null-terminated name tables. Deserializing turns a stored name into its position in
// the table, so each position is the value later compared with the condition, emitter and blend
// constants; reordering a table changes what existing files mean.
const c8* const eTriggerCondNames[] = {"Immediately", "On Trigger Cond Met", "On Trigger Cond Unmet", 0};
const c8* const eEmitterTypeNames[] = {"Point", "Ring", "Box", "Cylinder", "Sphere", "Mesh", "Animated Mesh", 0};
const c8* const eBlendTypeNames[] = {"Opaque", "Alpha Blend", "Non-Premultiplied", "Additive", "Modulate", 0};

namespace {
const char* const kParticleTexture = "textures/editor_defaults/default_particle.png";

bool followsTrigger(s32 condition)
{
    // Only these two conditions read a trigger id, look up a trigger and stop the emitter at the
    // first step. "Immediately" and an unknown condition (-1) do none of this.
    return condition == PARTICLE_ON_COND_MET || condition == PARTICLE_ON_COND_UNMET;
}

// Up to 60 000 live particles: far above any effect in the house, far below
// what would stall the game. The engine takes max - min unsigned, so the pair
// must also be in order.
const s32 MaxRate = 1000;
// At most 1000 particles per second, each living at most 60 000 ms (60 s), gives 1000 × 60 = 60
// 000 particles alive at once.
const s32 MaxLifeTime = 60000;

// Reads a min/max pair into 0..top, in order; false when the file's values had to change.
bool readRange(io::IAttributes* in, const char* minKey, const char* maxKey, s32 top, u32& lo, u32& hi)
{
    const s32 a = in->getAttributeAsInt(minKey), b = in->getAttributeAsInt(maxKey);
    const s32 ca = core::clamp(a, 0, top), cb = core::clamp(b, 0, top);
    lo = u32(core::min_(ca, cb));
    hi = u32(core::max_(ca, cb));
    // Returns false for a clamped value or a swapped pair. Min 300, max 100 gives lo 100, hi 300
    // and false. Min 500, max 2000 with top 1000 gives lo 500, hi 1000 and false.
    return ca == a && cb == b && a <= b;
}
}

ParticleObject::ParticleObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : TideSceneNode(parent, manager, id), m_settings(new ParticleSettings)
{
    // Culling is left to the particle system child, which buildParticles sets to frustum-box
    // culling.
    setAutomaticCulling(scene::EAC_OFF);
    buildParticles();
}

ParticleObject::~ParticleObject() { delete m_settings; }

scene::ESCENE_NODE_TYPE ParticleObject::getType() const { return PARTICLE_OBJECT_ID; }

video::SMaterial& ParticleObject::getMaterial(u32 i)
{
    // When creating the child failed, the node answers with its own unused material and a count of
    // 1, so callers can still index 0.
    return m_particleSystem ? m_particleSystem->getMaterial(i) : m_material;
}

u32 ParticleObject::getMaterialCount() const { return m_particleSystem ? m_particleSystem->getMaterialCount() : 1; }

void ParticleObject::setVisible(bool isVisible)
{
    // Records the wish instead of hiding this node. onLogicStep reapplies it to the child every
    // step together with the hidden-type check, so the child's visibility set here lasts only
    // until the next step.
    m_shown = isVisible;
    if (m_particleSystem)
        m_particleSystem->setVisible(isVisible);
}

void ParticleObject::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // The node itself is registered only while debug data is shown. The base call still registers
    // the children, the particle system included.
    if (DebugDataVisible)
        SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

void ParticleObject::buildParticles()
{
    if (!m_particleSystem) {
        // Created without the engine's default emitter. If the first build meets a mesh type or an
        // unknown type, no emitter is set and the system emits nothing.
        m_particleSystem = SceneManager->addParticleSystemSceneNode(false, this, -1, core::vector3df(0, 0, 0),
                                                                    core::vector3df(0, 0, 0),
                                                                    core::vector3df(1, 1, 1));
        if (!m_particleSystem)
            return;
        // Rebuilt from the attributes on every load, so never written.
        m_particleSystem->setIsDebugObject(true);
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        video::ITexture* texture = driver ? driver->getTexture(kParticleTexture) : nullptr;
        for (u32 i = 0; i < m_particleSystem->getMaterialCount(); ++i) {
            video::SMaterial& m = m_particleSystem->getMaterial(i);
            m.Lighting = false;
            m.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
            // Set once, when the child is created. onLogicStep may later replace MaterialType with
            // the shader manager's particle material.
            m.setTexture(0, texture);
        }
    }

    const ParticleSettings& s = *m_settings;
    const core::dimension2df minSize(s.m_minStartSizeX, s.m_minStartSizeY);
    const core::dimension2df maxSize(s.m_maxStartSizeX, s.m_maxStartSizeY);
    scene::IParticleSystemSceneNode* ps = m_particleSystem;
    scene::IParticleEmitter* emitter = nullptr;
    switch (m_emitterType) {
    case EMITTER_POINT:
        emitter = ps->createPointEmitter(s.m_direction, s.m_minParticlesPerSecond, s.m_maxParticlesPerSecond,
                                         s.m_minStartColor, s.m_maxStartColor, s.m_minLifeTime, s.m_maxLifeTime,
                                         s.m_maxAngleDegrees, minSize, maxSize);
        break;
    case EMITTER_RING:
        emitter = ps->createRingEmitter(s.m_center, s.m_radius, s.m_ringThickness, s.m_direction,
                                        s.m_minParticlesPerSecond, s.m_maxParticlesPerSecond, s.m_minStartColor,
                                        s.m_maxStartColor, s.m_minLifeTime, s.m_maxLifeTime, s.m_maxAngleDegrees,
                                        minSize, maxSize);
        break;
    case EMITTER_BOX:
        // The box spans -Box..Box around the node, so Box holds half-extents: the default (3,3,3)
        // gives a 6-unit cube.
        emitter = ps->createBoxEmitter(core::aabbox3df(-s.m_box, s.m_box), s.m_direction, s.m_minParticlesPerSecond,
                                       s.m_maxParticlesPerSecond, s.m_minStartColor, s.m_maxStartColor,
                                       s.m_minLifeTime, s.m_maxLifeTime, s.m_maxAngleDegrees, minSize, maxSize);
        break;
    case EMITTER_CYLINDER:
        emitter = ps->createCylinderEmitter(s.m_center, s.m_radius, s.m_normal, s.m_length, s.m_outlineOnly,
                                            s.m_direction, s.m_minParticlesPerSecond, s.m_maxParticlesPerSecond,
                                            s.m_minStartColor, s.m_maxStartColor, s.m_minLifeTime, s.m_maxLifeTime,
                                            s.m_maxAngleDegrees, minSize, maxSize);
        break;
    case EMITTER_SPHERE:
        emitter = ps->createSphereEmitter(s.m_center, s.m_radius, s.m_direction, s.m_minParticlesPerSecond,
                                          s.m_maxParticlesPerSecond, s.m_minStartColor, s.m_maxStartColor,
                                          s.m_minLifeTime, s.m_maxLifeTime, s.m_maxAngleDegrees, minSize, maxSize);
        break;
    default:
        // The mesh types and unknown ones keep the emitter there is.
        break;
    }
    // setEmitter replaces any earlier emitter. m_emitter keeps a non-owning pointer that
    // startEmitter and stopEmitter use to change the rates.
    if (emitter) {
        ps->setEmitter(emitter);
        m_emitter = emitter;
        emitter->drop(); // the particle system holds it
    }

    ps->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    ps->setParticlesAreGlobal(s.m_globalParticles);
    // Every rebuild clears the affectors first; without this, each deserialize would add another
    // fade and another gravity affector.
    ps->removeAllAffectors();
    if (s.m_fadeOut) {
        // The fade takes the minimum lifetime, so even the shortest-lived particles finish their
        // fade.
        scene::IParticleAffector* fade = ps->createFadeOutParticleAffector(s.m_fadeOutColor, s.m_minLifeTime);
        ps->addAffector(fade);
        fade->drop();
    }
    // Gravity is added only when its vector is nonzero and the time to full effect is nonzero.
    if (!levelmath::nearZero(s.m_gravity) && s.m_gravityFullEffectMS != 0) {
        scene::IParticleAffector* gravity = ps->createGravityAffector(s.m_gravity, s.m_gravityFullEffectMS);
        ps->addAffector(gravity);
        gravity->drop();
    }
}

void ParticleObject::stopEmitter()
{
    // The engine's point emitter still emits when only the maximum is 0.
    if (m_emitter) {
        m_emitter->setMinParticlesPerSecond(0);
        m_emitter->setMaxParticlesPerSecond(0);
    }
}

void ParticleObject::startEmitter()
{
    if (m_emitter) {
        m_emitter->setMinParticlesPerSecond(m_settings->m_minParticlesPerSecond);
        m_emitter->setMaxParticlesPerSecond(m_settings->m_maxParticlesPerSecond);
    }
}

void ParticleObject::onLogicStep(u32 timeMs)
{
    if (m_needsInit) {
        // At the first step the whole level, the trigger included, is loaded.
        if (followsTrigger(m_triggerCondition)) {
            m_trigger = findTrigger(m_triggerId);
            // After this stop, only a trigger edge restarts the emitter. If findTrigger returns
            // null, the block below never runs and the emitter stays stopped.
            stopEmitter();
        }
        // With depth writes off, fading, see-through particles do not hide the particles drawn
        // behind them. Only material 0 is changed.
        if (m_settings->m_fadeOut && m_particleSystem && m_particleSystem->getMaterialCount() > 0)
            m_particleSystem->getMaterial(0).ZWriteEnable = false;
        m_needsInit = false;
    }

    if (m_trigger) {
        const TriggerEdge edge = readTriggerEdge(m_trigger);
        // While the physics manager is missing or disabled, the emitter is restarted every step
        // whatever the trigger does. A stop on the opposite edge in the same step still wins
        // because it comes later.
        const bool physicsOff = !game.m_physicsManager || !game.m_physicsManager->m_bEnabled;
        if (m_triggerCondition == PARTICLE_ON_COND_MET) {
            if (edge.rising() || physicsOff)
                startEmitter();
            if (edge.falling())
                stopEmitter();
        } else if (m_triggerCondition == PARTICLE_ON_COND_UNMET) {
            if (edge.falling() || physicsOff)
                startEmitter();
            if (edge.rising())
                stopEmitter();
        }
    }

    if (m_particleSystem) {
        if (ShaderManager* shaders = game.m_shaderManager) {
            // Looked up every step, so a shader that is built later still reaches the materials.
            const s32 type = shaders->getParticleShader(eParticleBlendType(m_blendType));
            // A particle shader that did not build leaves the engine's material.
            if (type >= 0)
                for (u32 i = 0; i < m_particleSystem->getMaterialCount(); ++i)
                    m_particleSystem->getMaterial(i).MaterialType = video::E_MATERIAL_TYPE(type);
        }
        // Hidden by the hidden-type list or by a setVisible(false) (a death effect
        // waiting for its object).
        m_particleSystem->setVisible(m_shown && !isTypeHidden(SceneManager, getType()));
    }
    animateSubtree(timeMs);
}

void ParticleObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    const ParticleSettings& s = *m_settings;
    // TriggerID is written only for the two trigger conditions, matching what deserialize reads.
    // Shape keys are written only for the current emitter type, so changing the type drops the old
    // shape's values from the file.
    triggerattr::writeEnum(out, "TriggerCondition", m_triggerCondition, eTriggerCondNames);
    if (followsTrigger(m_triggerCondition))
        out->addInt("TriggerID", m_triggerId);
    triggerattr::writeEnum(out, "EmitterType", m_emitterType, eEmitterTypeNames);
    triggerattr::writeEnum(out, "BlendType", m_blendType, eBlendTypeNames);
    out->addBool("FadeOut", s.m_fadeOut);
    out->addColor("FadeOutColor", s.m_fadeOutColor);
    out->addBool("GlobalParticles", s.m_globalParticles);
    out->addFloat("MinStartSizeX", s.m_minStartSizeX);
    out->addFloat("MinStartSizeY", s.m_minStartSizeY);
    out->addFloat("MaxStartSizeX", s.m_maxStartSizeX);
    out->addFloat("MaxStartSizeY", s.m_maxStartSizeY);
    out->addVector3d("Direction", s.m_direction);
    out->addVector3d("Gravity", s.m_gravity);
    out->addInt("GravityFullEffectMS", s32(s.m_gravityFullEffectMS));
    out->addInt("MinParticlesPerSecond", s32(s.m_minParticlesPerSecond));
    out->addInt("MaxParticlesPerSecond", s32(s.m_maxParticlesPerSecond));
    out->addColor("MinStartColor", s.m_minStartColor);
    out->addColor("MaxStartColor", s.m_maxStartColor);
    out->addInt("MinLifeTime", s32(s.m_minLifeTime));
    out->addInt("MaxLifeTime", s32(s.m_maxLifeTime));
    out->addInt("MaxAngleDegrees", s.m_maxAngleDegrees);
    switch (m_emitterType) {
    case EMITTER_RING:
        out->addVector3d("Center", s.m_center);
        out->addFloat("Radius", s.m_radius);
        out->addFloat("RingThickness", s.m_ringThickness);
        break;
    case EMITTER_BOX:
        out->addVector3d("Box", s.m_box);
        break;
    case EMITTER_CYLINDER:
        out->addVector3d("Normal", s.m_normal);
        out->addFloat("Length", s.m_length);
        out->addBool("OutlineOnly", s.m_outlineOnly);
        break;
    case EMITTER_SPHERE:
        out->addVector3d("Center", s.m_center);
        out->addFloat("Radius", s.m_radius);
        break;
    default:
        break;
    }
}

void ParticleObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);
    ParticleSettings& s = *m_settings;
    // Most emitter settings are read whether present or not: a missing one takes
    // the attribute list's empty value.
    m_triggerCondition = levelmath::enumFromAttribute(in, "TriggerCondition", eTriggerCondNames);
    // A missing or unknown condition reads as -1, which follows no trigger, so TriggerID is not
    // read.
    if (followsTrigger(m_triggerCondition))
        m_triggerId = in->getAttributeAsInt("TriggerID");
    // A missing or unknown emitter name gives -1, and buildParticles then keeps whatever emitter
    // the child already has.
    m_emitterType = levelmath::enumFromAttribute(in, "EmitterType", eEmitterTypeNames);
    // When the key is absent the blend defaults to alpha blend. A present but unknown name gives
    // -1.
    m_blendType = in->existsAttribute("BlendType") ? levelmath::enumFromAttribute(in, "BlendType", eBlendTypeNames)
                                                   : s32(PARTICLE_ALPHA_BLEND);
    if (in->existsAttribute("FadeOut"))
        s.m_fadeOut = in->getAttributeAsBool("FadeOut");
    if (in->existsAttribute("FadeOutColor"))
        s.m_fadeOutColor = in->getAttributeAsColor("FadeOutColor");
    s.m_globalParticles = in->getAttributeAsBool("GlobalParticles");
    s.m_minStartSizeX = in->getAttributeAsFloat("MinStartSizeX");
    s.m_minStartSizeY = in->getAttributeAsFloat("MinStartSizeY");
    s.m_maxStartSizeX = in->getAttributeAsFloat("MaxStartSizeX");
    s.m_maxStartSizeY = in->getAttributeAsFloat("MaxStartSizeY");
    s.m_direction = in->getAttributeAsVector3d("Direction");
    s.m_gravity = in->getAttributeAsVector3d("Gravity");
    // The time to full effect is read only with a nonzero gravity; otherwise the previous value
    // stays, and buildParticles ignores it anyway.
    if (!levelmath::nearZero(s.m_gravity) && in->existsAttribute("GravityFullEffectMS"))
        s.m_gravityFullEffectMS = u32(in->getAttributeAsInt("GravityFullEffectMS"));
    bool inRange = readRange(in, "MinParticlesPerSecond", "MaxParticlesPerSecond", MaxRate,
                             s.m_minParticlesPerSecond, s.m_maxParticlesPerSecond);
    s.m_minStartColor = in->getAttributeAsColor("MinStartColor");
    s.m_maxStartColor = in->getAttributeAsColor("MaxStartColor");
    // readRange comes first so the lifetimes are always clamped and stored, even when the rates
    // already failed; with the operands swapped, && would skip the call.
    inRange = readRange(in, "MinLifeTime", "MaxLifeTime", MaxLifeTime, s.m_minLifeTime, s.m_maxLifeTime) && inRange;
    if (!inRange)
        if (IrrlichtDevice* device = game.getDevice()) {
            core::stringc line = "Particle rates or lifetimes out of range, kept within 0..";
            line += MaxRate;
            line += " per second and 0..";
            line += MaxLifeTime;
            line += " ms: ";
            line += getName();
            device->getLogger()->log(line.c_str(), ELL_WARNING);
        }
    s.m_maxAngleDegrees = in->getAttributeAsInt("MaxAngleDegrees");
    auto vectorOr = [in](const char* key, const core::vector3df& missing) {
        return in->existsAttribute(key) ? in->getAttributeAsVector3d(key) : missing;
    };
    auto floatOr = [in](const char* key, f32 missing) {
        return in->existsAttribute(key) ? in->getAttributeAsFloat(key) : missing;
    };
    // The shape keys fall back to fixed defaults when absent (centre at the origin, radius 5,
    // thickness 1, box half-extents 3, normal up, length 10), not to the attribute list's empty
    // values.
    switch (m_emitterType) {
    case EMITTER_RING:
    case EMITTER_SPHERE:
        s.m_center = vectorOr("Center", core::vector3df(0, 0, 0));
        s.m_radius = floatOr("Radius", 5.f);
        if (m_emitterType == EMITTER_RING)
            s.m_ringThickness = floatOr("RingThickness", 1.f);
        break;
    case EMITTER_BOX:
        s.m_box = vectorOr("Box", core::vector3df(3, 3, 3));
        break;
    case EMITTER_CYLINDER:
        s.m_normal = vectorOr("Normal", core::vector3df(0, 1, 0));
        s.m_length = floatOr("Length", 10.f);
        // A missing key means a solid cylinder.
        s.m_outlineOnly = in->existsAttribute("OutlineOnly") && in->getAttributeAsBool("OutlineOnly");
        break;
    default:
        break;
    }
    // Rebuilding applies the new settings to the child's emitter and affectors at once.
    buildParticles();
}

scene::ISceneNode* ParticleObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    auto* node = new ParticleObject(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    // The copy built its own particle system: drop the engine's clone of ours.
    const core::list<scene::ISceneNode*> children = node->getChildren();
    // Walks a copy of the list because remove() unlinks the child from the list being walked. The
    // child built by the new node's constructor is kept, matched by pointer.
    for (scene::ISceneNode* child : children)
        if (child != node->m_particleSystem && child->getType() == scene::ESNT_PARTICLE_SYSTEM)
            child->remove();
    node->m_emitterType = m_emitterType;
    node->m_blendType = m_blendType;
    node->m_triggerCondition = m_triggerCondition;
    node->m_triggerId = m_triggerId;
    *node->m_settings = *m_settings;
    // The emitter and affectors come from the copied settings, not from the engine's clone.
    node->buildParticles();
    // Copying material 0 carries over texture and flag changes made to the original's child after
    // it was built.
    if (m_particleSystem && node->m_particleSystem && m_particleSystem->getMaterialCount() > 0 &&
        node->m_particleSystem->getMaterialCount() > 0)
        node->m_particleSystem->getMaterial(0) = m_particleSystem->getMaterial(0);
    // When there is a parent, it holds the new node and the reference from new is dropped. With no
    // parent at all, the caller owns the returned node.
    if (newParent)
        node->drop();
    return node;
}
