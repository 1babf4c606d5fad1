#pragma once
#include <irrlicht.h>

// Makes the game's node types for the engine's scene loader. It registers itself
// with the scene manager when created; being registered last, it is asked first,
// and names it does not know fall through to the engine's own factory.
class ObjectFactory : public irr::scene::ISceneNodeFactory {
public:
    explicit ObjectFactory(irr::scene::ISceneManager* smgr);

    // A new node of the game's type `type` under `parent` (the root when null), id -1;
    // the parent holds it. Null for the way point and path agent codes and for every
    // code that is not the game's.
    irr::scene::ISceneNode* addSceneNode(irr::scene::ESCENE_NODE_TYPE type,
                                         irr::scene::ISceneNode* parent = 0) override;
    irr::scene::ISceneNode* addSceneNode(const irr::c8* typeName,
                                         irr::scene::ISceneNode* parent = 0) override;
    irr::u32 getCreatableSceneNodeTypeCount() const override;
    irr::scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(irr::u32 idx) const override;
    const irr::c8* getCreateableSceneNodeTypeName(irr::u32 idx) const override;
    // The game's name for its codes; the engine's default factory answers for the rest
    // (the scene writer names every node it writes through this).
    const irr::c8* getCreateableSceneNodeTypeName(irr::scene::ESCENE_NODE_TYPE type) const override;

    // The code of a type name, compared byte for byte; "unkn" for any other name.
    static irr::scene::ESCENE_NODE_TYPE getTypeFromName(const char* typeName);

private:
    irr::scene::ISceneManager* m_smgr;
};

// Handed to every level load: keeps the sound system serviced while nodes are
// created, and stores no user data.
class DataSerializer : public irr::scene::ISceneUserDataSerializer {
public:
    ~DataSerializer() override = default;
    void OnCreateNode(irr::scene::ISceneNode* node) override;
    void OnReadUserData(irr::scene::ISceneNode* forSceneNode, irr::io::IAttributes* userData) override;
    irr::io::IAttributes* createUserData(irr::scene::ISceneNode* forSceneNode) override;
};
