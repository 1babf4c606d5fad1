#include "levels/ObjectFactory.h"

using namespace irr;

ObjectFactory::ObjectFactory(scene::ISceneManager* smgr) : m_smgr(smgr)
{
    if (m_smgr)
        m_smgr->registerSceneNodeFactory(this);
}

scene::ISceneNode* ObjectFactory::addSceneNode(scene::ESCENE_NODE_TYPE, scene::ISceneNode*) { return nullptr; }
scene::ISceneNode* ObjectFactory::addSceneNode(const c8*, scene::ISceneNode*) { return nullptr; }
u32 ObjectFactory::getCreatableSceneNodeTypeCount() const { return 0; }
scene::ESCENE_NODE_TYPE ObjectFactory::getCreateableSceneNodeType(u32) const { return scene::ESNT_UNKNOWN; }
const c8* ObjectFactory::getCreateableSceneNodeTypeName(u32) const { return nullptr; }
const c8* ObjectFactory::getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE) const { return nullptr; }
