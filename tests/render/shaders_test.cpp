/*
 * Tests for the shader manager, the Phong, depth, particle and circle callbacks, the effect
 * handler's shadow lists, the light manager and the anisotropic filter helpers, all run on a null
 * Irrlicht device. ShaderFixture creates the device and an EffectHandler in SetUp. makeManager
 * installs g_shaderBuildOverride so every shader build goes through a FakeBuilds functor, which
 * returns predictable material ids instead of compiled programs. Callbacks learn which node is
 * drawn from drawowner::setCurrent, so each test sets it before OnSetMaterial/OnSetConstants and
 * clears it afterwards, and RecordingServices keeps the constants by name. Tests change globals
 * such as game, USE_HARDWARE_SKINNING and ShaderPhong::s_glVersion, and reset them per case or in
 * TearDown.
 */
#include "RenderTestUtil.h"
#include "TestUtil.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "physics/ITideBodyNode.h"
#include "render/DepthShaderCB.h"
#include "render/EffectHandler.h"
#include "render/LightManager.h"
#include "render/ShaderCommon.h"
#include "render/ShaderManager.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/engine/DrawOwner.h"

#include <gtest/gtest.h>
#include <functional>
#include <set>

using namespace irr;
using rendertest::FakeObject;
using rendertest::RecordingServices;

namespace {
// Fake material ids: a build of "<base>" with userData u gets 100 + 10 * file + u.
struct FakeBuilds {
    // Matched as substrings, so "ShaderPhong" fails every base name containing it but not
    // "Content/Shaders/PhongBasic".
    std::vector<std::string> failing; // base names whose build fails
    // Every call is recorded in order, including ones that then fail, because the push happens
    // before the failure check.
    std::vector<std::pair<std::string, s32>> requests;
    s32 operator()(const ShaderBuildRequest& r)
    {
        const std::string base = r.baseName.c_str();
        requests.push_back({base, r.userData});
        for (const auto& f : failing)
            if (base.find(f) != std::string::npos)
                return -1;
        // Names matching none of the four map to 5; the circle shader's expected id 150 is 100 +
        // 10 * 5 + 0.
        const s32 file = base.find("PhongBasic") != std::string::npos ? 2
                         : base.find("ShaderPhong") != std::string::npos ? 1
                         : base.find("Invisible") != std::string::npos ? 3
                         : base.find("Particle") != std::string::npos ? 4
                                                                        : 5;
        // Examples: ShaderPhong with userData 1 gives 111 and PhongBasic with 2 gives 122.
        // Particle builds also add the running request count, so each gets a distinct id even when
        // userData repeats, which the four-way distinctness check relies on.
        return 100 + 10 * file + r.userData + (file == 4 ? s32(requests.size()) : 0);
    }
};

// Installed through versionString as ShaderPhong::s_glVersion, so the manager reads whichever
// string makeManager stored last.
const char* glVersion = "4.5 (Compatibility Profile) Mesa";
const char* versionString() { return glVersion; }

// A body node with a fixed alpha override of 0.4, set as game.m_player to check that the
// player-alpha variant picks the override up. It has no parent, so it lives only on the test's
// stack.
class PlayerStub : public ITideBodyNode {
public:
    PlayerStub(scene::ISceneManager* smgr) : ITideBodyNode(nullptr, smgr) {}
    f32 getAlphaOverride() const override { return 0.4f; }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    core::aabbox3df m_box;
};

// A null device with the game's managers as the callbacks reach them.
class ShaderFixture : public ::testing::Test {
protected:
    // The zero-sized EffectHandler on a null device ends up with m_effectsUnsupported set, as
    // ShadowNodeListsAndLights checks. Hardware skinning starts true because building a manager
    // below level 3 switches it off.
    void SetUp() override
    {
        device = testutil::createNullDevice();
        smgr = device->getSceneManager();
        driver = device->getVideoDriver();
        game.m_device = device;
        game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
        USE_HARDWARE_SKINNING = true;
    }
    // Clears the build hook and restores the saved version function before the fixture dies, since
    // the hook captures this. Render managers are released before the device is dropped.
    void TearDown() override
    {
        g_shaderBuildOverride = nullptr;
        ShaderPhong::s_glVersion = savedVersion;
        drawowner::setCurrent(nullptr);
        rendertest::releaseRenderManagers();
        game.m_device = nullptr;
        device->drop();
        USE_HARDWARE_SKINNING = true;
    }
    // Builds the manager with fake builds; `version` is the OpenGL version string.
    ShaderManager* makeManager(const char* version, std::vector<std::string> failing = {})
    {
        // Reset on every call, so requests only ever lists the builds of the manager created next.
        builds = FakeBuilds{failing, {}};
        g_shaderBuildOverride = [this](const ShaderBuildRequest& r) { return builds(r); };
        glVersion = version;
        ShaderPhong::s_glVersion = versionString;
        // The constructor performs the builds, so requests is already filled when makeManager
        // returns. A previous manager is not deleted here; tests delete it themselves between
        // cases.
        game.m_shaderManager = new ShaderManager();
        return game.m_shaderManager;
    }
    // A level object owned by the scene.
    FakeObject& fakeObject()
    {
        // The scene root keeps the node after drop releases the creation reference, so the
        // returned reference stays valid until the device goes away in TearDown.
        auto* object = new FakeObject(smgr->getRootSceneNode(), smgr);
        object->drop();
        return *object;
    }
    scene::IAnimatedMeshSceneNode* skinnedNode(u32 joints)
    {
        // The node keeps the mesh after drop, so the mesh lives as long as the node.
        scene::ISkinnedMesh* mesh = rendertest::makeSkinnedMesh(smgr, joints);
        auto* node = smgr->addAnimatedMeshSceneNode(mesh);
        mesh->drop();
        return node;
    }
    // Runs the Phong callback for one draw of `owner` with the given material.
    RecordingServices drawPhong(scene::ISceneNode* owner, s32 userData, const video::SMaterial& material = {})
    {
        // userData selects the Phong variant, such as SHADER_PHONG or SHADER_INVISIBLE. The owner
        // is cleared afterwards so later draws never see a stale node.
        RecordingServices rec(driver);
        ShaderPhong* phong = game.m_shaderManager->m_phong;
        drawowner::setCurrent(owner);
        phong->OnSetMaterial(material);
        phong->OnSetConstants(&rec, userData);
        drawowner::setCurrent(nullptr);
        return rec;
    }

    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* smgr = nullptr;
    video::IVideoDriver* driver = nullptr;
    FakeBuilds builds;
    // Read when the fixture is constructed, before any makeManager call replaces s_glVersion, so
    // TearDown can put the real function back.
    const char* (*savedVersion)() = ShaderPhong::s_glVersion;
};
}

