#pragma once
#include <irrlicht.h>

// Walks the whole scene of the game's device, and resolves the references level
// objects make to each other by id, by id and type, and by name.
//
// Walk order: each child of the root in turn with its subtree children first (a node
// comes after all its descendants), the root last.
class SceneTreeIterator {
public:
    typedef irr::core::list<irr::scene::ISceneNode*> NodeList;

    // Takes the scene as it is now and stands on its first node.
    SceneTreeIterator();

    void Next();
    bool End() const;

    // Appends `node`'s subtree and then `node` in walk order.
    void addTriggersToList(irr::scene::ISceneNode* node);
    static void addTriggersToList(NodeList& nodes, irr::scene::ISceneNode* node);

    // The engine's own search: the root first, parents before children.
    static irr::scene::ISceneNode* FindByID(int id);
    // The first node in walk order with this id and type; logs the id when none.
    static irr::scene::ISceneNode* FindByIDType(int id, irr::scene::ESCENE_NODE_TYPE type);
    // The first node in walk order with this name: byte for byte when `exact`,
    // otherwise ignoring the case of A-Z.
    static irr::scene::ISceneNode* FindByName(const irr::core::stringc& name, bool exact);

    NodeList m_nodes;
    NodeList::Iterator m_current;

private:
    static void collectScene(NodeList& nodes);
};
