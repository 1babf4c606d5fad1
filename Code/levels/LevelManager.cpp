#include "levels/LevelManager.h"
#include "levels/LevelInfo.h"
#include "levels/NodeTypes.h"
#include "levels/ObjectFactory.h"
#include "levels/TransitionContent.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/PlayerArms.h"
#include "physics/TideBody.h"
#include "render/EffectHandler.h"
#include "render/ShaderManager.h"
#include "screens/ScreenManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/WholeFile.h"
#include "shell/engine/FileGuard.h"
#include "shell/video/CVideoMaster.h"
#include "triggers/ObjectiveManager.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace irr;

const char* const LevelManager::FirstLevel = "content/levels/L0Tutorial.irr";
const char* const LevelManager::SavedGameLevel = "content/levels/DiningSaved.irr";
const char* const LevelManager::DiningLevel = "content/levels/L4Dining.irr";
const char* const LevelManager::DiningLevelGL = "Content/Levels/L4DiningGL.irr";
const char* const LevelManager::EndLevel = "Content/Levels/L5End.irr";
const char* const LevelManager::MainMenuLevel = "Content/Levels/MainMenu.irr";
const char* const LevelManager::LostLevel = "lost";

namespace {
const char* const FootMeshes[] = {"Content/Models/Tidelin/TidelinLegFoot.obj",
                                  "Content/Models/Tidelin/TidelinLegFootRight.obj"};

scene::ISceneManager* sceneManager()
{
    IrrlichtDevice* device = game.getDevice();
    return device ? device->getSceneManager() : nullptr;
}

bool physicsEnabled() { return game.m_physicsManager && game.m_physicsManager->m_bEnabled; }

bool usesDirect3D9()
{
    IrrlichtDevice* device = game.getDevice();
    return device && device->getVideoDriver()->getDriverType() == video::EDT_DIRECT3D9;
}

// The engine's writer for the save, but an empty texture slot goes out empty:
// the engine writes it as "0" and reads that back as a texture file named "0".
class SaveWriter : public io::IXMLWriter {
public:
    explicit SaveWriter(io::IXMLWriter* to) : m_to(to) { m_to->grab(); }
    ~SaveWriter() override { m_to->drop(); }
    void writeXMLHeader() override { m_to->writeXMLHeader(); }
    void writeElement(const wchar_t* name, bool empty, const wchar_t* n1, const wchar_t* v1, const wchar_t* n2,
                      const wchar_t* v2, const wchar_t* n3, const wchar_t* v3, const wchar_t* n4, const wchar_t* v4,
                      const wchar_t* n5, const wchar_t* v5) override
    {
        if (name && core::stringw(L"texture") == name && n2 && core::stringw(L"value") == n2 && v2 &&
            core::stringw(L"0") == v2)
            v2 = L"";
        m_to->writeElement(name, empty, n1, v1, n2, v2, n3, v3, n4, v4, n5, v5);
    }
    void writeElement(const wchar_t* name, bool empty, core::array<core::stringw>& names,
                      core::array<core::stringw>& values) override
    {
        m_to->writeElement(name, empty, names, values);
    }
    void writeComment(const wchar_t* comment) override { m_to->writeComment(comment); }
    void writeClosingTag(const wchar_t* name) override { m_to->writeClosingTag(name); }
    void writeText(const wchar_t* text) override { m_to->writeText(text); }
    void writeLineBreak() override { m_to->writeLineBreak(); }

private:
    io::IXMLWriter* m_to;
};

// The rotation of a node's absolute transformation in degrees, negative angles
// raised by 360.
core::vector3df absoluteRotation(scene::ISceneNode* node)
{
    core::vector3df r = node->getAbsoluteTransformation().getRotationDegrees();
    if (r.X < 0.f) r.X += 360.f;
    if (r.Y < 0.f) r.Y += 360.f;
    if (r.Z < 0.f) r.Z += 360.f;
    return r;
}
}

bool LevelManager::sameLevelName(const core::stringc& a, const core::stringc& b)
{
    return a.equals_ignore_case(b);
}