// Each case builds a manager with a GL version and a set of failing programs, then checks the
// resulting level, the shader table and the skinning and shadow flags. Ids of 100 or more come
// from FakeBuilds. Smaller ones, such as 12 and 13, are chosen by the manager itself when builds
// fail.
TEST_F(ShaderFixture, MaterialTablesAtEachShaderLevel)
{
    struct Case {
        const char* what;
        const char* version;
        std::vector<std::string> failing;
        s32 level;
        std::vector<s32> shaders; // getShader 0..5
    } cases[] = {
        {"full", "4.5", {}, 3, {110, 111, 132, 113, 114, 0}},
        {"version 1 gives basic", "1.5 Mesa", {}, 2, {120, 111, 122, 123, 114, 0}},
        {"full program fails", "4.5", {"ShaderPhong"}, 2, {120, 12, 122, 123, 0, 0}},
        {"nothing builds", "4.5", {"ShaderPhong", "PhongBasic"}, 0, {0, 12, 13, 13, 0, 0}},
    };
    for (const auto& c : cases) {
        ShaderManager* sm = makeManager(c.version, c.failing);
        EXPECT_EQ(sm->m_shaderLevel, c.level) << c.what;
        for (s32 id = 0; id <= 5; ++id)
            EXPECT_EQ(sm->getShader(eShader(id)), c.shaders[size_t(id)]) << c.what << " id " << id;
        // Hardware skinning stays on and shadows stay enabled only at level 3.
        EXPECT_EQ(USE_HARDWARE_SKINNING, c.level == 3) << c.what;
        EXPECT_EQ(game.m_effectHandler->m_shadowsDisabled, c.level < 3) << c.what;

        // Particle materials are the same at every level: alpha, additive, alpha-ref, opaque.
        const s32 alpha = sm->m_particleAlpha, additive = sm->m_particleAdditive;
        const s32 ref = sm->m_particleAlphaRef, opaque = sm->m_particleOpaque;
        // The four particle materials must be distinct at every level, which FakeBuilds ensures by
        // adding its request count.
        EXPECT_EQ(std::set<s32>({alpha, additive, ref, opaque}).size(), 4u) << c.what;
        // Blend types 0..6: type 4 maps to 14, which is not a FakeBuilds id, and types 5 and 6
        // fall back to the opaque material.
        const s32 particles[] = {opaque, alpha, ref, additive, 14, opaque, opaque};
        for (s32 t = 0; t <= 6; ++t)
            EXPECT_EQ(sm->getParticleShader(eParticleBlendType(t)), particles[t]) << c.what << " type " << t;
        EXPECT_EQ(sm->getCircleShader(), 150) << c.what;

        // Cleanup per case, because makeManager overwrites game.m_shaderManager and the flags are
        // checked against fresh values in the next case.
        delete game.m_shaderManager;
        game.m_shaderManager = nullptr;
        game.m_effectHandler->m_shadowsDisabled = false;
        USE_HARDWARE_SKINNING = true;
    }
}

// With version "1.4" the full program is still built for userData 0 and 3 and Invisible for 2.
// PhongBasic then builds 0, 3 and 2, and the full program builds 1 and 4. This matches
// getShader(1) staying 111 in the basic-level case.
TEST_F(ShaderFixture, BasicLevelStillBuildsPlayerAlphaFromFullProgram)
{
    makeManager("1.4");
    std::vector<std::pair<std::string, s32>> expected = {
        {"Content/Shaders/ShaderPhong", 0}, {"Content/Shaders/ShaderPhong", 3}, {"Content/Shaders/Invisible", 2},
        {"Content/Shaders/PhongBasic", 0},  {"Content/Shaders/PhongBasic", 3},  {"Content/Shaders/PhongBasic", 2},
        {"Content/Shaders/ShaderPhong", 1}, {"Content/Shaders/ShaderPhong", 4}};
    // Asserted first so the eight-element slice below stays in range.
    ASSERT_GE(builds.requests.size(), expected.size());
    const std::vector<std::pair<std::string, s32>> first(builds.requests.begin(), builds.requests.begin() + 8);
    EXPECT_EQ(first, expected);
}

