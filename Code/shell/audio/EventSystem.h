#pragma once
#include "shell/audio/AudioResult.h"
#include "shell/audio/EventProject.h"

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Our audio event kit over OpenAL Soft and Ogg Vorbis: one event system, one
// event project, events looked up by path, instances with start, stop, state,
// volume, 3D placement and parameters, the "master" category, one listener and
// a per-step update that streams music. Main thread only.
namespace tideaudio {

using irr::core::vector3df;

// What Event::getState answers.
enum EventState { EVENT_STATE_READY = 1, EVENT_STATE_PLAYING = 8 };

class Event;
class EventSystem;
struct Voice;
struct Sample;

class EventParameter {
public:
    // Clamped to the parameter's range.
    Result setValue(float value);
    Result getValue(float* value) const;
    const std::string& name() const;

private:
    friend class Event;
    Event* m_event = nullptr;
    int m_index = 0;
};

class EventCategory {
public:
    Result setVolume(float volume); // 0..1
    Result getVolume(float* volume) const;

private:
    friend class EventSystem;
    EventSystem* m_system = nullptr;
    float m_volume = 1.f;
};

// One instance of an event of the project.
class Event {
public:
    // Starts the instance, or starts it again from the top when it plays.
    Result start();
    // Not immediate: ends over the event's fade-out.
    Result stop(bool immediate = false);
    Result getState(int* state);
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    // Engine coordinates; a null pointer keeps that value.
    Result set3DAttributes(const vector3df* position, const vector3df* velocity,
                           const vector3df* orientation);
    Result getParameter(const char* name, EventParameter** parameter);

    const EventDesc& desc() const { return *m_desc; }
    // The OpenAL sources playing the instance now (tests look at them).
    int voiceCount() const { return int(m_voices.size()); }
    unsigned voiceSource(int index) const;

private:
    friend class EventSystem;
    friend class EventParameter;
    Event(EventSystem* system, const EventDesc* desc);
    float parameterValue(const std::string& name) const;
    float gainOf(int layer) const;
    void applyGains();
    void apply3D(Voice& v);
    void releaseVoices();
    // Advances fades and streams; false once the instance has finished.
    bool step(float dt);

    EventSystem* m_system;
    const EventDesc* m_desc;
    std::vector<float> m_values;
    std::vector<EventParameter> m_parameters;
    std::vector<Sample*> m_samples;
    std::vector<Voice*> m_voices;
    float m_volume = 1.f;
    vector3df m_position, m_velocity, m_orientation;
    bool m_stopping = false;
    float m_fadeLeft = 0.f;
    float m_fadeGain = 1.f;
};

class EventSystem {
public:
    Result init(int maxVoices, unsigned flags = 0, void* extraDriverData = nullptr,
                unsigned eventFlags = 0);
    Result setMediaPath(const char* path);
    // Reads the project below the media path; a malformed one loads nothing.
    Result load(const char* projectFile);
    Result set3DNumListeners(int count);
    Result set3DListenerAttributes(int listener, const vector3df* position, const vector3df* velocity,
                                   const vector3df* forward, const vector3df* up);
    Result getEvent(const char* path, int mode, Event** event);
    Result getCategory(const char* name, EventCategory** category);
    Result update();
    // The steady clock update() measures fades by, in seconds; tests hand in their own.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // Stops everything and frees the system; the shared device stays open.
    Result release();

    // The last load fault as one line ("file:line: what").
    const std::string& lastError() const { return m_lastError; }
    int voiceCapacity() const { return int(m_voices.size()); }
    int voicesInUse() const;
    float masterVolume() const { return m_master.m_volume; }

private:
    friend class Event;
    friend class EventCategory;
    friend Result createEventSystem(EventSystem** system);
    EventSystem();
    ~EventSystem();
    Sample* sample(const std::string& file);
    // True the first time a broken media file is met, so it is reported once.
    bool reportMedia(const std::string& file);
    bool acquireVoices(Event* owner, int count, std::vector<Voice*>& out);
    bool fillStream(Voice& v, unsigned buffer, bool loop);
    void applyAllGains();

    bool m_initialized = false;
    std::string m_mediaPath;
    ProjectDesc m_project;
    bool m_loaded = false;
    std::string m_lastError;
    std::map<std::string, std::vector<std::unique_ptr<Event>>> m_instances;
    std::map<std::string, size_t> m_nextInstance;
    std::vector<std::unique_ptr<Voice>> m_voices;
    std::vector<Event*> m_active;
    std::map<std::string, std::unique_ptr<Sample>> m_samples;
    std::set<std::string> m_reported;
    EventCategory m_master;
    int m_listeners = 1;
    std::uint64_t m_serial = 0;
    std::function<double()> m_clock;
    double m_lastUpdate = 0.0;
    bool m_updatedOnce = false;
    std::vector<std::int16_t> m_scratch;
};

// Creates the event system on the shared OpenAL device; RESULT_NO_DEVICE when
// there is no output, in which case the caller runs silent.
Result createEventSystem(EventSystem** system);

}
