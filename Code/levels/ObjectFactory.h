#pragma once
#include <irrlicht.h>

// Creates the game's node types for the scene loader.
class ObjectFactory : public irr::scene::ISceneNodeFactory {
public:
    explicit ObjectFactory(irr::scene::ISceneManager* smgr);
    irr::scene::ISceneNode* addSceneNode(irr::scene::ESCENE_NODE_TYPE type,
                                         irr::scene::ISceneNode* parent = 0) override;
    irr::scene::ISceneNode* addSceneNode(const irr::c8* typeName,
                                         irr::scene::ISceneNode* parent = 0) override;
    irr::u32 getCreatableSceneNodeTypeCount() const override;
    irr::scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(irr::u32 idx) const override;
    const irr::c8* getCreateableSceneNodeTypeName(irr::u32 idx) const override;
    const irr::c8* getCreateableSceneNodeTypeName(irr::scene::ESCENE_NODE_TYPE type) const override;

private:
    irr::scene::ISceneManager* m_smgr;
};