TEST_F(ShaderFixture, HighlightTexturesByColour)
{
    ShaderManager* sm = makeManager("4.5");
    // Fake addresses are only compared, never dereferenced; they are cleared at the end so they do
    // not stay in the manager.
    for (int i = 0; i < 4; ++i)
        sm->m_highlightTextures[i] = reinterpret_cast<video::ITexture*>(uintptr_t(0x1000 + i));
    EXPECT_EQ(sm->getTexture(COLOR_NONE), nullptr);
    // The four highlight colours select entries 0..3 in order. COLOR_NONE and the out-of-range
    // value 9 both give nullptr.
    EXPECT_EQ(sm->getTexture(COLOR_IN_RANGE), sm->m_highlightTextures[0]);
    EXPECT_EQ(sm->getTexture(COLOR_SUSPICIOUS), sm->m_highlightTextures[1]);
    EXPECT_EQ(sm->getTexture(COLOR_IMPORTANT), sm->m_highlightTextures[2]);
    EXPECT_EQ(sm->getTexture(COLOR_GRABBED), sm->m_highlightTextures[3]);
    EXPECT_EQ(sm->getTexture(eObjectColor(9)), nullptr);
    for (auto& t : sm->m_highlightTextures)
        t = nullptr;
}

TEST_F(ShaderFixture, DepthCallbackSkinsOnlyWhatItShould)
{
    // In the table, skinning is on for a level object with a mesh node and for animated meshes
    // with 2 or 12 joints. It is off with no owner, for another node type, for a level object
    // without a mesh, for 1 or 11 joints, and when the first joint is in global space. The
    // 60-joint case uploads only 55 matrices.
    DepthShaderCB cb(game.m_effectHandler);
    // Set to 1 so MaxD must come out as 1 in every case.
    cb.m_farValue = 1.f;
    FakeObject& object = fakeObject();
    auto* other = smgr->addEmptySceneNode();
    struct Case {
        const char* what;
        // A lambda so per-case setup, such as replacing object.m_mesh, runs just before the draw.
        // The same object is shared across cases in table order.
        std::function<scene::ISceneNode*()> owner;
        float skinned;
        int matrices;
    } cases[] = {
        {"no owner", [] { return nullptr; }, 0, 0},
        {"other node type", [&] { return other; }, 0, 0},
        {"level object without mesh node", [&] { object.m_mesh = nullptr; return &object; }, 0, 0},
        {"level object, 20 joints", [&] { object.m_mesh = skinnedNode(20); return &object; }, 1, 20},
        {"level object, 60 joints", [&] { object.m_mesh = skinnedNode(60); return &object; }, 1, 55},
        {"animated mesh, 2 joints", [&] { return skinnedNode(2); }, 1, 2},
        {"animated mesh, 1 joint", [&] { return skinnedNode(1); }, 0, 0},
        {"animated mesh, 11 joints", [&] { return skinnedNode(11); }, 0, 0},
        {"animated mesh, 12 joints", [&] { return skinnedNode(12); }, 1, 12},
        {"first joint in global space", [&] {
             auto* n = skinnedNode(5);
             n->getJointNode(0u)->setSkinningSpace(scene::EBSS_GLOBAL);
             return n;
         }, 0, 0},
    };
    for (const auto& c : cases) {
        RecordingServices rec(driver);
        drawowner::setCurrent(c.owner());
        cb.OnSetMaterial(video::SMaterial());
        cb.OnSetConstants(&rec, 0);
        drawowner::setCurrent(nullptr);
        EXPECT_EQ(rec.one("skinned"), c.skinned) << c.what;
        // 16 floats per uploaded joint matrix; mWorldViewProj and MaxD are set whatever the owner.
        EXPECT_EQ(rec.get("JointTransform[0]").size(), size_t(c.matrices * 16)) << c.what;
        EXPECT_EQ(rec.get("mWorldViewProj").size(), 16u) << c.what;
        EXPECT_EQ(rec.one("MaxD"), 1.f) << c.what;
    }
}

TEST_F(ShaderFixture, JointMatricesCarryTheKeyedOffset)
{
    auto* node = skinnedNode(2);
    node->setCurrentFrame(0);
    // Evaluating frame 0 moves the joints, so gatherJointMatrices sees animated transforms rather
    // than the bind pose.
    node->getMesh()->getMesh(0); // animates the joints
    // Room for kMaxJoints matrices of 16 floats; the call returns how many it filled, here 2.
    std::vector<f32> buffer(kMaxJoints * 16);
    ASSERT_EQ(gatherJointMatrices(node, buffer.data()), 2u);
    core::matrix4 tip;
    // The second matrix starts 16 floats in; its translation is the second joint's keyed offset,
    // and the root stays identity.
    tip.setM(buffer.data() + 16);
    EXPECT_EQ(tip.getTranslation(), core::vector3df(10, 0, 0));
    core::matrix4 root;
    root.setM(buffer.data());
    EXPECT_TRUE(root.isIdentity());
}