LevelManager::LevelManager() : m_dataSerializer(new DataSerializer)
{
    m_saveFilePath = Game::userFilePath("TidelinSave.irr", Game::USER_SAVE).c_str();
    bool newGame = true;
    if (game.m_config && game.m_config->m_attributes &&
        game.m_config->m_attributes->existsAttribute("NewGame"))
        newGame = game.m_config->m_attributes->getAttributeAsBool("NewGame");
    m_currentLevel = newGame ? FirstLevel : SavedGameLevel;
}

LevelManager::~LevelManager()
{
    delete m_dataSerializer;
}

int LevelManager::loadLevel(const core::stringc& level)
{
    scene::ISceneManager* smgr = sceneManager();
    if (!smgr)
        return 0;
    scene::ISceneNode* root = smgr->getRootSceneNode();

    const core::stringc previous = m_currentLevel;
    io::IFileSystem* fs = smgr->getFileSystem();
    // Continue without a save file starts a new game.
    core::stringc name = level;
    if (sameLevelName(name, SavedGameLevel) && !fs->existFile(m_saveFilePath.c_str()))
        name = FirstLevel;
    m_currentLevel = name;
    if (game.m_cameraManager)
        game.m_cameraManager->initCameraSceneNode();

    if (sameLevelName(name, EndLevel) && game.m_soundManager)
        game.m_soundManager->fadeMusicOut(1.0f);

    rememberTexturesBeforeLevels();
    ILogger* logger = game.getDevice() ? game.getDevice()->getLogger() : nullptr;
    bool savedGame = sameLevelName(name, SavedGameLevel);
    const LevelInfo* infoBefore = m_levelInfo;
    bool loaded = fileguard::loadSceneFile(smgr, (savedGame ? m_saveFilePath : name).c_str(), m_dataSerializer,
                                           nullptr, logger);
    // A save that is no level (empty, broken, a folder) starts a new game.
    const bool saveFailed = savedGame && (!loaded || !m_levelInfo || m_levelInfo == infoBefore);
    if (saveFailed) {
        if (logger)
            logger->log("The saved game could not be read, starting a new game", m_saveFilePath.c_str(),
                        ELL_WARNING);
        dropPartialLevel();
        savedGame = false;
        name = FirstLevel;
        m_currentLevel = name;
        loaded = fileguard::loadSceneFile(smgr, name.c_str(), m_dataSerializer, nullptr, logger);
    }
    // Whatever of a level that did not load whole goes (the loader has named the
    // file); the previous level comes back, unless it is that same file or the
    // save that just failed: then the title.
    if (!loaded) {
        dropPartialLevel();
        const bool retry = !sameLevelName(previous, level) && !sameLevelName(previous, name) &&
                           !(saveFailed && sameLevelName(previous, SavedGameLevel));
        if (retry) {
            const core::stringc path = sameLevelName(previous, SavedGameLevel) ? m_saveFilePath : previous;
            m_currentLevel = previous;
            loaded = fileguard::loadSceneFile(smgr, path.c_str(), m_dataSerializer, nullptr, logger);
            if (!loaded)
                dropPartialLevel();
        }
        if (!loaded) {
            m_backToTitle = true;
            return 0;
        }
    }
    const bool loadedSavedGame = loaded && savedGame;

    if (loadedSavedGame && m_levelInfo && game.m_objectiveManager) {
        for (int i = 0; i < 4; ++i)
            // A save that leaves an objective out (-1) has not done it.
            if (m_levelInfo->m_majorObjectives[i] > 0)
                if (MajorObjective* o = game.m_objectiveManager->getMajorObjective(i))
                    o->m_complete = true;
    }

    // The spawn: a checkpoint, else the level info, else high above the origin.
    core::vector3df spawnRotation(0, 0, 0);
    core::vector3df spawnPosition(0, 100, 0);
    if (m_levelInfo) {
        m_levelInfo->updateAbsolutePosition();
        spawnPosition = m_levelInfo->getAbsolutePosition();
        spawnRotation = absoluteRotation(m_levelInfo);
    }
    if (!m_hasCheckpoint) {
        if (savedGame) {
            const core::list<scene::ISceneNode*>& children = root->getChildren();
            for (auto it = children.begin(); it != children.end(); ++it)
                if ((*it)->getType() == scene::ESNT_ANIMATED_MESH && core::stringc((*it)->getName()).empty())
                    (*it)->setVisible(false);
        }
        if (physicsEnabled())
            game.m_player = new TideBody(spawnPosition, spawnRotation, root, smgr, -1);
    } else {
        game.m_player = new TideBody(m_checkpointPosition, spawnRotation, root, smgr, -1);
    }

    // Only a level that loaded whole is saved: a part of one would replace a good save.
    if (physicsEnabled() && m_levelInfo && loaded) {
        const char* dining = usesDirect3D9() ? DiningLevel : DiningLevelGL;
        if (sameLevelName(m_currentLevel, dining) || sameLevelName(m_currentLevel, SavedGameLevel)) {
            if (game.m_objectiveManager)
                for (int i = 0; i < 4; ++i) {
                    MajorObjective* o = game.m_objectiveManager->getMajorObjective(i);
                    m_levelInfo->m_majorObjectives[i] = (o && o->m_complete) ? 1 : 0;
                }
            saveLevel();
        }
    }

    if (game.m_cameraManager)
        game.m_cameraManager->switchMode(MODE_FEET);
    smgr->setAmbientLight(video::SColorf(127.f / 255.f, 127.f / 255.f, 127.f / 255.f, 1.f));
    game.createShadowCam();
    if (m_levelInfo)
        createShadowLight(m_levelInfo->m_shadowLightPosition, m_levelInfo->m_shadowLightTarget);
    if (game.m_physicsManager)
        game.m_physicsManager->StepAfterLoad();
    game.drawUnseenFrame();
    return 0;
}

