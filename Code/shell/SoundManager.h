#pragma once
#include <irrlicht.h>

namespace tideaudio {
class EventSystem;
class Event;
class EventParameter;
}

// The preloaded sound events; 1 to 9 stay empty.
enum eSound {
    SOUND_MUSIC = 0,
    SOUND_WALK = 10,
    SOUND_FOOTDROP = 11,
    SOUND_GRAB = 12,
    SOUND_RELEASE = 13,
    SOUND_INTO_HANDS = 14,
    SOUND_OUT_OF_HANDS = 15,
    SOUND_STATIC_OBJECT = 16,
    SOUND_PAPER_MENU = 17,
    SOUND_HOVER = 18,
    SOUND_SHORT_CLICK = 19,
    SOUND_INK_SPLAT = 20,
    SOUND_BANANA_SLIP = 21,
    SOUND_COUNT = 22
};

// The game's only door to the audio event kit: the effect events, the music
// with its parameters and fades, the listener, and per-event operations for
// the level objects that own events of their own. When the kit cannot start
// (no output device, no project) sound is off for the run and every call
// returns at once.
class SoundManager {
public:
    tideaudio::EventSystem* m_eventSystem = nullptr;
    tideaudio::Event* m_events[SOUND_COUNT] = {};
    tideaudio::EventParameter* m_challengesParameter = nullptr;
    tideaudio::EventParameter* m_suspicionParameter = nullptr;
    tideaudio::EventParameter* m_levelAreaParameter = nullptr;
    float m_fadeTime = 0.f;
    float m_fadeDuration = 1.f;
    float m_musicLevel = 1.f;
    float m_sfxVolume = 1.f;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_disabled = false;
    // Sound was switched off by the game itself, not lost to a missing project or device.
    bool m_switchedOff = false;

    explicit SoundManager(bool disableSound);
    virtual ~SoundManager();

    // Game starts the music by number; level code passes an eSound.
    virtual void playEvent(int id);
    bool playEvent(eSound id);
    bool playEvent(tideaudio::Event* event);
    tideaudio::Event* initNewEvent(const char* path);
    void setParameter(tideaudio::Event* event, const char* name, float value);
    void setVolume(tideaudio::Event* event, float volume);
    bool setEvent3D(tideaudio::Event* event, const irr::core::vector3df* position,
                    const irr::core::vector3df* velocity, const irr::core::vector3df* orientation);
    void setMusicParameter(float suspicion);
    void setLevelAreaParameter(float area);
    void fadeMusicIn(float seconds);
    void fadeMusicOut(float seconds);
    // Without a project or device the volume is still kept: video sound follows it.
    virtual void setSFXVolume(float volume);
    float getSFXVolume();
    virtual void update();

    void setBackgroundMusic(const char* path);
    void initializeSystem();
    void initializeSounds();

protected:
    SoundManager() = default; // for stand-ins in tests
    bool startSlot(int id);
    void placeListener();
    void stepFade(bool fadingIn);
};