TEST_F(ShaderFixture, PhongConstantsByLevel)
{
    // Constants that only the full program sets; "both" lists those set at either level.
    const std::vector<std::string> full = {"cameraPosition", "MaxD", "MAPRES", "mWorldViewProj2", "LightPos",
                                           "normalTexEnabled", "texScale", "specularPower", "skinned"};
    const std::vector<std::string> both = {"view", "world", "mWorldViewProj", "lightColors0", "lightPositions3",
                                           "lightFalloffs2", "lightRanges1", "diffuseSampler", "ShadowMapSampler",
                                           "ambientLightColor", "alphaOverride", "isHighlighted",
                                           "diffuseTexEnabled"};
    for (const char* version : {"4.5", "1.5"}) {
        makeManager(version);
        game.m_levelManager = new LevelManager();
        // The scene holds the node.
        LevelInfo& info = *new LevelInfo(smgr->getRootSceneNode(), smgr, -1);
        info.drop();
        game.m_levelManager->m_levelInfo = &info;
        // Arguments in order: map resolution 2048 (read back as MAPRES), position, target, colour,
        // then 300, 425 and 75.049 as near, far and width. The latter match the projection values
        // checked in ShadowNodeListsAndLights.
        game.m_effectHandler->m_shadowLights.push_back(
            SShadowLight(2048, {0, 10, 0}, {0, 0, 0}, video::SColorf(1, 1, 1, 0), 300, 425, 75.049f));
        FakeObject& object = fakeObject();
        object.m_highlight = COLOR_IN_RANGE;
        RecordingServices rec = drawPhong(&object, SHADER_PHONG);
        // "1.5" yields the basic level, like "1.5 Mesa" in MaterialTablesAtEachShaderLevel.
        const bool isFull = std::string(version) == "4.5";
        for (const auto& name : full)
            EXPECT_EQ(rec.has(name), isFull) << version << " " << name;
        EXPECT_EQ(rec.has("dtnlLight"), isFull) << version;
        for (const auto& name : both)
            EXPECT_TRUE(rec.has(name)) << version << " " << name;
        // COLOR_IN_RANGE is sent as (0.3, 1, 0.3, 1) at both levels.
        EXPECT_EQ(rec.get("highlightColor"), std::vector<float>({0.3f, 1.f, 0.3f, 1.f})) << version;
        EXPECT_EQ(rec.one("isHighlighted"), 1.f);
        if (isFull) {
            EXPECT_EQ(rec.one("MAPRES"), 2048.f);
            EXPECT_EQ(rec.get("dtnlLightDirection"), std::vector<float>({-100.f, -400.f, 0.f}));
            EXPECT_EQ(rec.get("dtnlLightColor"), std::vector<float>({0.2f, 0.2f, 0.2f}));
        }
        // The shadow map sampler is bound to texture unit 3 as an integer constant.
        EXPECT_EQ(rec.ints.at("ShadowMapSampler"), std::vector<int>({3}));

        delete game.m_shaderManager;
        game.m_shaderManager = nullptr;
        delete game.m_levelManager;
        game.m_levelManager = nullptr;
        game.m_effectHandler->m_shadowLights.clear();
        USE_HARDWARE_SKINNING = true;
    }
}

// Slot 0 holds the point light and slot 1 the spot light. Ranges come out as 1.5 times the radius:
// 100 gives 150 and 10 gives 15. The point light's falloff is sent as 1, while the spot keeps its
// 5.
TEST_F(ShaderFixture, PhongLightSlots)
{
    makeManager("4.5");
    video::SLight point, spot;
    point.Type = video::ELT_POINT;
    point.Falloff = 5.f;
    point.Radius = 100.f;
    point.DiffuseColor = video::SColorf(0.5f, 0.25f, 1.f, 1.f);
    point.Position = core::vector3df(1, 2, 3);
    spot.Type = video::ELT_SPOT;
    spot.Falloff = 5.f;
    spot.Radius = 10.f;
    driver->addDynamicLight(point);
    driver->addDynamicLight(spot);
    RecordingServices rec = drawPhong(nullptr, SHADER_PHONG);
    EXPECT_EQ(rec.get("lightColors0"), std::vector<float>({0.5f, 0.25f, 1.f, 1.f}));
    // Positions are sent with w = 1, so (1, 2, 3) becomes (1, 2, 3, 1).
    EXPECT_EQ(rec.get("lightPositions0"), std::vector<float>({1, 2, 3, 1}));
    EXPECT_EQ(rec.one("lightFalloffs0"), 1.f);
    EXPECT_EQ(rec.one("lightRanges0"), 150.f);
    EXPECT_EQ(rec.one("lightFalloffs1"), 5.f);
    EXPECT_EQ(rec.one("lightRanges1"), 15.f);
    // Unused slots get black with alpha 1, a position of 10000 on all four components, and falloff
    // and range of 1.
    for (const char* slot : {"2", "3"}) {
        EXPECT_EQ(rec.get(std::string("lightColors") + slot), std::vector<float>({0, 0, 0, 1}));
        EXPECT_EQ(rec.get(std::string("lightPositions") + slot), std::vector<float>({10000, 10000, 10000, 10000}));
        EXPECT_EQ(rec.one(std::string("lightFalloffs") + slot), 1.f);
        EXPECT_EQ(rec.one(std::string("lightRanges") + slot), 1.f);
    }
    // Without an owner: no highlight at all, no level info: no directional light.
    EXPECT_FALSE(rec.has("isHighlighted"));
    EXPECT_FALSE(rec.has("highlightColor"));
    EXPECT_FALSE(rec.has("dtnlLight"));
    // With no owner, "skinned" is still sent as 0, unlike the player-alpha and invisible variants
    // in PhongPerDrawSwitches.
    EXPECT_EQ(rec.one("skinned"), 0.f);
    driver->deleteAllDynamicLights();
}