void LevelManager::dropPartialLevel()
{
    unloadLevel(false);
    if (game.m_cameraManager)
        game.m_cameraManager->initCameraSceneNode();
}

int LevelManager::unloadLevel(bool emptyMeshCache)
{
    scene::ISceneManager* smgr = sceneManager();
    if (!smgr)
        return 0;
    if (game.m_videoMaster)
        game.m_videoMaster->removeVideoClipAll(true, true);
    scene::IMeshCache* cache = smgr->getMeshCache();
    // Only what is cached: asking the scene manager would load the feet just to drop them.
    for (const char* name : FootMeshes)
        if (scene::IAnimatedMesh* mesh = cache->getMeshByName(name))
            cache->removeMesh(mesh);

    smgr->clear();
    if (game.m_player) {
        delete game.m_player;
        game.m_player = nullptr;
    }
    if (game.m_physicsManager) {
        game.m_physicsManager->ClearScene();
        game.m_physicsManager->CreateScene();
    }
    m_levelInfo = nullptr;
    // The content on show went with its level info.
    m_transitionContent = nullptr;
    if (game.m_cameraManager)
        game.m_cameraManager->setFollowTarget(nullptr);
    if (game.m_effectHandler) {
        game.m_effectHandler->m_shadowNodes.clear();
    }
    if (emptyMeshCache) {
        cache->clear();
        removeLevelTextures();
    }
    return 0;
}

void LevelManager::rememberTexturesBeforeLevels()
{
    IrrlichtDevice* device = game.getDevice();
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (m_haveTexturesBeforeLevels || !driver)
        return;
    m_texturesBeforeLevels.clear();
    for (u32 i = 0; i < driver->getTextureCount(); ++i)
        m_texturesBeforeLevels.insert(driver->getTextureByIndex(i));
    m_haveTexturesBeforeLevels = true;
}

