#pragma once
#include "levels/LevelNode.h"

#include <deque>

class ScreenCamera;
class ScreenState;
class Screen_Object;
class NxShape;

// The title menu's controller, one node of the menu level: the menu camera, the
// stack of pages (the start view at the bottom), picking of the 3D buttons with a
// physics ray, and what a click does. The title screen runs it every frame.
class ScreenInfo : public SettingsNode {
public:
    ScreenInfo(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~ScreenInfo() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // Makes the camera and the start view at the node, and hands the controller
    // to the title screen.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* = 0, irr::scene::ISceneManager* = 0) override
    {
        return nullptr;
    }

    // One frame: the glide, then (at rest) the game's start, or the page and the buttons.
    void update(float dt);
    void draw();
    // The closest static shape under the cursor, or null.
    NxShape* mouseRayCast();
    void handlePlayerInput3D();
    void handle3DButtonDown(Screen_Object* button);

    ScreenState* top() const { return m_states.empty() ? nullptr : m_states.back(); }

    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
    ScreenCamera* m_camera = nullptr;
    ScreenState* m_initialState = nullptr;
    Screen_Object* m_armedButton = nullptr;
    irr::core::vector3df m_startLookAt{0, 0, 0};
    std::deque<ScreenState*> m_states;
    bool m_startGame = false;
    bool m_confirmRequested = false;
    int m_confirmKind = -1;
    int m_continueGame = 0;

private:
    void push(ScreenState* state);
};