TEST_F(ShaderFixture, PhongPerDrawSwitches)
{
    makeManager("4.5");
    FakeObject& object = fakeObject();
    object.m_mesh = skinnedNode(12);
    object.m_highlight = COLOR_NONE;
    video::SMaterial material;
    // Only layer 2 holds a texture, so diffuseTexEnabled is 0 in every case while specular depends
    // on the variant and MaterialTypeParam2.
    video::ITexture* tex = driver->addTexture(core::dimension2du(4, 4), "t");
    material.setTexture(2, tex);
    // Shininess is sent as specularIntensity, so 20 is expected in every case.
    material.Shininess = 20.f;

    struct Case {
        const char* what;
        s32 userData;
        f32 param2;
        int highlight;
        f32 specular;
        f32 alpha;
        bool skinning;
        f32 highlighted;
    } cases[] = {
        {"opaque", SHADER_PHONG, 0.f, COLOR_NONE, 1.f, 1.f, true, 0.f},
        {"specular switched off by content", SHADER_PHONG, 700.f, COLOR_SUSPICIOUS, 0.f, 1.f, true, 1.f},
        {"transparent", SHADER_PHONG_TRANSPARENT, 699.f, COLOR_IMPORTANT, 1.f, 1.f, true, 1.f},
        {"player alpha, no player", SHADER_PHONG_PLAYER_ALPHA, 0.f, COLOR_NONE, 1.f, 1.f, false, 0.f},
        {"invisible", SHADER_INVISIBLE, 0.f, COLOR_NONE, 1.f, 0.f, false, 0.f},
    };
    for (const auto& c : cases) {
        material.MaterialTypeParam2 = c.param2;
        object.m_highlight = c.highlight;
        RecordingServices rec = drawPhong(&object, c.userData, material);
        EXPECT_EQ(rec.one("specularTexEnabled"), c.specular) << c.what;
        EXPECT_EQ(rec.one("diffuseTexEnabled"), 0.f) << c.what;
        EXPECT_EQ(rec.one("specularIntensity"), 20.f) << c.what;
        EXPECT_EQ(rec.one("alphaOverride"), c.alpha) << c.what;
        EXPECT_EQ(rec.has("skinned"), c.skinning) << c.what;
        if (c.skinning)
            EXPECT_EQ(rec.get("JointTransform[0]").size(), 12u * 16u) << c.what;
        EXPECT_EQ(rec.one("isHighlighted"), c.highlighted) << c.what;
    }

    // With a player set, the player-alpha variant takes its override of 0.4 instead of 1.
    PlayerStub player(smgr);
    game.m_player = &player;
    EXPECT_FLOAT_EQ(drawPhong(&object, SHADER_PHONG_PLAYER_ALPHA).one("alphaOverride"), 0.4f);
    game.m_player = nullptr;
}

TEST_F(ShaderFixture, HighlightByOwnerType)
{
    makeManager("4.5");
    auto* arms = new rendertest::FakeArms(smgr->getRootSceneNode(), smgr);
    arms->drop();
    auto* button = new rendertest::FakeScreenObject(smgr->getRootSceneNode(), smgr);
    button->drop();
    scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh();
    scene::ISceneNode* buttonMesh = smgr->addMeshSceneNode(cube, button);
    cube->drop();
    scene::ISceneNode* plain = smgr->addEmptySceneNode();
    // An empty vector means the constant was never set, since rec.get returns nothing for it.
    const std::vector<float> none; // not set
    struct Case {
        const char* what;
        std::function<scene::ISceneNode*()> drawn;
        std::vector<float> colour;
        float highlighted; // -12345: not set
    } cases[] = {
        {"grabbing arms", [&] { arms->m_grabbing = true; return arms; }, {1, 1, 1, 1}, 1.f},
        {"idle arms", [&] { arms->m_grabbing = false; return arms; }, none, 0.f},
        {"menu button's mesh", [&] { button->m_highlight = COLOR_IMPORTANT; return buttonMesh; },
         {0.75f, 0.75f, 0.2f, 1.f}, 1.f},
        {"adopted button mesh", [&] { drawowner::registerChild(buttonMesh, button); return buttonMesh; },
         {0.75f, 0.75f, 0.2f, 1.f}, 1.f},
        {"plain button", [&] { button->m_highlight = COLOR_NONE; return buttonMesh; }, none, 0.f},
        {"other node", [&] { return plain; }, none, 0.f},
    };
    for (const auto& c : cases) {
        RecordingServices rec = drawPhong(c.drawn(), SHADER_PHONG);
        EXPECT_EQ(rec.get("highlightColor"), c.colour) << c.what;
        EXPECT_EQ(rec.one("isHighlighted"), c.highlighted) << c.what;
    }
    // Removes the registry entry before the node is destroyed with the device.
    drawowner::unregisterChild(buttonMesh);
}

