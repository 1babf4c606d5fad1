/*
 * Wraps the tideaudio event system. The constructor creates and initialises the system, loads the
 * project, looks up the effect events and starts the music. If creating the system, initialising
 * it or loading the project fails, the manager becomes disabled, and from then on every call that
 * needs the system returns early. Events sit in m_events, indexed by eSound, with the music in the
 * SOUND_MUSIC slot; the music's three parameters are cached when it starts. update runs once per
 * frame: it moves the listener, drives the music parameter and the fades, then lets the system
 * run. Each failed call is logged as one line.
 */
#include "shell/SoundManager.h"
#include "shell/Game.h"
#include "shell/audio/EventSystem.h"
#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace irr;
using tideaudio::Result;

namespace {

const char* const kMusicPath = "Tidesound/levels/livingroom/Music";

// Indexed by eSound. The slots before SOUND_WALK have no path here, and initializeSounds starts at
// SOUND_WALK, so it never looks them up.
const char* const kEffectPaths[SOUND_COUNT] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Tidesound/tidelin/walk",
    "Tidesound/tidelin/footdrop",
    "Tidesound/tidelin/grab",
    "Tidesound/tidelin/release",
    "Tidesound/UI/intohands",
    "Tidesound/UI/outofhands",
    "Tidesound/UI/staticobject",
    "Tidesound/menu/papermenu",
    "Tidesound/menu/hover",
    "Tidesound/menu/shortclick",
    "Tidesound/UI/inksplat",
    "Tidesound/levels/basement/bananaslip",
};

// The kit's result of the last call whose failure is logged.
Result result = tideaudio::RESULT_OK;

void logLine(const std::string& line)
{
    // Logs through the engine when a device exists, else to stderr, so failures during start-up
    // before the device still show.
    if (IrrlichtDevice* device = game.getDevice())
        device->getLogger()->log(line.c_str(), ELL_INFORMATION);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void errorCheck(Result r)
{
    if (r != tideaudio::RESULT_OK)
        logLine(std::string("FMOD ERROR: ") + tideaudio::resultText(r));
}

void errorCheck(Result r, const char* name)
{
    if (r != tideaudio::RESULT_OK)
        logLine(std::string("FMOD ERROR: ") + tideaudio::resultText(r) + ": " + (name ? name : ""));
}
}

// m_switchedOff records only that sound was turned off on request. m_disabled also becomes true
// when the system fails to start, and getSFXVolume depends on that difference.
SoundManager::SoundManager(bool disableSound) : m_disabled(disableSound), m_switchedOff(disableSound)
{
    initializeSystem();
    initializeSounds();
    setBackgroundMusic(kMusicPath);
}

SoundManager::~SoundManager()
{
    if (!m_disabled && m_eventSystem)
        m_eventSystem->release();
}

void SoundManager::initializeSystem()
{
    if (m_disabled)
        return;
    result = tideaudio::createEventSystem(&m_eventSystem);
    errorCheck(result);
    // On failure the system pointer is cleared and the manager disabled, so later calls return
    // early and the destructor skips release.
    if (result != tideaudio::RESULT_OK) {
        m_eventSystem = nullptr;
        m_disabled = true;
        return;
    }
    result = m_eventSystem->init(64, 0, nullptr, 0);
    errorCheck(result);
    if (result != tideaudio::RESULT_OK) {
        m_eventSystem->release();
        m_eventSystem = nullptr;
        m_disabled = true;
        return;
    }
    // A failed media path is only logged; whether sound runs is decided by loading the project.
    result = m_eventSystem->setMediaPath("Content/Audio/");
    errorCheck(result);
    result = m_eventSystem->load("Tidesound.fev");
    if (result != tideaudio::RESULT_OK) {
        // Without the project there is nothing to play: one line, then silence.
        errorCheck(result, m_eventSystem->lastError().c_str());
        m_eventSystem->release();
        m_eventSystem = nullptr;
        m_disabled = true;
        return;
    }
    result = m_eventSystem->set3DNumListeners(1);
    errorCheck(result);
    core::vector3df zero(0, 0, 0);
    result = m_eventSystem->set3DListenerAttributes(0, &zero, &zero, &zero, &zero);
    errorCheck(result);
    // Runs only after a successful start; every path that reads m_events returns early while
    // disabled.
    std::fill(std::begin(m_events), std::end(m_events), nullptr);
}

