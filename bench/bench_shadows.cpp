// Frame time of a reference scene (a floor and 200 objects, Phong lit) drawn
// with and without the shadow pass, at 1024x768. Run under Xvfb.
#include "BenchUtil.h"

#include "render/EffectHandler.h"
#include "render/LightManager.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"

#include <GL/gl.h>
#include <cstdio>
#include <irrlicht.h>

using namespace irr;

namespace {
// Times each frame from beginScene to after glFinish, so the figure includes the GL's execution of
// the frame and not only the submission of its commands. The loop also stops when device->run()
// returns false, so the vector may hold fewer than frames entries.
std::vector<double> timeFrames(IrrlichtDevice* device, int frames)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    std::vector<double> ms;
    for (int i = 0; i < frames && device->run(); ++i) {
        const double start = bench::nowMs();
        driver->beginScene(true, true, video::SColor(255, 40, 40, 60));
        game.m_effectHandler->draw(nullptr);
        driver->endScene();
        // glFinish blocks until every queued GL command has executed. Without it, buffered work
        // could be charged to a later frame, or to no frame at all.
        glFinish();
        ms.push_back(bench::nowMs() - start);
    }
    return ms;
}
}

int main()
{
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2du(1024, 768);
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    if (!device) {
        std::fprintf(stderr, "bench_shadows: no OpenGL window (run under xvfb-run)\n");
        return 1;
    }
    game.m_device = device;
    game.m_screenWidth = 1024;
    game.m_screenHeight = 768;
    scene::ISceneManager* smgr = device->getSceneManager();
    game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
    game.m_shaderManager = new ShaderManager();
    auto* lights = new LightManager(smgr);
    smgr->setLightManager(lights);
    EffectHandler& eh = *game.m_effectHandler;
    // Both timings need the shader path, so unsupported effects or a shader level below 3 end the
    // run with exit code 1 before any scene is built.
    if (eh.m_effectsUnsupported || game.m_shaderManager->m_shaderLevel < 3) {
        std::fprintf(stderr, "bench_shadows: shaders unavailable\n");
        return 1;
    }

    smgr->addCameraSceneNode(nullptr, {0, 45, -60}, {0, 0, 0});
    smgr->setAmbientLight(video::SColorf(0.25f, 0.25f, 0.3f));
    smgr->addLightSceneNode(nullptr, {20, 80, -20}, video::SColorf(1, 0.95f, 0.9f), 400.f);
    smgr->addLightSceneNode(nullptr, {-40, 30, 30}, video::SColorf(0.3f, 0.4f, 0.6f), 200.f);
    const s32 phong = game.m_shaderManager->getShader(SHADER_PHONG);

    scene::IMesh* floorMesh = smgr->getGeometryCreator()->createPlaneMesh({8, 8}, {12, 12});
    scene::IMeshSceneNode* floor = smgr->addMeshSceneNode(floorMesh);
    // The scene node holds its own reference to the mesh, so dropping the creator's reference here
    // leaves the node as the only owner.
    floorMesh->drop();
    // Collects the floor and every object, so that the Phong material and the shadow-map texture
    // can later be set on all of them.
    std::vector<scene::ISceneNode*> receivers = {floor};
    eh.addShadowToNode(floor, EFT_SAMPLES_4, ESM_RECEIVE_ONLY);
    scene::IMesh* box = smgr->getGeometryCreator()->createCubeMesh({2.5f, 2.5f, 2.5f});
    scene::IMesh* ball = smgr->getGeometryCreator()->createSphereMesh(1.5f, 16, 16);
    for (int i = 0; i < 200; ++i) {
        // Lays the objects on a 15-column grid 5 units apart. For example, i = 16 gives x = -30
        // and z = -30, and y = 1.5 + 2 * (112 % 5) = 5.5. Heights range from 1.5 to 9.5.
        const f32 x = -35.f + 5.f * f32(i % 15), z = -35.f + 5.f * f32(i / 15);
        const f32 y = 1.5f + 2.f * f32((i * 7) % 5);
        // Every third object (i % 3 == 0) is a ball and the rest are boxes. Each is turned about y
        // by i * 13 % 90 degrees.
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(i % 3 ? box : ball, nullptr, -1, {x, y, z},
                                                             {0, f32(i * 13 % 90), 0});
        receivers.push_back(node);
        eh.addShadowToNode(node, EFT_SAMPLES_4, ESM_CAST_AND_RECEIVE);
    }
    // Each node keeps its own reference, so the creator's references to box and ball are dropped
    // once the loop is done.
    box->drop();
    ball->drop();
    for (scene::ISceneNode* node : receivers)
        node->setMaterialType(video::E_MATERIAL_TYPE(phong));

    // The level's light: 400 units from the target, 75-unit orthographic square.
    const core::vector3df target(0, 0, 0), dir = core::vector3df(-100, -400, 0).normalize();
    // The light is placed 400 units back along dir from the target. Since dir is about (-0.243,
    // -0.970, 0), the light sits at about (97, 388, 0).
    eh.m_shadowLights.push_back(
        SShadowLight(1024, target - dir * 400.f, target, video::SColorf(1, 1, 1, 0), 300.f, 425.f, 75.049f));

    // Puts the map, or nullptr, in texture slot 3 of material 0 on every receiver. This keeps the
    // unshadowed runs from sampling a map left over from a shadowed run.
    auto bindMap = [&](video::ITexture* map) {
        for (scene::ISceneNode* node : receivers)
            node->getMaterial(0).setTexture(3, map);
    };
    // Each run switches the handler's flag and the bound texture together, so the two modes differ
    // in both the shadow pass and what the material samples.
    auto run = [&](bool shadows, int frames) {
        eh.m_shadowsDisabled = !shadows;
        bindMap(shadows ? eh.m_shadowMap : nullptr);
        return timeFrames(device, frames);
    };
    run(true, 1); // makes the map
    // These warm-up frames in each mode are discarded.
    run(true, 5);
    run(false, 5);

    std::vector<double> plain, shadowed;
    // Four blocks alternate 15 plain frames with 15 shadowed frames, giving 60 of each, so a
    // change in the machine's load falls on both sets.
    for (int block = 0; block < 4; ++block) {
        auto a = run(false, 15);
        auto b = run(true, 15);
        plain.insert(plain.end(), a.begin(), a.end());
        shadowed.insert(shadowed.end(), b.begin(), b.end());
    }
    // The medians are taken over the pooled frames of all blocks, not block by block.
    const double mPlain = bench::median(plain), mShadow = bench::median(shadowed);
    std::printf("bench_shadows: 1024x768, floor + 200 objects, shadow map 1024, %zu frames each\n", plain.size());
    std::printf("  without shadows: median %.2f ms (p90 %.2f)\n", mPlain, bench::percentile(plain, 0.9));
    std::printf("  with shadows:    median %.2f ms (p90 %.2f)\n", mShadow, bench::percentile(shadowed, 0.9));
    // A plain median of zero prints a ratio of 0 rather than dividing by zero.
    std::printf("  ratio: %.2fx (target <= 2.00x)\n", mPlain > 0 ? mShadow / mPlain : 0.0);

    delete game.m_shaderManager;
    delete game.m_effectHandler;
    // The global pointers are cleared after delete, so nothing read through game later finds freed
    // objects.
    game.m_shaderManager = nullptr;
    game.m_effectHandler = nullptr;
    lights->drop();
    game.m_device = nullptr;
    device->drop();
    return 0;
}