TEST_F(ShaderFixture, MeshNodeUnderLevelObjectTakesItsColourAndSpace)
{
    makeManager("4.5");
    game.m_effectHandler->m_shadowLights.push_back(
        SShadowLight(1024, {0, 10, 0}, {0, 0, 0}, video::SColorf(1, 1, 1, 0), 1, 100, 50));
    FakeObject& object = fakeObject();
    object.m_highlight = COLOR_GRABBED;
    // The object's inverse transform moves by (-5, 0, 0), so LightPos comes out as (0, 10, 0) +
    // (-5, 0, 0) = (-5, 10, 0) for its child.
    object.m_inverse.setTranslation(core::vector3df(-5, 0, 0));
    scene::ISkinnedMesh* mesh = rendertest::makeSkinnedMesh(smgr, 2);
    auto* child = smgr->addAnimatedMeshSceneNode(mesh, &object);
    mesh->drop();
    // The child is an animated mesh under the level object, so it takes the object's COLOR_GRABBED
    // colour, white, and its space.
    RecordingServices rec = drawPhong(child, SHADER_PHONG);
    EXPECT_EQ(rec.get("highlightColor"), std::vector<float>({1, 1, 1, 1}));
    EXPECT_EQ(rec.get("LightPos"), std::vector<float>({-5, 10, 0}));
    EXPECT_EQ(rec.one("skinned"), 1.f);

    // Registered as the object's child it resolves to the object itself.
    drawowner::registerChild(child, &object);
    rec = drawPhong(child, SHADER_PHONG);
    EXPECT_EQ(rec.get("LightPos"), std::vector<float>({-5, 10, 0}));
    drawowner::unregisterChild(child);
}

TEST_F(ShaderFixture, VertexWeightsKeepFirstFourJoints)
{
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    for (int i = 0; i < 3; ++i)
        buffer->Vertices_Standard.push_back(video::S3DVertex(f32(i), 0, 0, 0, 1, 0, video::SColor(0xffffffff), 0, 0));
    buffer->Indices.push_back(0), buffer->Indices.push_back(1), buffer->Indices.push_back(2);
    scene::ISkinnedMesh::SJoint* parent = nullptr;
    // Five chained joints, each giving vertex 0 a weight of 0.2, so one joint more than the four a
    // vertex keeps.
    for (int j = 0; j < 5; ++j) {
        parent = mesh->addJoint(parent);
        scene::ISkinnedMesh::SWeight* w = mesh->addWeight(parent);
        w->buffer_id = 0;
        w->vertex_id = 0;
        w->strength = 0.2f;
    }
    // A weight on buffer 3, which does not exist, with full strength; it must not change any
    // vertex.
    scene::ISkinnedMesh::SWeight* bad = mesh->addWeight(parent);
    bad->buffer_id = 3; // no such buffer: ignored
    bad->vertex_id = 0;
    bad->strength = 1.f;
    mesh->finalize();

    UpdateVertexWeights(mesh);
    const video::SColor c = buffer->Vertices_Standard[0].Color;
    // The test expects 1, 2, 3 and 4 in red, green, blue and alpha, with the fifth joint dropped.
    EXPECT_EQ(c.getRed(), 1u);
    EXPECT_EQ(c.getGreen(), 2u);
    EXPECT_EQ(c.getBlue(), 3u);
    EXPECT_EQ(c.getAlpha(), 4u);
    // Vertex 1 has no weights, so its colour is cleared to 0.
    EXPECT_EQ(buffer->Vertices_Standard[1].Color.color, 0u);

    // At the basic level nothing is touched.
    buffer->Vertices_Standard[1].Color = video::SColor(0xffffffff);
    // With hardware skinning off, UpdateVertexWeights leaves colours alone, so the white reset
    // survives.
    USE_HARDWARE_SKINNING = false;
    UpdateVertexWeights(mesh);
    EXPECT_EQ(buffer->Vertices_Standard[1].Color.color, 0xffffffffu);
    mesh->drop();
}

TEST_F(ShaderFixture, CircleConstants)
{
    game.m_levelManager = new LevelManager();
    CircleShader circle;
    struct Case {
        s32 width, height;
        f32 alpha, aspect, size;
    } cases[] = {
        {100, 100, 0.96f, 1.f, 0.f}, {1600, 1200, 0.9f, 1600.f / 1200.f, 0.2f}, {800, 600, 0.f, 800.f / 600.f, 2.f}};
    for (const auto& c : cases) {
        game.m_screenWidth = c.width;
        game.m_screenHeight = c.height;
        game.m_levelManager->m_transitionAlpha = c.alpha;
        RecordingServices rec(driver);
        circle.OnSetConstants(&rec, 0);
        EXPECT_FLOAT_EQ(rec.one("aspect"), c.aspect);
        EXPECT_NEAR(rec.one("circleSize"), c.size, 1e-5f);
    }
    // Restores the screen size; the level manager is left for TearDown's release call.
    game.m_screenWidth = game.m_screenHeight = 0;
}

