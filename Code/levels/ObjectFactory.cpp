/*
 * Implements the game's scene-node factory and the user-data hook used during level loads. One
 * table pairs each listed code with its stored name. Creation by name turns the name into a code
 * through that table and then goes through the by-code switch, and the by-index and by-code
 * queries read the same table, so loader and writer see one list. The engine's first registered
 * factory names any code missing from the table.
 */
#include "levels/ObjectFactory.h"
#include "levels/AdvancedPhysicsObject.h"
#include "levels/LevelInfo.h"
#include "levels/NodeTypes.h"
#include "levels/ParticleObject.h"
#include "levels/PhysicsObject.h"
#include "levels/SoundObject.h"
#include "levels/SubLevelObject.h"
#include "levels/VideoObject.h"
#include "physics/TideBody.h"
#include "screens/ScreenInfo.h"
#include "screens/Screen_Object.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "triggers/TriggerObject.h"

#include <cstring>

using namespace irr;

namespace {
struct TypeEntry {
    scene::ESCENE_NODE_TYPE code;
    const char* name;
};

// In the index order of the by-index queries.
const TypeEntry CreationTable[] = {
    {PHYSICS_OBJECT_ID, PhysicsObjectTypeName},
    {ADVANCED_PHYSICS_OBJECT_ID, AdvancedPhysicsObjectTypeName},
    {PLAYER_OBJECT_ID, PlayerObjectTypeName},
    {VIDEO_OBJECT_ID, VideoObjectTypeName},
    {LEVEL_INFO_ID, LevelInfoTypeName},
    {SUB_LEVEL_OBJECT_ID, SubLevelObjectTypeName},
    {TRIGGER_OBJECT_ID, TriggerObjectTypeName},
    {PARTICLE_OBJECT_ID, ParticleObjectTypeName},
    {SOUND_OBJECT_ID, SoundObjectTypeName},
    {WAY_POINT_CODE, WayPointObjectTypeName},
    {PATH_AGENT_CODE, PathAgentTypeName},
    {SCREEN_OBJECT_ID, ScreenObjectTypeName},
    {SCREEN_INFO_ID, ScreenInfoTypeName},
};
// Thirteen rows. Two of them, the way point and the path agent, are named here but never created.
const u32 CreationCount = sizeof(CreationTable) / sizeof(CreationTable[0]);
}

ObjectFactory::ObjectFactory(scene::ISceneManager* smgr) : m_smgr(smgr)
{
    // With a null manager nothing is registered, and every creation call returns null.
    if (m_smgr)
        m_smgr->registerSceneNodeFactory(this);
}

scene::ISceneNode* ObjectFactory::addSceneNode(scene::ESCENE_NODE_TYPE type, scene::ISceneNode* parent)
{
    if (!m_smgr)
        return nullptr;
    if (!parent)
        parent = m_smgr->getRootSceneNode();

    scene::ISceneNode* node = nullptr;
    // The switch uses the raw u32 because the game's codes are not named values of the engine
    // enumeration.
    switch (u32(type)) {
    case u32(PHYSICS_OBJECT_ID):
        node = new PhysicsObject(parent, m_smgr, -1);
        break;
    case u32(VIDEO_OBJECT_ID):
        node = new VideoObject(parent, m_smgr, -1);
        break;
    case u32(ADVANCED_PHYSICS_OBJECT_ID):
        node = new AdvancedPhysicsObject(parent, m_smgr, -1);
        break;
    case u32(PLAYER_OBJECT_ID):
        node = new TideBody(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), parent, m_smgr, -1);
        break;
    case u32(LEVEL_INFO_ID):
        node = new LevelInfo(parent, m_smgr, -1);
        break;
    case u32(SUB_LEVEL_OBJECT_ID):
        node = new SubLevelObject(parent, m_smgr, -1);
        break;
    case u32(PARTICLE_OBJECT_ID):
        node = new ParticleObject(parent, m_smgr, -1);
        break;
    case u32(SOUND_OBJECT_ID):
        node = new SoundObject(parent, m_smgr, -1);
        break;
    case u32(TRIGGER_OBJECT_ID):
        node = new TriggerObject(parent, m_smgr, -1);
        break;
    case u32(SCREEN_OBJECT_ID):
        node = new Screen_Object(parent, m_smgr, -1);
        break;
    case u32(SCREEN_INFO_ID):
        node = new ScreenInfo(parent, m_smgr, -1);
        break;
    default:
        // Way points and path agents make nothing.
        return nullptr;
    }
    // The constructor attached the node to its parent, which holds its own reference. Dropping the
    // reference from new leaves the parent as the only owner, so the returned pointer is valid
    // only while the node stays in the scene.
    node->drop();
    return node;
}

scene::ISceneNode* ObjectFactory::addSceneNode(const c8* typeName, scene::ISceneNode* parent)
{
    return addSceneNode(getTypeFromName(typeName), parent);
}

scene::ESCENE_NODE_TYPE ObjectFactory::getTypeFromName(const char* typeName)
{
    // Names are unique, so the order of the search does not matter.
    if (typeName)
        for (const TypeEntry& e : CreationTable)
            if (std::strcmp(typeName, e.name) == 0)
                return e.code;
    // Covers a null name and any name not in the table. The engine's own type names land here too,
    // so passing them to addSceneNode creates nothing.
    return scene::ESNT_UNKNOWN;
}

u32 ObjectFactory::getCreatableSceneNodeTypeCount() const { return CreationCount; }

scene::ESCENE_NODE_TYPE ObjectFactory::getCreateableSceneNodeType(u32 idx) const
{
    // An index past the table answers unknown instead of reading beyond it.
    return idx < CreationCount ? CreationTable[idx].code : scene::ESNT_UNKNOWN;
}

const c8* ObjectFactory::getCreateableSceneNodeTypeName(u32 idx) const
{
    return idx < CreationCount ? CreationTable[idx].name : nullptr;
}

const c8* ObjectFactory::getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE type) const
{
    for (const TypeEntry& e : CreationTable)
        if (e.code == type)
            return e.name;
    // Factory 0 is asked only when it is not this factory, which keeps the call from recursing
    // into itself.
    if (m_smgr && m_smgr->getRegisteredSceneNodeFactoryCount() > 0) {
        scene::ISceneNodeFactory* engineFactory = m_smgr->getSceneNodeFactory(0);
        if (engineFactory && engineFactory != this)
            return engineFactory->getCreateableSceneNodeTypeName(type);
    }
    return nullptr;
}

void DataSerializer::OnCreateNode(scene::ISceneNode*)
{
    // Runs once for each node the loader creates, so a long level load keeps updating the sound
    // manager between nodes.
    if (game.m_soundManager)
        game.m_soundManager->update();
}

void DataSerializer::OnReadUserData(scene::ISceneNode*, io::IAttributes*) {}

// Returning null means no user data is written for any node.
io::IAttributes* DataSerializer::createUserData(scene::ISceneNode*) { return nullptr; }
