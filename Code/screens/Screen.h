#pragma once
#include <irrlicht.h>

class Screen_Button;
class ScreenInfo;

enum eTransitionType { TRANSITION_IN = 0, TRANSITION_OUT = 1, TRANSITION_NONE = 2 };

// The skeleton of every 2D screen: a fade in and out driving one alpha, a
// background over the 4:3 layout band, a Yes/No dialog the screen can raise over
// itself, whether the cursor shows, and the 3D menu controller's slot. The plain
// class is itself the blank screen.
class Screen {
public:
    Screen();
    virtual ~Screen();

    virtual void init();
    virtual void unload();
    virtual void update();
    virtual void draw();
    virtual void drawConfirmation();
    // True when nothing was acted on.
    virtual bool handleInput();
    virtual void handleConfirmationInput();
    virtual void setScreenInfo(ScreenInfo* info);
    // One fade step at most per call, however long the elapsed time.
    virtual void doTransition(eTransitionType type, float seconds);
    virtual void transitionDone(eTransitionType type);
    virtual void initTransition(eTransitionType type);
    // The fade starts at its end value; the next step finishes it.
    virtual void initNoTransition(eTransitionType type);
    virtual void doConfirmation();

    irr::video::ITexture* m_background = nullptr;
    ScreenInfo* m_screenInfo = nullptr;
    int m_transitionState = TRANSITION_NONE;
    int m_alpha = 255;
    int m_alphaStep = 5;
    float m_stepTimer = 0.01f;
    irr::video::ITexture* m_confirmPicture = nullptr;
    Screen_Button* m_yesButton = nullptr;
    Screen_Button* m_noButton = nullptr;
    bool m_showConfirmation = false;
    int m_confirmId = -1;
    bool m_mouseVisible = true;

    // Where a background of the given size is drawn on the current window, and
    // the black bars beside it (empty when the picture covers the window).
    struct BackgroundPlace {
        irr::core::recti picture, leftBar, rightBar;
        bool bars = false;
    };
    static BackgroundPlace placeBackground(const irr::core::dimension2du& size);
    // Where a dialog picture authored for a 768-high screen goes.
    static irr::core::recti placeDialog(const irr::core::dimension2du& size);
};