TEST_F(ShaderFixture, ShadowNodeListsAndLights)
{
    EffectHandler& eh = *game.m_effectHandler;
    EXPECT_TRUE(eh.m_effectsUnsupported);
    auto* a = smgr->addEmptySceneNode();
    auto* b = smgr->addEmptySceneNode();
    auto* c = smgr->addEmptySceneNode();
    // The shadow list keeps one entry per call, so adding a twice yields three entries.
    eh.addShadowToNode(a, EFT_SAMPLES_4, ESM_CAST_ONLY);
    eh.addShadowToNode(b, EFT_SAMPLES_4, ESM_RECEIVE_ONLY);
    eh.addShadowToNode(a, EFT_SAMPLES_1, ESM_EXCLUDED);
    ASSERT_EQ(eh.m_shadowNodes.size(), 3u);
    // Each removal takes away a single entry for a: 3 becomes 2. Removing c, which was never
    // added, changes nothing.
    eh.removeShadowNode(a);
    EXPECT_EQ(eh.m_shadowNodes.size(), 2u);
    eh.removeShadowNode(c);
    EXPECT_EQ(eh.m_shadowNodes.size(), 2u);
    eh.removeShadowNode(a);
    eh.removeShadowNode(b);
    EXPECT_EQ(eh.m_shadowNodes.size(), 0u);

    eh.addNodeToDepthPass(a);
    eh.addNodeToDepthPass(b);
    // The depth pass ignores a duplicate, so only a and b remain.
    eh.addNodeToDepthPass(a);
    EXPECT_EQ(eh.m_depthPassNodes.size(), 2u);
    eh.removeNodeFromDepthPass(c);
    eh.removeNodeFromDepthPass(a);
    ASSERT_EQ(eh.m_depthPassNodes.size(), 1u);
    EXPECT_EQ(eh.m_depthPassNodes[0], b);

    // Straight down y takes z as up; anything else y.
    SShadowLight down(512, {5, 400, 5}, {5, 0, 5}, video::SColorf(1, 1, 1, 0), 300, 425, 75.049f);
    core::matrix4 expected;
    expected.buildCameraLookAtMatrixLH({5, 400, 5}, {5, 0, 5}, {0, 0, 1});
    EXPECT_TRUE(down.m_viewMatrix.equals(expected));
    // Element 0 is 2 / width = 2 / 75.049 and element 10 is 1 / (far - near) = 1 / (425 - 300) = 1
    // / 125, an orthographic projection. m_farValue comes out as 1.
    EXPECT_FLOAT_EQ(down.m_projectionMatrix[0], 2.f / 75.049f);
    EXPECT_FLOAT_EQ(down.m_projectionMatrix[10], 1.f / 125.f);
    EXPECT_EQ(down.m_farValue, 1.f);
    SShadowLight slanted(512, {100, 400, 0}, {0, 0, 0}, video::SColorf(1, 1, 1, 0), 300, 425, 75.049f);
    expected.buildCameraLookAtMatrixLH({100, 400, 0}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(slanted.m_viewMatrix.equals(expected));
}

TEST_F(ShaderFixture, UnsupportedEffectsStillDrawTheScene)
{
    {
        testutil::LogCatcher log(device);
        // A second handler on the same null device logs the unsupported message and creates no
        // depth material or callback.
        EffectHandler second(device, core::dimension2du(0, 0), true, false, true);
        EXPECT_TRUE(log.contains("XEffects: Shader effects not supported on this system."));
        EXPECT_EQ(second.m_depthMaterial, 0);
        EXPECT_EQ(second.m_depthCallback, nullptr);
    }
    EffectHandler& eh = *game.m_effectHandler;
    makeManager("4.5");
    smgr->addCameraSceneNode();
    eh.m_shadowLights.push_back(SShadowLight());
    eh.addShadowToNode(smgr->addEmptySceneNode());
    // Cleared so the check after draw shows the scene pass ran the Phong callback again.
    game.m_shaderManager->m_phong->m_newFrame = false;
    eh.draw(nullptr);
    EXPECT_TRUE(game.m_shaderManager->m_phong->m_newFrame); // the scene pass was reached
    EXPECT_FALSE(eh.m_inShadowPass);
    // Even with a shadow light and a shadow node, no shadow pass runs and no map is made; the
    // refresh countdown is left at 1.
    EXPECT_EQ(eh.m_shadowMap, nullptr);
    EXPECT_EQ(eh.m_lightRefreshCountdown, 1.f);
}

namespace {
// Remembers which node the draw-owner channel named while it was drawn.
class OwnerProbe : public scene::ISceneNode {
public:
    // Registers itself only while visible, so drawAll renders it.
    OwnerProbe(scene::ISceneNode* parent, scene::ISceneManager* smgr) : ISceneNode(parent, smgr) {}
    void OnRegisterSceneNode() override
    {
        if (IsVisible)
            SceneManager->registerNodeForRendering(this);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override
    {
        // Records the owner channel and the driver's light count at the moment of drawing, for
        // checking after drawAll returns.
        seenOwner = drawowner::current();
        lightsSeen = SceneManager->getVideoDriver()->getDynamicLightCount();
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    scene::ISceneNode* seenOwner = nullptr;
    u32 lightsSeen = 0;
    core::aabbox3df box{-1, -1, -1, 1, 1, 1};
};
}

TEST_F(ShaderFixture, LightManagerPassesEveryLightAndNamesTheDrawnNode)
{
    // The scene manager keeps the light manager after drop; it is detached at the end before the
    // device goes.
    auto* lights = new LightManager(smgr);
    smgr->setLightManager(lights);
    lights->drop();
    smgr->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
    std::vector<scene::ILightSceneNode*> added;
    for (int i = 0; i < 6; ++i)
        added.push_back(smgr->addLightSceneNode(nullptr, {f32(100 - i * 10), 0, 0}, video::SColorf(1, 1, 1), 10.f));
    // Light 4 gets shadows off and its bounding box shown; after drawAll its debug data is 0 and
    // it stays visible.
    added[4]->enableCastShadow(false);
    added[4]->setDebugDataVisible(scene::EDS_BBOX);
    auto* probe = new OwnerProbe(smgr->getRootSceneNode(), smgr);
    probe->drop();

    smgr->drawAll();
    EXPECT_EQ(probe->seenOwner, probe);
    // All six lights reach the driver, and the draw owner is cleared once drawing ends.
    EXPECT_EQ(probe->lightsSeen, 6u);
    EXPECT_EQ(drawowner::current(), nullptr);
    // Registration order, not distance to the camera.
    EXPECT_EQ(driver->getDynamicLight(0).Position, core::vector3df(100, 0, 0));
    for (auto* light : added)
        EXPECT_TRUE(light->isVisible());
    EXPECT_EQ(added[4]->isDebugDataVisible(), 0);

    // The Phong callback reads the first four of that list.
    makeManager("4.5");
    RecordingServices rec = drawPhong(nullptr, SHADER_PHONG);
    // Slot 3 is the fourth light in registration order, at x = 70.
    EXPECT_EQ(rec.get("lightPositions3"), std::vector<float>({70, 0, 0, 1}));
    smgr->setLightManager(nullptr);
}

TEST_F(ShaderFixture, ParticleConstants)
{
    ShaderManager* sm = makeManager("4.5");
    ParticleShader& cb = *sm->m_particleCallback;
    scene::IParticleSystemSceneNode* ps = smgr->addParticleSystemSceneNode(false);
    auto* other = smgr->addEmptySceneNode();
    struct Case {
        const char* what;
        scene::ISceneNode* owner;
        s32 type;
        f32 additive; // -12345: not set
    } cases[] = {
        {"additive particles", ps, sm->m_particleAdditive, 1.f},
        {"alpha particles", ps, sm->m_particleAlpha, 0.f},
        {"no owner", nullptr, 0, -12345.f},
        {"other node", other, sm->m_particleAdditive, -12345.f},
    };
    for (const auto& c : cases) {
        // The node's material type decides whether the callback sends additive as 1 or 0. With no
        // owner or a non-particle node, additive is not sent at all, recorded as -12345.
        if (c.owner)
            c.owner->setMaterialType(video::E_MATERIAL_TYPE(c.type));
        RecordingServices rec(driver);
        drawowner::setCurrent(c.owner);
        cb.OnSetConstants(&rec, 0);
        drawowner::setCurrent(nullptr);
        EXPECT_EQ(rec.one("additive"), c.additive) << c.what;
        EXPECT_EQ(rec.get("mWorldViewProj").size(), 16u) << c.what;
    }
}

// The picture layers take the strongest filter the driver has; the shadow map
// is never filtered (a filtered float map stalls a software renderer for seconds).
TEST(MaterialFilter, PictureLayersClampedShadowMapNever)
{
    struct Case {
        s32 driverMax;
        u8 wanted;
        u8 picture;
    };
    // The picture layers get the smaller of the driver maximum and the wanted value, kept within
    // 0..255: 16 stays 16, -3 gives 0, 300 gives 255, and wanted 4 with 16 gives 4.
    const Case cases[] = {{16, 255, 16}, {1, 255, 1}, {0, 255, 0}, {-3, 255, 0}, {300, 255, 255}, {16, 4, 4}};
    for (const Case& c : cases) {
        video::SMaterial m;
        for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
            m.TextureLayer[layer].AnisotropicFilter = 255;
        filterPictureLayers(m, c.driverMax, c.wanted);
        for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
            EXPECT_EQ(m.TextureLayer[layer].AnisotropicFilter, layer == kShadowMapLayer ? 0 : c.picture)
                << "driver " << c.driverMax << " layer " << layer;
    }
    // Without a driver the maximum is taken as 1.
    EXPECT_EQ(maxAnisotropy(nullptr), 1);
}

// A software rasterizer gets no anisotropic filter: its sampler stalls a frame
// for seconds on an edge-on triangle. Cards keep their best.
TEST(MaterialFilter, SoftwareRenderersUnfiltered)
{
    struct Case {
        const char* renderer;
        s32 driverMax;
        s32 want;
    };
    // Software rasterizer names drop to 1 whatever the driver allows. Other names, and a null
    // name, keep the driver maximum. A maximum of 0 or below gives 1.
    const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", 16, 1},
                          {"softpipe", 16, 1},
                          {"Mesa X11 swrast", 8, 1},
                          {"Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", 16, 16},
                          {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", 16, 16},
                          {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 16, 16},
                          {nullptr, 16, 16},
                          {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 0, 1},
                          {nullptr, -2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(anisotropyFor(c.renderer, c.driverMax), c.want) << (c.renderer ? c.renderer : "(none)");
}