void LevelManager::removeLevelTextures()
{
    IrrlichtDevice* device = game.getDevice();
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    scene::ISceneManager* smgr = sceneManager();
    if (!driver || !smgr || !m_haveTexturesBeforeLevels)
        return;
    // Still in use: on a material of a node left in the scene or of a cached mesh.
    std::set<video::ITexture*> used;
    auto addMaterial = [&used](const video::SMaterial& m) {
        for (u32 t = 0; t < video::MATERIAL_MAX_TEXTURES; ++t)
            if (m.TextureLayer[t].Texture)
                used.insert(m.TextureLayer[t].Texture);
    };
    std::vector<scene::ISceneNode*> nodes{smgr->getRootSceneNode()};
    while (!nodes.empty()) {
        scene::ISceneNode* node = nodes.back();
        nodes.pop_back();
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
            addMaterial(node->getMaterial(i));
        for (scene::ISceneNode* child : node->getChildren())
            nodes.push_back(child);
    }
    scene::IMeshCache* cache = smgr->getMeshCache();
    for (u32 i = 0; i < cache->getMeshCount(); ++i)
        if (scene::IAnimatedMesh* animated = cache->getMeshByIndex(i))
            if (scene::IMesh* mesh = animated->getMesh(0))
                for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
                    addMaterial(mesh->getMeshBuffer(b)->getMaterial());

    std::vector<video::ITexture*> unused;
    std::set<video::ITexture*> stillThere;
    for (u32 i = 0; i < driver->getTextureCount(); ++i) {
        video::ITexture* t = driver->getTextureByIndex(i);
        if (m_texturesBeforeLevels.count(t)) {
            stillThere.insert(t);
            continue;
        }
        // A reference besides the driver's is a GUI picture or a pop-up holding it;
        // a later level change takes it once it is let go.
        if (used.count(t) || t->isRenderTarget() || t->getReferenceCount() > 1)
            continue;
        unused.push_back(t);
    }
    for (video::ITexture* t : unused)
        driver->removeTexture(t);
    // Others may have removed theirs meanwhile: a new texture at a freed address is no old one.
    m_texturesBeforeLevels.swap(stillThere);
}

int LevelManager::restartLevel(bool forgetCheckpoints)
{
    // The ink of the try before would show over the room's first frames.
    if (game.m_screenManager)
        game.m_screenManager->clearInk();
    unloadLevel(false);
    if (forgetCheckpoints) {
        m_checkpointMask = 0;
        m_hasCheckpoint = false;
    }
    core::stringc level = m_currentLevel;
    loadLevel(level);
    return 0;
}

void LevelManager::createShadowLight(const core::vector3df& position, const core::vector3df& target)
{
    EffectHandler* effects = game.m_effectHandler;
    if (!effects)
        return;
    effects->m_shadowLights.clear();

    s32 resolution = 1024;
    if (game.m_config && game.m_config->m_attributes)
        resolution = game.m_config->m_attributes->getAttributeAsInt("ShadowQuality");
    // Directional (far value 1), orthographic, 4300 degrees' worth of radians wide.
    const f32 width = 4300.f * core::PI / 180.f;
    SShadowLight light(u32(resolution), position, target, video::SColorf(1.f, 1.f, 1.f, 0.f), 300.f, 425.f, width);
    effects->m_shadowLights.push_back(light);
}

int LevelManager::saveLevel()
{
    scene::ISceneManager* smgr = sceneManager();
    if (!smgr || !m_levelInfo || !game.m_player)
        return 0;
    m_levelInfo->setPosition(game.m_player->getPosition());
    // Written in memory, then replacing the old save only when whole: on a full
    // disk the engine's writer says yes to a file cut off in mid-level.
    io::IFileSystem* fs = smgr->getFileSystem();
    auto* out = new wholefile::MemoryWriteFile(m_saveFilePath.c_str());
    bool written = false;
    if (io::IXMLWriter* engineWriter = fs->createXMLWriter(out)) {
        auto* writer = new SaveWriter(engineWriter);
        const io::path folder = fs->getFileDir(fs->getAbsolutePath(m_saveFilePath.c_str()));
        written = smgr->saveScene(writer, folder, nullptr, nullptr);
        writer->drop();
        engineWriter->drop();
    }
    IrrlichtDevice* device = game.getDevice();
    written = written && wholefile::replace(fs, m_saveFilePath.c_str(), out->bytes(), L"irr_scene",
                                            device ? device->getLogger() : nullptr);
    out->drop();
    if (written && game.m_config && game.m_config->m_attributes)
        game.m_config->m_attributes->setAttribute("NewGame", false);
    return 0;
}

// ---------------------------------------------------------------- checkpoints

