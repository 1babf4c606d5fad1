// The trigger's own pop-up card: a picture that slides up from the bottom edge,
// rests, and slides down again when its time runs out.
#include "triggers/TriggerObject.h"

#include "levels/LevelManager.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/engine/CGUITTFont.h"
#include "shell/engine/GuardedFont.h"
#include "triggers/TriggerInfo.h"

using namespace irr;

namespace {
const char* const PopupFont = "Content/Font/tidelin16.xml";

gui::IGUIEnvironment* guiEnvironment()
{
    IrrlichtDevice* device = game.getDevice();
    return device ? device->getGUIEnvironment() : nullptr;
}

// The seconds of a card's life this step: none while something is drawn over the
// room (the controls or loading page fading out over the first steps of play,
// the notebook sliding away, the wipe and the cut scene between rooms). Both
// fades go by steps, not seconds: on a machine drawing a few frames a second a
// room's opening card ran out under them unseen.
f32 popupStep()
{
    if (game.m_screenManager && game.m_screenManager->m_outgoingScreen)
        return 0.f;
    if (const LevelManager* levels = game.m_levelManager)
        if (levels->m_fadingIn || levels->m_fadingOut || levels->m_showingTransitionContent)
            return 0.f;
    return game.getDeltaTime();
}

void dropElement(gui::IGUIImage*& image)
{
    if (!image)
        return;
    image->setEnabled(false);
    image->setVisible(false);
    image->remove();
    image = nullptr;
}
}

void TriggerObject::addPopup()
{
    m_popupShown = true;
    gui::IGUIEnvironment* gui = guiEnvironment();
    gui::IGUIFont* font = gui ? guardedfont::getFont(gui, PopupFont, game.getDevice()->getLogger()) : nullptr;
    if (!m_popupTexture) {
        if (game.getDevice())
            game.getDevice()->getLogger()->log((core::stringc("Could not open popup file: ") + m_popupScreen).c_str(),
                                               ELL_ERROR);
        return;
    }
    if (!gui)
        return;
    // A second showing replaces the picture rather than leaving the first one behind.
    dropElement(m_popupImage);
    dropElement(m_popupContainer);

    const u32 W = u32(game.m_screenWidth), H = u32(game.m_screenHeight);
    const core::dimension2du size = m_popupTexture->getOriginalSize();
    m_popupWidth = s32(H * size.Width / 768u);
    m_popupHeight = s32(H * size.Height / 768u);
    const s32 w = m_popupWidth, h = m_popupHeight;

    // An image element without a picture fills with the skin's dark-shadow colour:
    // made transparent, the strip only carries and clips the picture.
    m_popupContainer = gui->addImage(core::recti(0, s32(H) - h, s32(W), s32(H)), 0, -1, 0);
    if (gui->getSkin())
        gui->getSkin()->setColor(gui::EGDC_3D_DARK_SHADOW, video::SColor(0));
    m_popupImage = gui->addImage(core::recti(w, 0, w + w, h), m_popupContainer, 0, 0);
    m_popupImage->setImage(m_popupTexture);
    m_popupImage->setUseAlphaChannel(true);
    m_popupImage->setScaleImage(true);
    const core::dimension2du exact(u32(core::max_(w, 1)), u32(core::max_(h, 1)));
    m_popupImage->setMinSize(exact);
    m_popupImage->setMaxSize(exact);

    // The message goes on the card as text the GUI draws every frame: a logic
    // step has no frame to draw into.
    const PopupScreenInfo* info = m_eventInfo && m_eventInfo->m_kind == TRIGGER_END_POPUP_SCREEN
                                      ? static_cast<const PopupScreenInfo*>(m_eventInfo)
                                      : nullptr;
    if (info && !info->m_message.empty()) {
        const core::stringw text(info->m_message.c_str());
        // Below the card's title, right of its picture.
        const s32 margin = h / 12 + 4;
        const core::recti area(w / 4, h * 9 / 20, core::max_(w - margin, w / 4 + 1), core::max_(h - margin, h * 9 / 20 + 1));
        gui::IGUIStaticText* label = gui->addStaticText(text.c_str(), area, false, true, m_popupImage, -1, false);
        label->setOverrideColor(video::SColor(255, 0, 0, 0));
        // The card's own TrueType font; the bitmap font when it could not be read.
        if (info->m_font)
            label->setOverrideFont(info->m_font);
        else if (font)
            label->setOverrideFont(font);
    }
}

void TriggerObject::removePopup()
{
    dropElement(m_popupImage);
    dropElement(m_popupContainer);
    m_popupShown = false;
}

void TriggerObject::CheckPopupCounter()
{
    if (!m_popupShown)
        return;
    if (m_popupImage && m_popupContainer) {
        const f32 t = m_popupElapsed, T = m_popupTimer;
        f32 a = core::min_(t, 1.f);
        if (t >= T - 1.f && !(t > T))
            a = T - t;
        const f32 s = 3.f * a * a - 2.f * a * a * a;
        const s32 W = game.m_screenWidth, H = game.m_screenHeight;
        const s32 w = m_popupWidth, h = m_popupHeight;
        const s32 x = s32(f32(W - w) * 0.5f);
        const s32 y = s32(f32(H) - f32(h) * s) + 8;
        const core::recti strip = m_popupContainer->getRelativePosition();
        m_popupContainer->setRelativePosition(core::recti(0, y, strip.getWidth(), y + strip.getHeight()));
        const core::recti pic = m_popupImage->getRelativePosition();
        m_popupImage->setRelativePosition(core::recti(x, -8, x + pic.getWidth(), -8 + pic.getHeight()));
    }
    m_popupElapsed += popupStep();
    if (m_popupTimer < 0.f)
        return;
    if (m_popupElapsed >= m_popupTimer) {
        removePopup();
        m_eventKind = TRIGGER_END_REMOVE_POPUP;
    }
}

void TriggerObject::dismissByEsc()
{
    m_eventKind = TRIGGER_END_NOTHING;
    m_popupShown = true;
    m_popupTimer = 2.f;
    m_popupElapsed = 1.f;
    if (m_escPopUpTriggerObj) {
        m_escPopUpTriggerObj->m_eventKind = TRIGGER_END_NOTHING;
        m_escPopUpTriggerObj->m_popupShown = true;
        m_escPopUpTriggerObj->m_popupTimer = 1.f;
        m_escPopUpTriggerObj->m_popupElapsed = 0.f;
    }
}

void TriggerObject::dismissByModeSwitch()
{
    m_eventKind = TRIGGER_END_NOTHING;
    m_popupShown = true;
    m_popupTimer = 2.f;
    m_popupElapsed = 1.f;
}
