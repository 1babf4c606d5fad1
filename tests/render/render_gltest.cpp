/*
 * Draws small scenes through the game's EffectHandler and ShaderManager in a 128-pixel OpenGL
 * window, then checks the window's pixels and the shadow map's texels. SetUp puts the device,
 * screen size, an EffectHandler and a LightManager on the global game. Each test then calls
 * makeShaders, adds nodes and shadow lights, and calls frame, which runs the handler's draw and
 * reads pixels before endScene. mapTexels locks the shadow map to read the depths the shadow pass
 * wrote. TearDown releases the managers before closing the device.
 */
#include "RenderTestUtil.h"
#include "TestUtil.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "render/EffectHandler.h"
#include "render/LightManager.h"
#include "render/ShaderCommon.h"
#include "render/ShaderManager.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/engine/DrawOwner.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

using namespace irr;

namespace {
// Window width and height in pixels; read flips rows against it.
const u32 kSize = 128;

struct Pixel {
    // Channels run from 0 to 255, as read by glReadPixels.
    int r, g, b;
};

// A small OpenGL window with the game's render managers.
class GlRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_OPENGL;
        p.WindowSize = core::dimension2du(kSize, kSize);
        p.LoggingLevel = ELL_ERROR;
        device = testutil::createWindowDevice(p);
        // A fatal failure in SetUp skips the test body, but TearDown still runs, which is why it
        // checks device and lights for null.
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        smgr = device->getSceneManager();
        game.m_device = device;
        // The screen size matches the window. CircleWipeIsClearAtTheCentreAndBlackAtTheCorners
        // overrides it for each case.
        game.m_screenWidth = game.m_screenHeight = s32(kSize);
        // Set here and restored to the same value in TearDown, so a test may change it.
        USE_HARDWARE_SKINNING = true;
        game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
        lights = new LightManager(smgr);
        // The light manager was made with new; TearDown drops that reference.
        smgr->setLightManager(lights);
    }
    void TearDown() override
    {
        // The managers are deleted while the device is still open.
        rendertest::releaseRenderManagers();
        if (lights)
            lights->drop();
        if (device) {
            // run after closeDevice lets the device handle the close before drop releases it.
            device->closeDevice();
            device->run();
            device->drop();
        }
        game.m_device = nullptr;
        USE_HARDWARE_SKINNING = true;
    }
    // Left to each test so it can change conditions first.
    // MissingShaderFilesFallBackToFixedMaterials switches the working directory, and
    // BasicLevelProgramsBuildAndLight swaps the GL version query.
    void makeShaders() { game.m_shaderManager = new ShaderManager(); }

    // A shadow light looking from `from` at the origin over a 40-unit square.
    void addLight(const core::vector3df& from)
    {
        // 256 is the map size CubeRendersIntoTheShadowMap checks. 50 and 200 are the near and far
        // depths its texel arithmetic uses. 40 is the width of the square the light covers.
        game.m_effectHandler->m_shadowLights.push_back(
            SShadowLight(256, from, {0, 0, 0}, video::SColorf(1, 1, 1, 0), 50.f, 200.f, 40.f));
    }

    // A Phong-lit 60-unit plane under a lamp, seen from above.
    scene::ISceneNode* litPlane()
    {
        // The camera sits at z = -1, not straight over the origin, because looking straight down
        // the default up vector would leave its view undefined.
        smgr->addCameraSceneNode(nullptr, {0, 80, -1}, {0, 0, 0});
        smgr->setAmbientLight(video::SColorf(0.2f, 0.2f, 0.2f));
        smgr->addLightSceneNode(nullptr, {0, 150, 0}, video::SColorf(1, 1, 1), 1000.f);
        scene::IMesh* mesh =
            smgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(60, 60), core::dimension2du(1, 1));
        scene::IMeshSceneNode* plane = smgr->addMeshSceneNode(mesh);
        // The node keeps its own reference to the mesh, so this one is dropped.
        mesh->drop();
        plane->setMaterialType(video::E_MATERIAL_TYPE(game.m_shaderManager->getShader(SHADER_PHONG)));
        return plane;
    }

    // Draws one frame and reads the given window pixels before it is shown.
    std::vector<Pixel> frame(const std::vector<core::position2di>& at, video::SColor clear = video::SColor(255, 0, 0, 255))
    {
        // Pixels are read after draw and before endScene, from the buffer that has not yet been
        // shown.
        driver->beginScene(true, true, clear);
        game.m_effectHandler->draw(nullptr);
        std::vector<Pixel> out = read(at);
        driver->endScene();
        return out;
    }
    std::vector<Pixel> read(const std::vector<core::position2di>& at)
    {
        std::vector<Pixel> out;
        // Waits for all queued drawing to finish before reading.
        glFinish();
        for (const auto& p : at) {
            unsigned char rgba[4] = {0, 0, 0, 0};
            // GL counts rows from the bottom, so window row 0 is GL row 127.
            glReadPixels(p.X, s32(kSize) - 1 - p.Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            out.push_back({rgba[0], rgba[1], rgba[2]});
        }
        return out;
    }
    core::position2di screenOf(const core::vector3df& world)
    {
        // Projects through whichever camera is active, normally the one added last.
        return smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world, smgr->getActiveCamera());
    }
    // The red channel of the shadow map at a texel (0..255, 255 the cleared far value).
    std::vector<int> mapTexels(const std::vector<core::position2di>& at)
    {
        video::ITexture* map = game.m_effectHandler->m_shadowMap;
        std::vector<int> out;
        if (!map)
            return out;
        // Assumes 32-bit texels; the pitch is in bytes, so dividing by 4 gives texels per row.
        const u32* px = static_cast<const u32*>(map->lock(video::ETLM_READ_ONLY));
        const u32 pitch = map->getPitch() / 4;
        for (const auto& p : at)
            out.push_back(px ? int((px[u32(p.Y) * pitch + u32(p.X)] >> 16) & 0xff) : -1);
        map->unlock();
        return out;
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    LightManager* lights = nullptr;
};

