// Particle objects: attributes written and read back (with the keys read whether
// present or not), each emitter and blend type, affectors, trigger edges, hiding.
#include "LevelObjectFixture.h"
#include "render/ShaderCommon.h"
#include "render/ShaderManager.h"
#include "shell/engine/SceneExtras.h"

using namespace irr;
using namespace leveltest;

namespace {

// Helpers that build particle objects from attribute blocks and inspect which keys they write back
// and how much their emitter hands out.
class ParticleTest : public LevelObjectTest {
protected:
    // A null filler gives only the base block, which is how the missing-key test sees the
    // defaults.
    ParticleObject* make(const std::function<void(io::IAttributes*)>& fill)
    {
        auto* p = new ParticleObject(smgr->getRootSceneNode(), smgr, -1);
        p->drop();
        io::IAttributes* in = newAttributes();
        in->addVector3d("Scale", core::vector3df(1, 1, 1));
        in->addBool("Visible", true);
        if (fill)
            fill(in);
        p->deserializeAttributes(in);
        in->drop();
        return p;
    }
    // Every emitter setting a file can carry, for the given emitter type.
    static void fullSettings(io::IAttributes* in, const char* emitter)
    {
        in->addString("TriggerCondition", "Immediately");
        in->addString("EmitterType", emitter);
        in->addString("BlendType", "Additive");
        in->addBool("FadeOut", true);
        // Its alpha of 0 differs from the white default, so the round trip shows the color was
        // read.
        in->addColor("FadeOutColor", video::SColor(0, 10, 20, 30));
        in->addBool("GlobalParticles", true);
        in->addFloat("MinStartSizeX", 1.f);
        in->addFloat("MinStartSizeY", 2.f);
        in->addFloat("MaxStartSizeX", 3.f);
        in->addFloat("MaxStartSizeY", 4.f);
        in->addVector3d("Direction", core::vector3df(0, 0.1f, 0));
        in->addVector3d("Gravity", core::vector3df(0, -0.02f, 0));
        // With a non-zero gravity this gives a gravity affector that loses its force after 700 ms.
        in->addInt("GravityFullEffectMS", 700);
        in->addInt("MinParticlesPerSecond", 8);
        in->addInt("MaxParticlesPerSecond", 16);
        in->addColor("MinStartColor", video::SColor(255, 1, 2, 3));
        in->addColor("MaxStartColor", video::SColor(255, 4, 5, 6));
        // The minimum lifetime also becomes the fade-out time.
        in->addInt("MinLifeTime", 1500);
        in->addInt("MaxLifeTime", 2500);
        in->addInt("MaxAngleDegrees", 20);
        // Shape keys for every emitter type are given at once; each type writes back only the ones
        // it uses.
        in->addVector3d("Box", core::vector3df(1, 2, 3));
        in->addVector3d("Center", core::vector3df(0, 1, 0));
        in->addFloat("Radius", 2.5f);
        in->addFloat("RingThickness", 0.5f);
        in->addVector3d("Normal", core::vector3df(1, 0, 0));
        in->addFloat("Length", 4.f);
        in->addBool("OutlineOnly", true);
    }
    // Collects key names in written order from a fresh block.
    std::vector<std::string> writtenKeys(ParticleObject* p)
    {
        io::IAttributes* out = newAttributes();
        p->serializeAttributes(out);
        std::vector<std::string> keys;
        for (u32 i = 0; i < out->getAttributeCount(); ++i)
            keys.push_back(out->getAttributeName(i));
        out->drop();
        return keys;
    }
    static bool has(const std::vector<std::string>& keys, const char* key)
    {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    // What the emitter hands out over one second; 0 for a stopped one.
    static s32 emitsInOneSecond(scene::IParticleEmitter* e)
    {
        scene::SParticle* out = nullptr;
        // Emission at time 5000 over a 1000 ms step; out is left for the emitter to point at its
        // buffer and only the count is used.
        return e->emitt(5000, 1000, out);
    }
};

TEST_F(ParticleTest, EachEmitterTypeRoundTripsItsOwnKeys)
{
    const struct {
        const char* name;
        scene::E_PARTICLE_EMITTER_TYPE engineType;
        std::vector<const char*> own, notWritten;
    } cases[] = {
        {"Point", scene::EPET_POINT, {}, {"Box", "Center", "Radius", "Normal"}},
        {"Ring", scene::EPET_RING, {"Center", "Radius", "RingThickness"}, {"Box", "Normal", "Length"}},
        {"Box", scene::EPET_BOX, {"Box"}, {"Center", "Radius", "Normal"}},
        {"Cylinder", scene::EPET_CYLINDER, {"Normal", "Length", "OutlineOnly"}, {"Center", "Radius", "Box"}},
        {"Sphere", scene::EPET_SPHERE, {"Center", "Radius"}, {"RingThickness", "Box", "Normal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every shape key is present, so what gets written reflects the type, not the input.
        ParticleObject* p = make([&](io::IAttributes* in) { fullSettings(in, c.name); });
        ASSERT_NE(p->m_emitter, nullptr);
        EXPECT_EQ(p->m_emitter->getType(), c.engineType);
        // 16, (1,2) and 2500 are the maximum rate, minimum start size and maximum lifetime from
        // the block.
        EXPECT_EQ(p->m_emitter->getMaxParticlesPerSecond(), 16u);
        EXPECT_EQ(p->m_emitter->getMinStartSize(), core::dimension2df(1, 2));
        EXPECT_EQ(p->m_emitter->getMaxLifeTime(), 2500u);
        const std::vector<std::string> keys = writtenKeys(p);
        // Immediately needs no trigger, so no TriggerID is written.
        EXPECT_FALSE(has(keys, "TriggerID"));
        for (const char* k : c.own)
            EXPECT_TRUE(has(keys, k)) << k;
        for (const char* k : c.notWritten)
            EXPECT_FALSE(has(keys, k)) << k;

        // What was written reads back into the same settings.
        io::IAttributes* out = newAttributes();
        p->serializeAttributes(out);
        auto* copy = new ParticleObject(smgr->getRootSceneNode(), smgr, -1);
        copy->drop();
        copy->deserializeAttributes(out);
        out->drop();
        const ParticleSettings &a = *p->m_settings, &b = *copy->m_settings;
        EXPECT_EQ(copy->m_emitterType, p->m_emitterType);
        // Additive in the file reads back as the additive blend.
        EXPECT_EQ(copy->m_blendType, PARTICLE_ADDITIVE);
        EXPECT_EQ(b.m_direction, a.m_direction);
        EXPECT_EQ(b.m_gravityFullEffectMS, 700u);
        EXPECT_EQ(b.m_minStartColor, a.m_minStartColor);
        EXPECT_EQ(b.m_fadeOutColor, a.m_fadeOutColor);
        EXPECT_EQ(b.m_box, a.m_box);
        EXPECT_EQ(b.m_center, a.m_center);
        EXPECT_EQ(b.m_radius, a.m_radius);
        EXPECT_EQ(b.m_normal, a.m_normal);
        EXPECT_EQ(b.m_length, a.m_length);
        EXPECT_EQ(b.m_outlineOnly, a.m_outlineOnly);
    }
    // A cylinder read from a file emits around the settings' defaults.
    ParticleObject* cylinder = make([](io::IAttributes* in) { fullSettings(in, "Cylinder"); });
    // Center and Radius are not cylinder keys, so they keep (0,0,0) and 5 though the block gave
    // (0,1,0) and 2.5.
    EXPECT_EQ(cylinder->m_settings->m_center, core::vector3df(0, 0, 0));
    EXPECT_EQ(cylinder->m_settings->m_radius, 5.f);
}

TEST_F(ParticleTest, MissingKeysReadAsEmptyExceptThoseReadOnlyWhenPresent)
{
    // Only the base block: the unconditional keys take the list's empty values.
    ParticleObject* p = make(nullptr);
    const ParticleSettings& s = *p->m_settings;
    // An absent trigger condition or emitter type reads as -1; an absent blend type reads as alpha
    // blend.
    EXPECT_EQ(p->m_triggerCondition, -1);
    EXPECT_EQ(p->m_emitterType, -1);
    EXPECT_EQ(p->m_blendType, PARTICLE_ALPHA_BLEND);
    EXPECT_FALSE(s.m_globalParticles);
    EXPECT_EQ(s.m_minStartSizeX, 0.f);
    EXPECT_EQ(s.m_maxParticlesPerSecond, 0u);
    EXPECT_EQ(s.m_minStartColor, video::SColor(0));
    EXPECT_EQ(s.m_maxLifeTime, 0u);
    EXPECT_EQ(s.m_direction, core::vector3df(0, 0, 0));
    EXPECT_FALSE(s.m_fadeOut);                        // read only when present: kept
    EXPECT_EQ(s.m_fadeOutColor, video::SColor(0, 255, 255, 255));
    EXPECT_EQ(s.m_gravityFullEffectMS, 1000u);        // gravity zero: not even read

    // Unknown and mesh emitter types keep the constructor's point emitter and its defaults.
    for (const char* type : {"", "Mesh", "Animated Mesh", "Fountain"}) {
        SCOPED_TRACE(type);
        ParticleObject* q = make([&](io::IAttributes* in) {
            fullSettings(in, type);
            // Gravity is non-zero but its time is 0, which the affector check below relies on.
            in->setAttribute("Gravity", core::vector3df(0, -1, 0));
            in->setAttribute("GravityFullEffectMS", 0);
        });
        ASSERT_NE(q->m_emitter, nullptr);
        // These are the constructor's point-emitter values (5 to 50 per second, 4000 ms, size 5×5,
        // direction (0,0.03,0)), none of them from the block.
        EXPECT_EQ(q->m_emitter->getType(), scene::EPET_POINT);
        EXPECT_EQ(q->m_emitter->getMinParticlesPerSecond(), 5u);
        EXPECT_EQ(q->m_emitter->getMaxParticlesPerSecond(), 50u);
        EXPECT_EQ(q->m_emitter->getMaxLifeTime(), 4000u);
        EXPECT_EQ(q->m_emitter->getMaxStartSize(), core::dimension2df(5, 5));
        EXPECT_EQ(q->m_emitter->getDirection(), core::vector3df(0, 0.03f, 0));
        // The affectors still follow the file: a fade, and no gravity without a time.
        const auto& affectors = q->m_particleSystem->getAffectors();
        // Only the fade, since FadeOut is true in the block.
        ASSERT_EQ(affectors.size(), 1u);
        EXPECT_EQ((*affectors.begin())->getType(), scene::EPAT_FADE_OUT);
    }
}

TEST_F(ParticleTest, HugeNegativeOrSwappedRatesAndLifetimesAreBoundedWithOneLogLine)
{
    // Counts log lines mentioning out of range; each bad block must give exactly one.
    auto said = [](const testutil::LogCatcher& log) {
        int n = 0;
        for (const std::string& line : log.lines)
            n += line.find("out of range") != std::string::npos;
        return n;
    };
    const struct {
        const char* what;
        s32 minRate, maxRate, minLife, maxLife;
        u32 rates[2], lives[2];
    } cases[] = {
        {"huge", 2000000000, 2000000000, 2000000000, 2000000000, {1000, 1000}, {60000, 60000}},
        {"negative", -5, -1, -3000, -1, {0, 0}, {0, 0}},
        {"swapped", 40, 4, 6000, 3000, {4, 40}, {3000, 6000}},
        {"negative minimum under a huge maximum", -1, 1 << 30, 0, 100, {0, 1000}, {0, 100}},
    };
    // Rates are bounded to 0..1000 and lifetimes to 0..60000, negatives become 0, and a minimum
    // above the maximum is swapped, so 40/4 reads as 4/40.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh catcher per case keeps counts from carrying over.
        testutil::LogCatcher log(device);
        ParticleObject* p = make([&](io::IAttributes* in) {
            fullSettings(in, "Point");
            in->setAttribute("MinParticlesPerSecond", c.minRate);
            in->setAttribute("MaxParticlesPerSecond", c.maxRate);
            in->setAttribute("MinLifeTime", c.minLife);
            in->setAttribute("MaxLifeTime", c.maxLife);
        });
        const ParticleSettings& s = *p->m_settings;
        EXPECT_EQ(s.m_minParticlesPerSecond, c.rates[0]);
        EXPECT_EQ(s.m_maxParticlesPerSecond, c.rates[1]);
        EXPECT_EQ(s.m_minLifeTime, c.lives[0]);
        EXPECT_EQ(s.m_maxLifeTime, c.lives[1]);
        ASSERT_NE(p->m_emitter, nullptr);
        // With the rate capped at 1000 per second, one second may give at most 1000 × 5 / 4 = 1250
        // particles.
        EXPECT_LE(emitsInOneSecond(p->m_emitter), 1000 * 5 / 4);
        // Several out-of-range values in one block still give a single line.
        EXPECT_EQ(said(log), 1);
    }
    testutil::LogCatcher log(device);
    make([](io::IAttributes* in) { fullSettings(in, "Point"); });
    EXPECT_EQ(said(log), 0) << "settings in range say nothing";
}

TEST_F(ParticleTest, AffectorsFadeBeforeGravityAndTheFadeWritesNoDepth)
{
    ParticleObject* p = make([](io::IAttributes* in) { fullSettings(in, "Box"); });
    const auto& affectors = p->m_particleSystem->getAffectors();
    ASSERT_EQ(affectors.size(), 2u);
    auto it = affectors.begin();
    auto* fade = static_cast<scene::IParticleFadeOutAffector*>(*it);
    ASSERT_EQ(fade->getType(), scene::EPAT_FADE_OUT);
    EXPECT_EQ(fade->getFadeOutTime(), 1500u); // the minimum life time
    EXPECT_EQ(fade->getTargetColor(), video::SColor(0, 10, 20, 30));
    ++it;
    auto* gravity = static_cast<scene::IParticleGravityAffector*>(*it);
    ASSERT_EQ(gravity->getType(), scene::EPAT_GRAVITY);
    // 700 is the GravityFullEffectMS from the block.
    EXPECT_EQ(gravity->getTimeForceLost(), 700.f);
    // Depth writing is still on right after loading; the first frame turns it off.
    EXPECT_TRUE(p->m_particleSystem->getMaterial(0).ZWriteEnable);
    frame();
    EXPECT_FALSE(p->m_particleSystem->getMaterial(0).ZWriteEnable);
}

TEST_F(ParticleTest, EachBlendTypeTakesItsParticleMaterial)
{
    // Shader building is replaced by a stub returning ids from a counter, so no real shader
    // compiles.
    g_shaderBuildOverride = [](const ShaderBuildRequest& r) {
        static s32 next = 200;
        return r.baseName.find("Particle") >= 0 ? next++ : 100;
    };
    // Made after the stub is in place, so its particle shaders come from the stub.
    game.m_shaderManager = new ShaderManager();
    // Five blend types, named through eBlendTypeNames.
    for (s32 blend = 0; blend < 5; ++blend) {
        SCOPED_TRACE(eBlendTypeNames[blend]);
        ParticleObject* p = make([&](io::IAttributes* in) {
            fullSettings(in, "Point");
            in->setAttribute("BlendType", eBlendTypeNames[blend]);
        });
        // The material type is applied on a frame, not while reading.
        frame();
        const s32 expected = game.m_shaderManager->getParticleShader(eParticleBlendType(blend));
        EXPECT_EQ(p->getMaterial(0).MaterialType, expected);
        // The object reports the particle system's materials as its own.
        EXPECT_EQ(p->getMaterialCount(), p->m_particleSystem->getMaterialCount());
    }
    // Manager and stub are undone so later tests build shaders normally.
    delete game.m_shaderManager;
    game.m_shaderManager = nullptr;
    g_shaderBuildOverride = nullptr;
}

TEST_F(ParticleTest, TriggeredEmittersStartAndStopOnEdges)
{
    TriggerStub& trigger = addTrigger(4);
    auto makeFor = [&](const char* condition) {
        return make([&](io::IAttributes* in) {
            fullSettings(in, "Point");
            in->setAttribute("TriggerCondition", condition);
            in->addInt("TriggerID", 4);
        });
    };
    ParticleObject* met = makeFor("On Trigger Cond Met");
    ParticleObject* unmet = makeFor("On Trigger Cond Unmet");
    // With a trigger condition, TriggerID is written back.
    EXPECT_TRUE(has(writtenKeys(met), "TriggerID"));
    frame(); // found the trigger and stopped both
    ASSERT_EQ(met->m_trigger, &trigger);
    // A stopped emitter emits nothing at all (the engine's point emitter would
    // still emit with only its maximum at 0).
    EXPECT_EQ(emitsInOneSecond(met->m_emitter), 0);
    EXPECT_EQ(emitsInOneSecond(unmet->m_emitter), 0);

    // Each step sets the trigger and checks both maximum rates: the met object runs at 16 only
    // while met, the unmet one only while unmet, and repeating a state keeps the rate.
    const struct {
        bool met;
        u32 metMax, unmetMax;
    } steps[] = {{true, 16, 0}, {true, 16, 0}, {false, 0, 16}, {false, 0, 16}, {true, 16, 0}};
    for (const auto& s : steps) {
        trigger.set(s.met);
        frame();
        EXPECT_EQ(met->m_emitter->getMaxParticlesPerSecond(), s.metMax);
        EXPECT_EQ(unmet->m_emitter->getMaxParticlesPerSecond(), s.unmetMax);
    }
    // A running emitter hands out particles again.
    EXPECT_GT(emitsInOneSecond(met->m_emitter), 0);

    // With physics off the emitters run whatever the trigger does.
    trigger.set(true);
    // Physics is off for one frame; the unmet emitter starts although the trigger is met.
    game.m_physicsManager->m_bEnabled = false;
    frame();
    // Turned back on before the check, since the rate was already set during that frame.
    game.m_physicsManager->m_bEnabled = true;
    EXPECT_EQ(unmet->m_emitter->getMaxParticlesPerSecond(), 16u);
}

TEST_F(ParticleTest, HiddenTypeAndHideRequestsKeepTheParticlesOff)
{
    ParticleObject* p = make([](io::IAttributes* in) { fullSettings(in, "Point"); });
    frame();
    EXPECT_TRUE(p->m_particleSystem->isVisible());
    EXPECT_TRUE(p->isVisible());
    // Hiding reaches the inner particle system only on the next frame.
    p->setVisible(false);
    EXPECT_TRUE(p->isVisible()); // the node's own flag stays
    frame();
    EXPECT_FALSE(p->m_particleSystem->isVisible());
    p->setVisible(true);
    // Hiding by type through the scene's hidden list keeps the particles off even with the node
    // shown again.
    addTypeToHiddenList(smgr, PARTICLE_OBJECT_ID);
    frame();
    EXPECT_FALSE(p->m_particleSystem->isVisible());
    clearHiddenList(smgr);
    frame();
    // Clearing the list brings the particles back on the next frame.
    EXPECT_TRUE(p->m_particleSystem->isVisible());
    // The particle system is rebuilt from the attributes, never written.
    EXPECT_TRUE(p->m_particleSystem->isDebugObject());
}

TEST_F(ParticleTest, AFileLevelLoadsThroughTheFactory)
{
    // A one-node scene: base block named dust with id 3, a sphere emitter of radius 2 and a
    // maximum rate of 9.
    const std::string path = writeScene(
        "p.irr", node("ParticleObject", baseBlock("dust", 3) +
                                            "<enum name=\"EmitterType\" value=\"Sphere\" />\n"
                                            "<float name=\"Radius\" value=\"2\" />\n"
                                            "<int name=\"MaxParticlesPerSecond\" value=\"9\" />\n"));
    ASSERT_TRUE(load(path));
    // Fetched by the id from the base block; the cast fails if the factory made some other node
    // type.
    auto* p = dynamic_cast<ParticleObject*>(smgr->getSceneNodeFromId(3));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_emitter->getType(), scene::EPET_SPHERE);
    EXPECT_EQ(p->m_settings->m_radius, 2.f);
    EXPECT_EQ(p->m_emitter->getMaxParticlesPerSecond(), 9u);
    // The clone holds a single child and the same radius as the loaded object.
    scene::ISceneNode* copy = p->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getChildren().size(), 1u);
    EXPECT_EQ(static_cast<ParticleObject*>(copy)->m_settings->m_radius, 2.f);
}

}
