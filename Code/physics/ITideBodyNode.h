#pragma once
#include <irrlicht.h>

class ISuspicionMeter;

// What the rest of the game needs of the player body.
class ITideBodyNode : public irr::scene::ISceneNode {
public:
    ITideBodyNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id = -1)
        : irr::scene::ISceneNode(parent, mgr, id) {}
    virtual ~ITideBodyNode() = default;
    // The body's suspicion meter; the contact report raises it.
    virtual ISuspicionMeter* getSuspicion() { return nullptr; }
};