void LevelManager::saveCheckPointLevel(int number, core::vector3df position)
{
    if (number < 0) {
        if (IrrlichtDevice* device = game.getDevice()) {
            core::stringc line = "Checkpoint number out of range: ";
            line += number;
            device->getLogger()->log(line.c_str(), ELL_INFORMATION);
        }
        return;
    }
    m_checkpointMask = s32(u32(m_checkpointMask) | (1u << (number % 32)));
    m_hasCheckpoint = true;
    m_checkpointPosition = position;
}

bool LevelManager::hasCheckPoint(int number) const
{
    if (number < 0)
        return false;
    return (u32(m_checkpointMask) >> (number % 32)) & 1u;
}

// ---------------------------------------------------------------- transitions

int LevelManager::transitionToNextLevel(const core::stringc& nextLevel)
{
    // The next level is held by the level info: without one there is nothing to change to.
    if (!m_levelInfo)
        return 0;
    m_fadingOut = true;
    m_transitionChangesLevel = true;
    m_levelInfo->m_nextLevel = nextLevel;
    return 0;
}

void LevelManager::runFakeTransition()
{
    m_fadingOut = true;
    m_transitionChangesLevel = false;
}

namespace {
// Farther than this from the level's spawn nothing of a house's room is left.
const float OutOfTheHouse = 500.f;

// The physics can tear the body apart (by hand: a plate wedged behind the
// trolley's rail and lifted hard): its parts are then nowhere at all, or
// flung out of the house.
bool bodyTornApart(const LevelInfo* info)
{
    auto* body = dynamic_cast<TideBody*>(game.m_player);
    if (!body || !body->m_torsoActor || !info)
        return false;
    const core::vector3df spawn = info->getAbsolutePosition();
    auto lost = [&](const NxVec3& v) {
        return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
               core::vector3df(v.x, v.y, v.z).getDistanceFrom(spawn) > OutOfTheHouse;
    };
    return lost(body->m_torsoActor->getGlobalPosition()) ||
           (body->m_arms && lost(body->m_arms->getRightArmTipPosition()));
}
} // namespace

void LevelManager::update()
{
    if (m_backToTitle) {
        m_backToTitle = false;
        if (game.m_screenManager)
            game.m_screenManager->switchScreen(SCREEN_MAIN);
        return;
    }
    const float dt = game.getDeltaTime();
    // With the body torn apart the picture stayed black for good: the level
    // starts again from its last checkpoint instead.
    if (!m_showingTransitionContent && !m_fadingOut && bodyTornApart(m_levelInfo)) {
        if (game.getDevice())
            game.getDevice()->getLogger()->log("The player's body came apart, restarting the level",
                                               m_currentLevel.c_str(), ELL_WARNING);
        restartLevel(false);
        return;
    }
    if (m_showingTransitionContent) {
        if (m_transitionContent)
            m_transitionContent->update();
        if (!m_transitionContent || m_transitionContent->m_finished)
            onTransitionContentEnd();
    }
    if (m_fadingOut) {
        m_transitionTime += dt;
        m_transitionAlpha = m_transitionTime;
        if (m_transitionTime > 1.f) {
            m_transitionAlpha = 1.f;
            onPreTransitionEnd(m_levelInfo ? m_levelInfo->m_nextLevel : core::stringc());
            m_fadingOut = false;
            m_transitionAlpha = 0.f;
        }
    }
    if (m_fadingIn) {
        // Opening never jumps: a long step (a level just loaded) counts as 0.05 s.
        const float step = dt > 0.05f ? 0.05f : dt;
        m_transitionTime += step;
        m_transitionAlpha = 1.f - m_transitionTime;
        if (m_transitionTime > 1.f) {
            m_fadingIn = false;
            m_transitionTime = 0.f;
        }
    }
}

void LevelManager::onPreTransitionEnd(const core::stringc& nextLevel)
{
    if (!m_transitionChangesLevel) {
        m_fadingIn = true;
        m_transitionTime = -1.f;
        return;
    }
    m_showingTransitionContent = true;
    m_transitionTime = 0.f;
    m_transitionContent = nullptr;
    if (m_levelInfo) {
        m_levelInfo->m_nextLevel = nextLevel;
        m_transitionContent = m_levelInfo->m_transitionContent;
    }
    if (m_transitionContent) {
        m_transitionContent->init();
        if (m_transitionContent->m_finished)
            m_fadingIn = true;
    }
}