// Mean of the three channels, 0–255.
float brightness(const Pixel& p) { return float(p.r + p.g + p.b) / 3.f; }
// Euclidean distance in RGB space, on the 0–255 scale.
float distanceTo(const Pixel& p, float r, float g, float b)
{
    return std::sqrt((p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b));
}
}

TEST_F(GlRender, BuildsTheFullShaderLevel)
{
    makeShaders();
    EXPECT_FALSE(game.m_effectHandler->m_effectsUnsupported);
    EXPECT_GT(game.m_effectHandler->m_depthMaterial, 0);
    // 3 is the full shader level; the fallback tests below expect 0 and 2.
    EXPECT_EQ(game.m_shaderManager->m_shaderLevel, 3);
    // Five programs of their own, none of them a fixed-function stand-in.
    std::set<s32> phong;
    // A set keeps only distinct ids, so a size of 5 means every shader has its own program.
    for (s32 id = 0; id < 5; ++id)
        phong.insert(game.m_shaderManager->getShader(eShader(id)));
    EXPECT_EQ(phong.size(), 5u);
    // *begin is the smallest id. Being above EMT_ONETEXTURE_BLEND, the last of the engine's
    // built-in types, means none of the five is a built-in material.
    EXPECT_GT(*phong.begin(), s32(video::EMT_ONETEXTURE_BLEND));
    EXPECT_GT(game.m_shaderManager->getCircleShader(), 0);
    EXPECT_GT(game.m_shaderManager->getParticleShader(PARTICLE_ADDITIVE), 0);
    EXPECT_NE(game.m_shaderManager->getTexture(COLOR_IN_RANGE), nullptr);
}

