/*
 * Drives the title menu from a scene node. Deserialising the node builds the menu camera and the
 * start view and registers the controller with the screen manager. Each update moves the camera
 * and then either starts the game, or updates the top page and picks the 3D button under the
 * cursor with a physics ray. Pages live in a stack with the start view at the bottom, and pushing
 * a page starts it on the shared camera. Nothing is updated, drawn or picked while the camera is
 * gliding.
 */
#include "screens/ScreenInfo.h"
#include "screens/ScreenManager.h"
#include "screens/ScreenState.h"
#include "screens/Screen.h"
#include "screens/Screen_Object.h"
#include "levels/NodeTypes.h"
#include "physics/PhysicsManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/TriggerAttributes.h"

#include <cstdio>

using namespace irr;

ScreenInfo::ScreenInfo(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : SettingsNode(parent, manager, id)
{
}

ScreenInfo::~ScreenInfo()
{
    // A screen that still holds the controller must not reach it once it is gone.
    if (ScreenManager* screens = game.m_screenManager)
        for (Screen* s : screens->m_screens)
            if (s && s->m_screenInfo == this)
                s->m_screenInfo = nullptr;
    // The start view and the camera are owned here, but pages pushed from buttons are not deleted
    // here.
    delete m_initialState;
    delete m_camera;
}

scene::ESCENE_NODE_TYPE ScreenInfo::getType() const { return SCREEN_INFO_ID; }

void ScreenInfo::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    out->addVector3d("Start Look At Target", m_startLookAt);
}

void ScreenInfo::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);
    updateAbsolutePosition();
    triggerattr::readVector(in, "Start Look At Target", m_startLookAt);

    // Read again, the controller starts over on a new start view.
    m_states.clear();
    // The stack is cleared before the old start view is deleted, so it never holds the freed
    // pointer.
    delete m_initialState;
    delete m_camera;
    const core::vector3df at = getAbsolutePosition();
    m_camera = new ScreenCamera(at, m_startLookAt, 2.f);
    m_initialState = new ScreenState(at, m_startLookAt);
    push(m_initialState);
    // The menu opens at rest on the start view.
    m_camera->m_inTransition = false;

    if (game.m_screenManager)
        game.m_screenManager->setScreenInfo(this);
}

void ScreenInfo::push(ScreenState* state)
{
    m_states.push_back(state);
    state->start(m_camera);
}

void ScreenInfo::update(float dt)
{
    if (m_camera)
        m_camera->update(dt);
    if (m_camera && m_camera->m_inTransition)
        return;
    // The game starts only on a frame when the camera is at rest, so the glide into the play page
    // finishes first.
    if (m_startGame) {
        if (game.m_objectiveManager)
            for (int i = 0; i < 4; ++i)
                if (MajorObjective* o = game.m_objectiveManager->getMajorObjective(i))
                    o->m_complete = false;
        // The switch unloads the menu level with this controller: nothing here after it.
        if (game.m_screenManager)
            game.m_screenManager->switchScreen(m_continueGame ? SCREEN_LOADING : SCREEN_OPENING_VIDEO);
        return;
    }
    if (ScreenState* page = top())
        page->update();
    handlePlayerInput3D();
}

void ScreenInfo::draw()
{
    if (m_camera && m_camera->m_inTransition)
        return;
    if (ScreenState* page = top())
        page->draw();
}

NxShape* ScreenInfo::mouseRayCast()
{
    PhysicsManager* physics = game.m_physicsManager;
    if (!m_camera || !physics || !physics->m_pScene)
        return nullptr;
    const core::line3df line = m_camera->projectMouseInto3DSpace();
    // Normalising a zero vector leaves it zero.
    const core::vector3df direction = (line.end - line.start).normalize();
    NxRaycastHit hit;
    // Only static shapes are hit, every group mask bit is set, and the ray stops after 100000
    // units.
    return physics->m_pScene->raycastClosestShape(NxRay(ToNxVec3(line.start), ToNxVec3(direction)),
                                                  NX_STATIC_SHAPES, hit, 0xffffffffu, 100000.f);
}

void ScreenInfo::handlePlayerInput3D()
{
    InputManager* input = game.m_inputManager;
    if (!input)
        return;
    NxShape* shape = mouseRayCast();
    if (!shape) {
        // With nothing under the cursor, the armed button is kept while the selector is held. A
        // press can therefore leave a button and return to it, and the release still clicks it.
        if (!input->guiSelectorDown())
            m_armedButton = nullptr;
        return;
    }
    scene::ISceneNode* node = static_cast<scene::ISceneNode*>(shape->getActor().userData);
    // Shapes of any other node type leave the armed button and the flags unchanged.
    if (!node || node->getType() != SCREEN_OBJECT_ID)
        return;
    Screen_Object* button = static_cast<Screen_Object*>(node);
    // Example: resting over A with the selector up arms A, pressing over A marks it pressed, and
    // releasing over A clicks it. Pressing on B, dragging to A and releasing there only highlights
    // A, because B stays armed.
    if (input->guiSelectorReleased()) {
        // A click is a release over the button the cursor rested on while up.
        if (button == m_armedButton)
            handle3DButtonDown(button);
        return;
    }
    if (input->guiSelectorDown()) {
        if (button == m_armedButton)
            button->m_pressed = true;
        else
            button->m_hovered = true;
        return;
    }
    button->m_hovered = true;
    m_armedButton = button;
}

void ScreenInfo::handle3DButtonDown(Screen_Object* button)
{
    switch (button->m_buttonType) {
    case BUTTON_PLAY:
        if (ScreenState* page = top())
            page->end();
        if (button->m_screenState)
            push(button->m_screenState);
        m_startGame = true;
        // When the config says this is not a new game, a confirmation of kind 0 is also requested,
        // with m_startGame already set.
        if (game.m_config && game.m_config->m_attributes &&
            !game.m_config->m_attributes->getAttributeAsBool("NewGame")) {
            m_confirmRequested = true;
            m_confirmKind = 0;
        }
        break;
    case BUTTON_QUIT:
        // Quitting only requests a confirmation of kind 1.
        m_confirmRequested = true;
        m_confirmKind = 1;
        break;
    case BUTTON_OPTIONS:
    case BUTTON_CREDITS:
        if (ScreenState* page = top())
            page->end();
        if (button->m_screenState)
            push(button->m_screenState);
        break;
    case BUTTON_BACK:
        // The start view stays: every frame works on the top of the stack.
        if (m_states.size() > 1) {
            m_states.back()->end();
            m_states.pop_back();
            m_states.back()->start(m_camera);
        }
        break;
    case BUTTON_NONE:
        std::printf("Error should never collide with a none object");
        std::fflush(stdout);
        break;
    default:
        break;
    }
    // onClick runs for every button type, including the none case.
    button->onClick();
}