void LevelManager::onTransitionContentEnd()
{
    // Copied: unloading deletes the level info that holds it.
    const core::stringc next = m_levelInfo ? m_levelInfo->m_nextLevel : core::stringc();
    if (next.empty()) {
        unloadLevel(true);
        m_checkpointMask = 0;
        m_hasCheckpoint = false;
        if (game.m_screenManager)
            game.m_screenManager->switchScreen(SCREEN_CREDITS);
        m_fadingIn = false;
    } else if (next == LostLevel) {
        // The checkpoints stay: continuing from the failure screen starts at the last one.
        unloadLevel(true);
        if (game.m_screenManager)
            game.m_screenManager->switchScreen(SCREEN_YOU_LOSE);
        m_fadingIn = false;
    } else {
        drawLoadingScreen();
        core::stringc path = next;
        if (!usesDirect3D9() && sameLevelName(path, "Content/Levels/L4Dining.irr"))
            path = DiningLevelGL;
        unloadLevel(true);
        m_checkpointMask = 0;
        m_hasCheckpoint = false;
        if (sameLevelName(path, MainMenuLevel)) {
            if (game.m_screenManager)
                game.m_screenManager->switchScreen(SCREEN_MAIN);
        } else {
            loadLevel(path);
        }
        m_fadingIn = true;
    }
    m_showingTransitionContent = false;
    m_transitionContent = nullptr;
}

void LevelManager::drawLevelTransition()
{
    if (!m_fadingOut && !m_fadingIn)
        return;
    IrrlichtDevice* device = game.getDevice();
    if (!device || !game.m_shaderManager)
        return;
    video::IVideoDriver* driver = device->getVideoDriver();
    video::SMaterial material;
    material.MaterialType = video::E_MATERIAL_TYPE(game.m_shaderManager->getCircleShader());
    material.Lighting = false;
    material.ZWriteEnable = false;
    // Over everything already drawn, whatever the depth buffer holds.
    material.ZBuffer = video::ECFN_ALWAYS;
    material.BackfaceCulling = false;
    driver->setMaterial(material);
    // The wipe's material transforms its vertices: with the camera's matrices the
    // quad would be a small square at the world origin, not the whole viewport.
    const core::matrix4 view = driver->getTransform(video::ETS_VIEW);
    const core::matrix4 projection = driver->getTransform(video::ETS_PROJECTION);
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
    driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);

    // The whole viewport in -1..1; the circle material places it on screen itself.
    const core::vector3df normal(0, 0, 1);
    const video::SColor clear(0, 0, 0, 0);
    const video::S3DVertex vertices[6] = {
        video::S3DVertex(core::vector3df(-1, -1, 0), normal, clear, core::vector2df(0, 1)),
        video::S3DVertex(core::vector3df(-1, 1, 0), normal, clear, core::vector2df(0, 0)),
        video::S3DVertex(core::vector3df(1, 1, 0), normal, clear, core::vector2df(1, 0)),
        video::S3DVertex(core::vector3df(1, -1, 0), normal, clear, core::vector2df(1, 1)),
        video::S3DVertex(core::vector3df(-1, -1, 0), normal, clear, core::vector2df(0, 1)),
        video::S3DVertex(core::vector3df(1, 1, 0), normal, clear, core::vector2df(1, 0)),
    };
    const u16 indices[6] = {0, 1, 2, 3, 4, 5};
    driver->drawIndexedTriangleList(vertices, 6, indices, 2);
    driver->setTransform(video::ETS_VIEW, view);
    driver->setTransform(video::ETS_PROJECTION, projection);
}

void LevelManager::drawLoadingScreen()
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    video::IVideoDriver* driver = device->getVideoDriver();
    if (!driver->beginScene(true, true, video::SColor(255, 0, 0, 0), video::SExposedVideoData(), nullptr))
        return;
    if (m_transitionContent)
        m_transitionContent->draw();
    driver->endScene();
}