TEST_F(GlRender, CubeRendersIntoTheShadowMap)
{
    makeShaders();
    smgr->addCameraSceneNode(nullptr, {0, 30, -30}, {0, 0, 0});
    scene::ISceneNode* cube = smgr->addCubeSceneNode(10.f);
    // Set before the frame and checked after it, to show the shadow pass leaves the node's own
    // material as it was.
    cube->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    addLight({0, 100, 0});
    game.m_effectHandler->addShadowToNode(cube, EFT_SAMPLES_4, ESM_CAST_ONLY);
    frame({});
    ASSERT_NE(game.m_effectHandler->m_shadowMap, nullptr);
    EXPECT_EQ(game.m_effectHandler->m_shadowMap->getSize(), core::dimension2du(256, 256));
    // The cube's top sits 95 units from the light: (95 - 50) / 150 of the range.
    const std::vector<int> texels = mapTexels({{128, 128}, {4, 4}});
    ASSERT_EQ(texels.size(), 2u);
    // The cube's top at y = 5 is 95 units below the light, so the expected texel is 255 × 45 / 150
    // = 76, within 6.
    EXPECT_NEAR(texels[0], 255 * 45 / 150, 6);
    // The corner texel lies outside the cube, so it keeps the cleared far value.
    EXPECT_EQ(texels[1], 255);
    EXPECT_EQ(cube->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    EXPECT_FALSE(game.m_effectHandler->m_inShadowPass);
}

TEST_F(GlRender, PlaneIsDarkerInTheCubesShadow)
{
    makeShaders();
    scene::ISceneNode* plane = litPlane();
    scene::ISceneNode* cube = smgr->addCubeSceneNode(8.f, nullptr, -1, {0, 10, 0});
    // Slanted light: the shadow falls toward +x, beside the cube.
    addLight({-60, 100, 0});
    game.m_effectHandler->addShadowToNode(cube, EFT_SAMPLES_4, ESM_CAST_ONLY);
    game.m_effectHandler->addShadowToNode(plane, EFT_SAMPLES_4, ESM_RECEIVE_ONLY);

    // The first frame fills the map. The test then binds the map to texture slot 3 of the plane
    // itself, and the second frame draws with it.
    frame({});
    ASSERT_NE(game.m_effectHandler->m_shadowMap, nullptr);
    plane->getMaterial(0).setTexture(3, game.m_effectHandler->m_shadowMap);
    const auto px = frame({screenOf({10, 0, 0}), screenOf({-15, 0, 0}), screenOf({10, 0, 15})});
    EXPECT_LT(brightness(px[0]) + 20.f, brightness(px[1])) << "shadowed " << brightness(px[0]) << " lit "
                                                           << brightness(px[1]);
    EXPECT_LT(brightness(px[0]) + 20.f, brightness(px[2]));

    // With shadows off the receiver drops the map and the same spot is lit.
    game.m_effectHandler->m_shadowsDisabled = true;
    // The slot is emptied alongside the flag, so the check is the picture with no map at all.
    plane->getMaterial(0).setTexture(3, nullptr);
    const auto off = frame({screenOf({10, 0, 0})});
    EXPECT_NEAR(brightness(off[0]), brightness(px[1]), 25.f);
}

// The light sees a 40-unit square from 50 to 200 units below it: a caster whose
// box lies wholly outside that volume is not drawn into the map, one that
// reaches into it is, and so is one that turns culling off (its box is not trusted).
TEST_F(GlRender, ShadowPassDrawsOnlyCastersInTheLightsView)
{
    makeShaders();
    smgr->addCameraSceneNode(nullptr, {0, 30, -30}, {0, 0, 0});
    addLight({0, 100, 0});
    EffectHandler& eh = *game.m_effectHandler;
    const struct {
        const char* name;
        core::vector3df at;
        bool cullingOff;
        u32 drawn;
    } cases[] = {
        {"in the middle", {0, 10, 0}, false, 1},
        {"beside the square", {60, 10, 0}, false, 0},
        {"across its edge", {22, 10, 0}, false, 1},
        {"behind the far side", {0, -150, 0}, false, 0},
        {"beside it, culling off", {60, 10, 0}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene::ISceneNode* cube = smgr->addCubeSceneNode(8.f, nullptr, -1, c.at);
        if (c.cullingOff)
            cube->setAutomaticCulling(scene::EAC_OFF);
        // Updates the world transform now, so the cube's box is at c.at when the shadow pass tests
        // it.
        cube->updateAbsolutePosition();
        eh.addShadowToNode(cube, EFT_SAMPLES_4, ESM_CAST_ONLY);
        frame({});
        // Counts the casters drawn into the map during the last frame.
        EXPECT_EQ(eh.m_castersDrawn, c.drawn);
        const std::vector<int> middle = mapTexels({{128, 128}});
        ASSERT_EQ(middle.size(), 1u);
        // Only a drawn cube at x = 0 covers the middle texel. The cube at x = 22 is drawn, but
        // away from the middle, so the middle stays at 255.
        if (c.at.X == 0 && c.drawn)
            EXPECT_LT(middle[0], 255) << "the caster is in the map";
        else
            EXPECT_EQ(middle[0], 255) << "nothing over the middle of the map";
        // Taking the cube out of both the handler and the scene means every case starts with no
        // casters.
        eh.removeShadowNode(cube);
        cube->remove();
    }
}

// With a caster far outside the light's view left out, the one inside still
// shadows the plane.
TEST_F(GlRender, SkippedCasterLeavesTheShadowOfTheOneInside)
{
    makeShaders();
    scene::ISceneNode* plane = litPlane();
    scene::ISceneNode* inside = smgr->addCubeSceneNode(8.f, nullptr, -1, {0, 10, 0});
    scene::ISceneNode* outside = smgr->addCubeSceneNode(8.f, nullptr, -1, {300, 10, 0});
    addLight({-60, 100, 0});
    EffectHandler& eh = *game.m_effectHandler;
    // The caster outside is added first, so skipping it must not disturb the one added after it.
    eh.addShadowToNode(outside, EFT_SAMPLES_4, ESM_CAST_ONLY);
    eh.addShadowToNode(inside, EFT_SAMPLES_4, ESM_CAST_ONLY);
    eh.addShadowToNode(plane, EFT_SAMPLES_4, ESM_RECEIVE_ONLY);

    frame({});
    EXPECT_EQ(eh.m_castersDrawn, 1u);
    ASSERT_NE(eh.m_shadowMap, nullptr);
    plane->getMaterial(0).setTexture(3, eh.m_shadowMap);
    const auto px = frame({screenOf({10, 0, 0}), screenOf({-15, 0, 0})});
    // The count is checked again on the frame that uses the map, to show the skip holds every
    // frame.
    EXPECT_EQ(eh.m_castersDrawn, 1u);
    EXPECT_LT(brightness(px[0]) + 20.f, brightness(px[1])) << "shadowed " << brightness(px[0]) << " lit "
                                                           << brightness(px[1]);
}

// Under a slanted light, seen from low over one side of the plane: a caster
// out of view whose shadow also falls out of view is left out of the map; one
// out of view (over the camera) whose shadow falls into it is drawn. The
// picture is the same as with every caster drawn.
TEST_F(GlRender, ShadowPassLeavesOutCastersWhoseShadowIsNotSeen)
{
    makeShaders();
    scene::ISceneNode* plane = litPlane();
    // A low camera over x = -13. The tiny z offset avoids looking exactly along the default up
    // vector.
    smgr->setActiveCamera(smgr->addCameraSceneNode(nullptr, {-13, 10, 0.01f}, {-13, 0, 0}));
    addLight({-60, 100, 0});
    EffectHandler& eh = *game.m_effectHandler;
    scene::ISceneNode* seen = smgr->addCubeSceneNode(4.f, nullptr, -1, {-13, 2, 0});
    scene::ISceneNode* aside = smgr->addCubeSceneNode(4.f, nullptr, -1, {12, 2, 0});
    // Above the camera's height of 10, so out of its view, but its shadow lands in the view.
    scene::ISceneNode* overhead = smgr->addCubeSceneNode(4.f, nullptr, -1, {-16, 14, 0});
    for (scene::ISceneNode* n : {seen, aside, overhead}) {
        n->updateAbsolutePosition();
        eh.addShadowToNode(n, EFT_SAMPLES_4, ESM_CAST_ONLY);
    }
    eh.addShadowToNode(plane, EFT_SAMPLES_4, ESM_RECEIVE_ONLY);
    frame({});
    ASSERT_NE(eh.m_shadowMap, nullptr);
    plane->getMaterial(0).setTexture(3, eh.m_shadowMap);

    // Every second pixel in both directions: 64 × 64 samples.
    auto whole = [&] {
        std::vector<core::position2di> all;
        for (s32 y = 0; y < s32(kSize); y += 2)
            for (s32 x = 0; x < s32(kSize); x += 2)
                all.push_back({x, y});
        return frame(all);
    };
    // Draw every caster first, then cull to the camera view; the two pictures are compared below.
    eh.m_cullToCameraView = false;
    const std::vector<Pixel> every = whole();
    EXPECT_EQ(eh.m_castersDrawn, 3u);
    eh.m_cullToCameraView = true;
    const std::vector<Pixel> culled = whole();
    EXPECT_EQ(eh.m_castersDrawn, 2u) << "the caster aside is left out";
    ASSERT_EQ(every.size(), culled.size());
    size_t differing = 0;
    for (size_t i = 0; i < every.size(); ++i)
        differing += std::abs(brightness(every[i]) - brightness(culled[i])) > 2.f;
    EXPECT_EQ(differing, 0u);

    // The overhead caster's shadow is in the picture: 14 over the floor, the
    // light moves it 8.4 toward +x.
    const auto px = frame({screenOf({-7.6f, 0, 0}), screenOf({-7.6f, 0, 5})});
    EXPECT_LT(brightness(px[0]) + 20.f, brightness(px[1])) << "shadowed " << brightness(px[0]) << " lit "
                                                           << brightness(px[1]);
}

TEST_F(GlRender, HighlightMovesPixelsTowardItsColour)
{
    makeShaders();
    smgr->addCameraSceneNode(nullptr, {0, 20, -20}, {0, 0, 0});
    smgr->setAmbientLight(video::SColorf(0.3f, 0.3f, 0.3f));
    smgr->addLightSceneNode(nullptr, {0, 60, -30}, video::SColorf(0.6f, 0.6f, 0.6f), 500.f);
    auto* object = new rendertest::FakeObject(smgr->getRootSceneNode(), smgr);
    // The parent given to the constructor holds its own reference, so the one from new is dropped.
    object->drop();
    scene::IMesh* cubeMesh = smgr->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
    scene::IMeshSceneNode* mesh = smgr->addMeshSceneNode(cubeMesh, object);
    cubeMesh->drop();
    mesh->setMaterialType(video::E_MATERIAL_TYPE(game.m_shaderManager->getShader(SHADER_PHONG)));
    drawowner::registerChild(mesh, object);

    const core::position2di centre = screenOf({0, 0, 0});
    const Pixel plain = frame({centre})[0];
    object->m_highlight = COLOR_SUSPICIOUS;
    const Pixel red = frame({centre})[0];
    object->m_highlight = COLOR_IN_RANGE;
    const Pixel green = frame({centre})[0];
    // The owner is unregistered once all three frames are taken.
    drawowner::unregisterOwner(object);

    // Each highlighted frame must be at least 30 nearer its highlight colour than the plain frame
    // is.
    EXPECT_LT(distanceTo(red, 255, 77, 77) + 30.f, distanceTo(plain, 255, 77, 77));
    EXPECT_LT(distanceTo(green, 77, 255, 77) + 30.f, distanceTo(plain, 77, 255, 77));
    EXPECT_GT(red.r - red.g, plain.r - plain.g + 30);
}

TEST_F(GlRender, CircleWipeIsClearAtTheCentreAndBlackAtTheCorners)
{
    makeShaders();
    game.m_levelManager = new LevelManager();
    // Identity transforms make the quad's corners at -1..1 fill the viewport. ZBuffer always and
    // no back-face culling mean it is drawn regardless of depth or winding. The white clear makes
    // clear pixels read above 250.
    auto drawWipe = [&] {
        driver->beginScene(true, true, video::SColor(255, 255, 255, 255));
        core::matrix4 identity;
        driver->setTransform(video::ETS_WORLD, identity);
        driver->setTransform(video::ETS_VIEW, identity);
        driver->setTransform(video::ETS_PROJECTION, identity);
        video::SMaterial material;
        material.MaterialType = video::E_MATERIAL_TYPE(game.m_shaderManager->getCircleShader());
        material.Lighting = false;
        material.ZBuffer = video::ECFN_ALWAYS;
        material.BackfaceCulling = false;
        driver->setMaterial(material);
        const video::SColor white(255, 255, 255, 255);
        video::S3DVertex quad[4] = {{-1, -1, 0.5f, 0, 0, -1, white, 0, 1}, {1, -1, 0.5f, 0, 0, -1, white, 1, 1},
                                    {1, 1, 0.5f, 0, 0, -1, white, 1, 0}, {-1, 1, 0.5f, 0, 0, -1, white, 0, 0}};
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawIndexedTriangleList(quad, 4, indices, 2);
        // The centre pixel, then four pixels one in from the corners.
        const auto px = read({{64, 64}, {1, 1}, {126, 126}, {1, 126}, {126, 1}});
        driver->endScene();
        return px;
    };
    struct Case {
        const char* what;
        f32 alpha;
        s32 width, height; // of the game's screen: they give the circle its aspect
        bool centreClear, cornersClear;
    } cases[] = {
        {"half closed: radius of half the screen height", 0.5f, 128, 128, true, false},
        {"open, on a square screen", 0.f, 128, 128, true, true},
        {"open, on a wide screen", 0.f, 1920, 1080, true, true},
        {"closed", 0.96f, 128, 128, false, false},
    };
    for (const Case& c : cases) {
        // The wipe reads its alpha from the level manager and its aspect from the game's screen
        // size, not from the window.
        game.m_levelManager->m_transitionAlpha = c.alpha;
        game.m_screenWidth = c.width;
        game.m_screenHeight = c.height;
        const auto px = drawWipe();
        EXPECT_EQ(brightness(px[0]) > 250.f, c.centreClear) << c.what;
        for (size_t i = 1; i < px.size(); ++i)
            EXPECT_EQ(brightness(px[i]) > 250.f, c.cornersClear) << c.what << ", corner " << i;
        // Corners that are not clear must be black, below 5, not just dimmed.
        if (!c.cornersClear)
            for (size_t i = 1; i < px.size(); ++i)
                EXPECT_LT(brightness(px[i]), 5.f) << c.what << ", corner " << i;
    }
}

TEST_F(GlRender, SkinnedCasterLandsWhereItsBonesPutIt)
{
    makeShaders();
    smgr->addCameraSceneNode(nullptr, {0, 30, -30}, {0, 0, 0});
    scene::ISkinnedMesh* mesh = rendertest::makeSkinnedMesh(smgr, 2, {10, 0, 0});
    UpdateVertexWeights(mesh);
    scene::IAnimatedMeshSceneNode* node = smgr->addAnimatedMeshSceneNode(mesh);
    mesh->drop();
    node->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
    // With the speed at zero the frame stays fixed; the mesh's two keys hold the same position
    // anyway.
    node->setAnimationSpeed(0.f);
    addLight({0, 100, 0});
    game.m_effectHandler->addShadowToNode(node, EFT_SAMPLES_4, ESM_CAST_ONLY);
    frame({});

    // 40 units over 256 texels: x = -10 is texel 64, 0 the centre, +10 texel 192.
    auto texelOf = [](f32 x) { return core::position2di(s32(128.f + x * 256.f / 40.f), 128); };
    const auto t = mapTexels({texelOf(-10), texelOf(0), texelOf(10)});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_LT(t[0], 200) << "the square of the root joint stays";
    EXPECT_EQ(t[1], 255) << "the tip's square left its bind place";
    EXPECT_LT(t[2], 200) << "the tip's square moved with its joint";
}

TEST_F(GlRender, MissingShaderFilesFallBackToFixedMaterials)
{
    testutil::TempFolder empty;
    const io::path saved = device->getFileSystem()->getWorkingDirectory();
    // The working directory points at the empty folder only while the shaders are built, then goes
    // back, so nothing else is affected.
    device->getFileSystem()->changeWorkingDirectoryTo(empty.path().c_str());
    makeShaders();
    device->getFileSystem()->changeWorkingDirectoryTo(saved);

    ShaderManager* sm = game.m_shaderManager;
    EXPECT_EQ(sm->m_shaderLevel, 0);
    // The material id expected for each shader index when no shader file is found.
    const s32 expected[] = {0, 12, 13, 13, 0};
    for (s32 id = 0; id < 5; ++id)
        EXPECT_EQ(sm->getShader(eShader(id)), expected[id]);

    smgr->addCameraSceneNode(nullptr, {0, 20, -20}, {0, 0, 0});
    scene::ISceneNode* cube = smgr->addCubeSceneNode(10.f);
    cube->setMaterialType(video::E_MATERIAL_TYPE(sm->getShader(SHADER_PHONG)));
    // Lighting is off, so the fixed material draws the cube bright with no scene lights.
    cube->setMaterialFlag(video::EMF_LIGHTING, false);
    addLight({0, 100, 0});
    game.m_effectHandler->addShadowToNode(cube);
    // Cleared black: the cube's centre must be bright, and the corner pixel (2, 2) must stay
    // black.
    const auto px = frame({screenOf({0, 0, 0}), {2, 2}}, video::SColor(255, 0, 0, 0));
    EXPECT_GT(brightness(px[0]), 100.f) << "the cube is drawn";
    EXPECT_LT(brightness(px[1]), 5.f);
}

TEST_F(GlRender, ShadowLightFollowsTheCameraTarget)
{
    makeShaders();
    EffectHandler& eh = *game.m_effectHandler;
    smgr->addCameraSceneNode(nullptr, {5, 20, -20}, {5, 0, 5});
    eh.addShadowToNode(smgr->addCubeSceneNode(4.f));
    addLight({0, 10, 0});
    // The scene holds the node.
    LevelInfo& info = *new LevelInfo(smgr->getRootSceneNode(), smgr, -1);
    info.drop();
    info.m_shadowLightPosition = {0, 10, 0};
    info.m_shadowLightTarget = {0, 0, 0};
    game.m_levelManager = new LevelManager();
    game.m_levelManager->m_levelInfo = &info;

    // No move until the countdown runs out.
    frame({});
    EXPECT_EQ(eh.m_shadowLights[0].m_position, core::vector3df(0, 10, 0));
    // A countdown below zero makes the next frame move the light.
    eh.m_lightRefreshCountdown = -0.01f;
    frame({});
    const SShadowLight& light = eh.m_shadowLights[0];
    // The light moves 400 above the camera target and looks straight down. That is why the
    // expected view matrix uses (0, 0, 1) as its up vector.
    EXPECT_EQ(light.m_position, core::vector3df(5, 400, 5));
    EXPECT_EQ(light.m_target, core::vector3df(5, 0, 5));
    core::matrix4 view;
    view.buildCameraLookAtMatrixLH({5, 400, 5}, {5, 0, 5}, {0, 0, 1});
    EXPECT_TRUE(light.m_viewMatrix.equals(view));
    // After a move the countdown starts again at 1.
    EXPECT_EQ(eh.m_lightRefreshCountdown, 1.f);

    // Without level info the light sits below the target, looking up.
    game.m_levelManager->m_levelInfo = nullptr;
    eh.m_lightRefreshCountdown = -0.01f;
    frame({});
    EXPECT_EQ(eh.m_shadowLights[0].m_position, core::vector3df(5, -400, 5));

    // Shadows off: neither the light, the countdown nor the map change.
    eh.m_shadowsDisabled = true;
    // Below zero, so a refresh would be due if shadows were on.
    eh.m_lightRefreshCountdown = -0.5f;
    video::ITexture* map = eh.m_shadowMap;
    frame({});
    EXPECT_EQ(eh.m_lightRefreshCountdown, -0.5f);
    EXPECT_EQ(eh.m_shadowLights[0].m_position, core::vector3df(5, -400, 5));
    EXPECT_EQ(eh.m_shadowMap, map);
    EXPECT_FALSE(eh.m_inShadowPass);
    // A request for the map's own size returns the existing map, and a different size does not.
    EXPECT_EQ(eh.getShadowMapTexture(256), map);
    EXPECT_NE(eh.getShadowMapTexture(512), map);
}

namespace {
const char* oldCardVersion() { return "1.5 Mesa"; }
}

// On a card that reports OpenGL 1.x the basic programs are built: they must
// compile here too, and light what they draw.
TEST_F(GlRender, BasicLevelProgramsBuildAndLight)
{
    const char* (*saved)() = ShaderPhong::s_glVersion;
    // Swapped in only for the shader build, and restored before the first assertion, so a failing
    // ASSERT cannot leave the fake query in place.
    ShaderPhong::s_glVersion = oldCardVersion;
    makeShaders();
    ShaderPhong::s_glVersion = saved;
    ShaderManager* sm = game.m_shaderManager;
    ASSERT_EQ(sm->m_shaderLevel, 2);
    // At level 2, shadows come up disabled.
    EXPECT_TRUE(game.m_effectHandler->m_shadowsDisabled);
    for (eShader id : {SHADER_PHONG, SHADER_PHONG_TRANSPARENT, SHADER_INVISIBLE})
        EXPECT_GT(sm->getShader(id), s32(video::EMT_ONETEXTURE_BLEND)) << id;

    smgr->addCameraSceneNode(nullptr, {0, 20, -20}, {0, 0, 0});
    smgr->setAmbientLight(video::SColorf(0.1f, 0.1f, 0.1f));
    video::ITexture* white = driver->addTexture(core::dimension2du(4, 4), "white");
    u32* texels = static_cast<u32*>(white->lock());
    // Every byte 0xff: an opaque white texture, so the lighting alone decides the colour.
    for (u32 i = 0; i < 16; ++i)
        texels[i] = 0xffffffff;
    white->unlock();
    scene::ISceneNode* cube = smgr->addCubeSceneNode(10.f);
    cube->setMaterialTexture(0, white);
    cube->setMaterialType(video::E_MATERIAL_TYPE(sm->getShader(SHADER_PHONG)));
    frame({}); // places the camera
    // Drawn before any light is added: ambient light only.
    const Pixel dark = frame({screenOf({0, 5, 0})}, video::SColor(255, 0, 0, 0))[0];
    smgr->addLightSceneNode(nullptr, {0, 30, 0}, video::SColorf(1, 1, 1), 100.f);
    const Pixel lit = frame({screenOf({0, 5, 0})}, video::SColor(255, 0, 0, 0))[0];
    EXPECT_GT(brightness(dark), 10.f) << "ambient light only";
    EXPECT_GT(brightness(lit), brightness(dark) + 60.f) << "the light above brightens the top face";
    // Without a texture the object is lit white too, not drawn black.
    cube->setMaterialTexture(0, nullptr);
    const Pixel untextured = frame({screenOf({0, 5, 0})}, video::SColor(255, 0, 0, 0))[0];
    EXPECT_NEAR(brightness(untextured), brightness(lit), 12.f);
}

// The Phong materials draw with a program built for the scene's count of
// lights (the rooms have none). Whatever the count, the picture is the one the
// full program draws.
TEST_F(GlRender, PhongDrawnForTheLightCountLooksAsTheFullProgramDraws)
{
    makeShaders();
    ShaderManager* sm = game.m_shaderManager;
    ASSERT_EQ(sm->m_shaderLevel, 3);
    // Builds the full Phong program from the shader files, with the same callback and user data as
    // the game's materials; it is the reference picture.
    auto full = [&](video::E_MATERIAL_TYPE base, s32 userData) {
        return buildShaderFromFiles(device, {"Content/Shaders/ShaderPhong", "BasicVS", video::EVST_VS_3_0, "CorvelPS",
                                             video::EPST_PS_3_0, sm->m_phong, base, userData});
    };
    const s32 fullSolid = full(video::EMT_SOLID, SHADER_PHONG);
    const s32 fullTransparent = full(video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_PHONG_TRANSPARENT);
    ASSERT_GT(fullSolid, 0);
    ASSERT_GT(fullTransparent, 0);

    smgr->addCameraSceneNode(nullptr, {0, 50, -40}, {0, 0, 0});
    smgr->setAmbientLight(video::SColorf(0.15f, 0.1f, 0.1f));
    scene::IMesh* mesh =
        smgr->getGeometryCreator()->createPlaneMesh(core::dimension2df(10, 10), core::dimension2du(6, 6));
    scene::IMeshSceneNode* plane = smgr->addMeshSceneNode(mesh);
    mesh->drop();
    plane->getMaterial(0).Shininess = 60.f;
    scene::ISceneNode* cube = smgr->addCubeSceneNode(12.f, nullptr, -1, {8, 8, 0});
    const video::SColorf colours[] = {{1, 0.9f, 0.8f}, {0.2f, 0.4f, 1}, {0.9f, 0.2f, 0.2f}, {0.3f, 1, 0.3f},
                                      {1, 1, 0}};
    const core::vector3df places[] = {{-20, 15, 0}, {20, 10, -10}, {0, 20, 20}, {-10, 8, -20}, {15, 25, 15}};

    auto picture = [&](s32 solid, s32 transparent) {
        plane->setMaterialType(video::E_MATERIAL_TYPE(solid));
        cube->setMaterialType(video::E_MATERIAL_TYPE(transparent));
        // The first frame's pixels are thrown away; the whole window is read from the second
        // frame.
        frame({});
        driver->beginScene(true, true, video::SColor(255, 0, 0, 40));
        game.m_effectHandler->draw(nullptr);
        glFinish();
        std::vector<unsigned char> rgba(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        driver->endScene();
        return rgba;
    };
    for (u32 count = 0; count <= 5; ++count) {
        if (count > 0)
            smgr->addLightSceneNode(nullptr, places[count - 1], colours[count - 1], 30.f);
        // Renderer count before drawing. Counts 0 to 3 each add two renderers, for solid and
        // transparent, while counts 4 and 5 add none.
        const u32 programs = driver->getMaterialRendererCount();
        const std::vector<unsigned char> switched =
            picture(sm->getShader(SHADER_PHONG), sm->getShader(SHADER_PHONG_TRANSPARENT));
        // Up to four lights, each new count is drawn by a program of its own.
        EXPECT_EQ(driver->getMaterialRendererCount(), programs + (count < 4 ? 2u : 0u)) << count << " lights";
        const std::vector<unsigned char> reference = picture(fullSolid, fullTransparent);
        int worst = 0, lit = 0;
        for (size_t i = 0; i < switched.size(); ++i) {
            worst = std::max(worst, std::abs(int(switched[i]) - int(reference[i])));
            lit = std::max(lit, int(reference[i]));
        }
        // The switched program must match the full program exactly, byte for byte.
        EXPECT_EQ(worst, 0) << count << " lights";
        // Rules out two equally dark pictures passing the comparison.
        EXPECT_GT(lit, 60) << count << " lights: the scene is drawn";
    }
}

// The map keeps, at each texel, the nearest caster's depth, whichever is drawn
// first: the same map as with a depth buffer sorting them.
TEST_F(GlRender, OverlappingCastersLeaveTheNearestDepthInTheMap)
{
    makeShaders();
    smgr->addCameraSceneNode(nullptr, {0, 30, -30}, {0, 0, 0});
    addLight({0, 100, 0});
    EffectHandler& eh = *game.m_effectHandler;
    // Least-depth blending must be on by default.
    ASSERT_TRUE(eh.m_minBlendShadows);
    auto wholeMap = [&] {
        std::vector<core::position2di> all;
        for (s32 y = 0; y < 256; y += 2)
            for (s32 x = 0; x < 256; x += 2)
                all.push_back({x, y});
        return mapTexels(all);
    };
    for (bool highFirst : {false, true}) {
        SCOPED_TRACE(highFirst ? "the high cube drawn first" : "the low cube drawn first");
        scene::ISceneNode* low = smgr->addCubeSceneNode(10.f, nullptr, -1, {-3, 5, 0});
        // The high cube's top is at 23, 77 below the light, about 46 in the map. The low cube's
        // top is at 10, 90 below the light, about 68. That gives a gap of about 22.
        scene::ISceneNode* high = smgr->addCubeSceneNode(6.f, nullptr, -1, {2, 20, 1});
        for (scene::ISceneNode* cube : highFirst ? std::vector<scene::ISceneNode*>{high, low}
                                                 : std::vector<scene::ISceneNode*>{low, high})
            eh.addShadowToNode(cube, EFT_SAMPLES_4, ESM_CAST_ONLY);
        eh.m_minBlendShadows = true;
        frame({});
        const std::vector<int> blended = wholeMap();
        // Over both cubes the high one's top lies 20 units nearer the light.
        const auto t = mapTexels({{128, 122}, {128 - 19, 128}});
        ASSERT_EQ(t.size(), 2u);
        EXPECT_LT(t[0] + 20, t[1]) << "the high cube's top over the low one";
        eh.m_minBlendShadows = false;
        frame({});
        // The map without least-depth blending must equal the blended one texel for texel.
        EXPECT_EQ(blended, wholeMap());
        // Both cubes are removed, so the second ordering starts with an empty caster list.
        for (scene::ISceneNode* cube : {low, high}) {
            eh.removeShadowNode(cube);
            cube->remove();
        }
    }
}

// A map drawn by the least depth leaves the blending as the rest of the frame
// expects it: a half-clear rectangle over the scene (the notebook, the HUD)
// mixes with it.
TEST_F(GlRender, DrawsAfterTheShadowPassBlendAsUsual)
{
    makeShaders();
    smgr->addCameraSceneNode(nullptr, {0, 30, -30}, {0, 0, 0});
    addLight({0, 100, 0});
    EffectHandler& eh = *game.m_effectHandler;
    scene::ISceneNode* cube = smgr->addCubeSceneNode(10.f);
    eh.addShadowToNode(cube, EFT_SAMPLES_4, ESM_CAST_AND_RECEIVE);
    ASSERT_TRUE(eh.m_minBlendShadows);
    // A second frame, so the blending is checked after a shadow pass has already run once.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "second frame" : "first frame");
        driver->beginScene(true, true, video::SColor(255, 0, 0, 255));
        eh.draw(nullptr);
        const core::position2di at{4, 4};
        const Pixel under = read({at})[0];
        // Red at alpha 128 over the scene; the expected result is half red, half the pixel
        // underneath.
        driver->draw2DRectangle(video::SColor(128, 255, 0, 0), core::recti(0, 0, 16, 16));
        const Pixel over = read({at})[0];
        driver->endScene();
        EXPECT_NEAR(over.r, (255 + under.r) / 2, 3);
        EXPECT_NEAR(over.g, under.g / 2, 3);
        EXPECT_NEAR(over.b, under.b / 2, 3);
    }
}
