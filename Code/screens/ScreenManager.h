#pragma once
#include <irrlicht.h>

class Screen;
class ScreenInfo;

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
    SCREEN_COUNT
};

// The ten screens, one of them current. The current screen decides what is drawn
// over the scene and whether the game world runs (only on the game screen). A
// screen just left stays outgoing, updated and drawn, until its fade-out ends.
class ScreenManager {
public:
    explicit ScreenManager(irr::gui::IGUIEnvironment* gui);
    virtual ~ScreenManager();
    // The current screen, then the outgoing one, then the lose check.
    virtual void update();
    // True while the game screen is current.
    virtual bool isEmpty() const;
    // The outgoing screen first, the current one over it.
    virtual void draw();
    virtual bool isMouseVisible() const;
    // Leaves the current screen (it starts fading out) and opens another. A switch
    // asked for while a screen updates takes effect when that update returns.
    virtual void switchScreen(eScreenState screen);
    void setScreenInfo(ScreenInfo* info);

    // A finished fade-out: the screen is no longer outgoing.
    void forgetOutgoing(Screen* screen);
    Screen* current() const;
    Screen* screen(eScreenState state) const;
    // The game screen's ink blots, all gone at once (a room started again).
    void clearInk();

    eScreenState m_currentState = SCREEN_SPLASH;
    irr::gui::IGUIEnvironment* m_gui = nullptr;
    Screen* m_screens[SCREEN_COUNT] = {};
    Screen* m_outgoingScreen = nullptr;

protected:
    ScreenManager() = default; // for stand-ins in tests
    // The level is lost: the level fades out and ends on the failure screen.
    void startLoseSequence();
    void runPendingSwitch();

    // Set while a screen's update runs; switches asked for meanwhile wait here.
    bool m_updating = false;
    bool m_switchPending = false;
    eScreenState m_pendingState = SCREEN_SPLASH;
};