void SoundManager::initializeSounds()
{
    if (m_disabled)
        return;
    // A failed lookup is logged and the loop goes on to the next sound.
    for (int id = SOUND_WALK; id < SOUND_COUNT; ++id) {
        result = m_eventSystem->getEvent(kEffectPaths[id], 0, &m_events[id]);
        errorCheck(result);
    }
}

void SoundManager::setBackgroundMusic(const char* path)
{
    if (m_disabled)
        return;
    // The old music is stopped before the slot is overwritten, so switching tracks never leaves
    // the previous event playing unreferenced.
    if (m_events[SOUND_MUSIC])
        m_events[SOUND_MUSIC]->stop(false);
    result = m_eventSystem->getEvent(path, 0, &m_events[SOUND_MUSIC]);
    errorCheck(result);
    tideaudio::Event* music = m_events[SOUND_MUSIC];
    if (!music)
        return;
    // Each named music parameter is fetched into its cached member and reset to 0 when found.
    // setMusicParameter, setLevelAreaParameter and update skip a member that is null.
    struct {
        const char* name;
        tideaudio::EventParameter** member;
    } params[] = {{"Suspicion", &m_suspicionParameter},
                  {"Challenges completed", &m_challengesParameter},
                  {"level area", &m_levelAreaParameter}};
    for (auto& p : params) {
        music->getParameter(p.name, p.member);
        if (*p.member) {
            result = (*p.member)->setValue(0.f);
            errorCheck(result);
        }
    }
    music->start();
}

bool SoundManager::startSlot(int id)
{
    if (m_disabled)
        return false;
    // An id outside 0..SOUND_COUNT-1 becomes a null event; playEvent logs that as an invalid
    // handle and returns false.
    tideaudio::Event* event = id >= 0 && id < SOUND_COUNT ? m_events[id] : nullptr;
    return playEvent(event);
}

void SoundManager::playEvent(int id) { startSlot(id); }

bool SoundManager::playEvent(eSound id) { return startSlot(int(id)); }

bool SoundManager::playEvent(tideaudio::Event* event)
{
    if (m_disabled)
        return false;
    result = event ? event->start() : tideaudio::RESULT_INVALID_HANDLE;
    errorCheck(result);
    return result == tideaudio::RESULT_OK;
}

tideaudio::Event* SoundManager::initNewEvent(const char* path)
{
    if (m_disabled)
        return nullptr;
    tideaudio::Event* event = nullptr;
    result = m_eventSystem->getEvent(path, 0, &event);
    errorCheck(result, path);
    // Returns null on any failure, and the log line names the path that failed.
    return result == tideaudio::RESULT_OK ? event : nullptr;
}

void SoundManager::setParameter(tideaudio::Event* event, const char* name, float value)
{
    if (m_disabled || !event)
        return;
    tideaudio::EventParameter* parameter = nullptr;
    // The pointer starts null, so an event lacking the parameter leaves it null and the early
    // return below applies.
    event->getParameter(name, &parameter);
    // An event without that parameter has nothing to set.
    if (!parameter)
        return;
    result = parameter->setValue(value);
    errorCheck(result);
}

void SoundManager::setVolume(tideaudio::Event* event, float volume)
{
    if (m_disabled)
        return;
    result = event ? event->setVolume(volume) : tideaudio::RESULT_INVALID_HANDLE;
    errorCheck(result);
}

bool SoundManager::setEvent3D(tideaudio::Event* event, const core::vector3df* position,
                              const core::vector3df* velocity, const core::vector3df* orientation)
{
    if (m_disabled)
        return false;
    result = event ? event->set3DAttributes(position, velocity, orientation)
                   : tideaudio::RESULT_INVALID_HANDLE;
    errorCheck(result);
    return result == tideaudio::RESULT_OK;
}

void SoundManager::setMusicParameter(float suspicion)
{
    if (m_disabled || !m_suspicionParameter)
        return;
    result = m_suspicionParameter->setValue(suspicion);
    errorCheck(result);
}

