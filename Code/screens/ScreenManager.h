#pragma once
#include <irrlicht.h>

enum eScreenState {
    SCREEN_SPLASH = 0,
    SCREEN_MAIN,
    SCREEN_GAME,
    SCREEN_PAUSE,
    SCREEN_OPENING_VIDEO,
    SCREEN_BLANK,
    SCREEN_CONTROLS,
    SCREEN_YOU_LOSE,
    SCREEN_LOADING,
    SCREEN_CREDITS,
};

// The ten screens and which one is current.
class ScreenManager {
public:
    explicit ScreenManager(irr::gui::IGUIEnvironment* gui);
    virtual ~ScreenManager();
    virtual void update();
    // True while the game screen is current.
    virtual bool isEmpty() const;
    virtual void draw();
    virtual bool isMouseVisible() const;
    virtual void switchScreen(eScreenState screen);

protected:
    ScreenManager() = default; // for stand-ins in tests
    irr::gui::IGUIEnvironment* m_gui = nullptr;
    eScreenState m_current = SCREEN_SPLASH;
};
