#pragma once
#include "render/RenderSeams.h"
#include "shell/engine/TideSceneNode.h"

class ScreenState;
class NxActor;

// What a 3D menu button does when clicked; stored by name in scene files.
enum eButtonType {
    BUTTON_PLAY = 0,
    BUTTON_QUIT,
    BUTTON_OPTIONS,
    BUTTON_BACK,
    BUTTON_CREDITS,
    BUTTON_NONE
};
extern const irr::c8* const ButtonTypeNames[];

// A 3D button of the title menu: a mesh with a static pick box that the menu
// controller's ray finds, lit while hovered or pressed, with the page it opens.
// A "None" button is decoration: mesh and shadow, no pick box.
class Screen_Object : public TideSceneNode, public IShadedScreenObject {
public:
    Screen_Object(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~Screen_Object() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // Also builds the mesh child, the pick box and the page.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::u32 getMaterialCount() const override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    // The click sound; the controller calls it after every click.
    void onClick();
    void setMeshDefaults();
    void createCollisionBody();

    int getShadedHighlight() const override { return m_highlightColor; }

    bool m_needsMaterialSetup = true;
    bool m_hovered = false;
    bool m_wasHovered = false;
    bool m_pressed = false;
    bool m_wasPressed = false;
    irr::scene::IMeshSceneNode* m_meshNode = nullptr;
    NxActor* m_actor = nullptr;
    irr::core::stringc m_meshFileName;
    ScreenState* m_screenState = nullptr;
    irr::s32 m_buttonType = BUTTON_NONE;
    irr::core::vector3df m_newCameraPosition{0, 0, 0};
    irr::core::vector3df m_newCameraLookAt{0, 0, 0};
    irr::core::stringc m_clipName;
    bool m_receiveShadow = true;
    bool m_castShadow = true;
    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
    irr::video::SMaterial m_material;
    irr::s32 m_highlightColor = 0;

protected:
    // Materials on the first step, highlight and hover sound from the controller's
    // flags of this frame, then the standard animation.
    void onLogicStep(irr::u32 timeMs) override;

private:
    void makeScreenState();
    void releaseActor();
    void leaveShadows();
};