void SoundManager::setLevelAreaParameter(float area)
{
    if (m_disabled || !m_levelAreaParameter)
        return;
    result = m_levelAreaParameter->setValue(area);
    errorCheck(result);
}

void SoundManager::fadeMusicIn(float seconds)
{
    // A fade starts only when the music is below 0.9. It restarts from time 0 and cancels a
    // running fade-out. Because stepFade sets the level from elapsed time alone, a fade-in started
    // at level 0.5 begins again near 0.
    if (m_musicLevel < 0.9f) {
        m_fadingOut = false;
        m_fadingIn = true;
        m_fadeTime = 0.f;
        m_fadeDuration = seconds;
    }
}

void SoundManager::fadeMusicOut(float seconds)
{
    // Mirrors fadeMusicIn: it needs a level above 0.1, and a fade-out started at 0.5 begins again
    // near 1.
    if (m_musicLevel > 0.1f) {
        m_fadingIn = false;
        m_fadingOut = true;
        m_fadeTime = 0.f;
        m_fadeDuration = seconds;
    }
}

void SoundManager::setSFXVolume(float volume)
{
    // Stored even while disabled, so getSFXVolume can report it; stepFade also scales the music by
    // it.
    m_sfxVolume = volume;
    if (m_disabled)
        return;
    tideaudio::EventCategory* master = nullptr;
    m_eventSystem->getCategory("master", &master);
    if (master)
        master->setVolume(volume);
}

float SoundManager::getSFXVolume()
{
    // Disabled: 0 when sound was switched off on request; after a failed start, the last volume
    // set.
    if (m_disabled)
        return m_switchedOff ? 0.f : m_sfxVolume;
    tideaudio::EventCategory* master = nullptr;
    m_eventSystem->getCategory("master", &master);
    float volume = 0.f;
    if (master)
        master->getVolume(&volume);
    return volume;
}

void SoundManager::placeListener()
{
    ITideBodyNode* player = game.m_player;
    if (!player)
        return; // menus: the listener stays where it was
    core::vector3df body = player->getPosition();
    // No camera yet: listen from the body itself.
    core::vector3df position = game.m_cameraManager ? (game.m_cameraManager->getPosition() + body) * 0.5f : body;
    // The listener gets no velocity and a zero up vector; only its facing follows the player.
    core::vector3df velocity(0, 0, 0), forward = player->getForward(), up(0, 0, 0);
    result = m_eventSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
    errorCheck(result);
}

void SoundManager::stepFade(bool fadingIn)
{
    bool& running = fadingIn ? m_fadingIn : m_fadingOut;
    // Adds the frame time while the elapsed time is below the duration. The step after it reaches
    // the duration clears the running flag and clamps the time, so the final level set is exactly
    // 1 for a fade-in or 0 for a fade-out.
    if (m_fadeTime < m_fadeDuration) {
        m_fadeTime += game.getDeltaTime();
    } else {
        running = false;
        m_fadeTime = m_fadeDuration;
    }
    // A fade of no length (or a broken one) ends at once instead of leaving
    // the level undefined, which would block every later fade.
    float t = m_fadeDuration > 0.f ? m_fadeTime / m_fadeDuration : 1.f;
    // The music's volume is the fade level times the effects volume: level 0.5 with volume 0.8
    // gives 0.4.
    m_musicLevel = fadingIn ? t : 1.f - t;
    if (m_events[SOUND_MUSIC])
        m_events[SOUND_MUSIC]->setVolume(m_musicLevel * m_sfxVolume);
}

void SoundManager::update()
{
    if (m_disabled)
        return;
    placeListener();
    if (m_challengesParameter) {
        // Total run time in minutes, capped at 3.9: after 90 s it is 1.5, and from about 3 min 54
        // s on it stays 3.9.
        result = m_challengesParameter->setValue(std::min(game.getTotalTime() / 60.f, 3.9f));
        errorCheck(result);
    }
    // Starting either fade clears the other's flag, so at most one of these two steps runs.
    if (m_fadingIn)
        stepFade(true);
    if (m_fadingOut)
        stepFade(false);
    // The system update comes last, after this frame's listener, parameter and volume changes have
    // been made.
    m_eventSystem->update();
}
