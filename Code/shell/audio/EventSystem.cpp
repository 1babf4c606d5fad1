/*
 * Plays the project's events on a fixed pool of OpenAL sources (voices) owned by EventSystem, with
 * decoded samples cached by file name and Event instances pooled per event path. Event::start
 * chooses its media (one selected in-memory sample, or every streamed layer), asks acquireVoices
 * for that many sources, sets gain and 3D placement, then plays them together. update() measures
 * elapsed time with m_clock and steps each event in m_active; step advances fade-outs, refills
 * stream buffers through fillStream and gives voices back once nothing sounds. A voice's gain is a
 * product of descriptor, instance, fade, master-category and curve factors, and it is recomputed
 * whenever one of them changes. init must succeed before start, load, getEvent or update do
 * anything.
 */
#include "shell/audio/EventSystem.h"
#include "shell/audio/AudioDevice.h"
#include "shell/audio/OggStream.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tideaudio {

namespace {
// Each streamed voice rotates this many buffers: while one plays, the others wait in the queue or
// are refilled in step.
const int kStreamBuffers = 3;
// Upper bound on the maxVoices that init accepts.
const int kMaxVoices = 256;
// 1 << 20 is 1048576 bytes; load refuses anything larger before parsing it.
const size_t kMaxProjectBytes = 1 << 20;

// The engine is left-handed, OpenAL right-handed.
void toAL(const vector3df& v, ALfloat out[3])
{
    // Only Z is negated, e.g. engine (1, 2, 3) becomes OpenAL (1, 2, -3).
    out[0] = v.X;
    out[1] = v.Y;
    out[2] = -v.Z;
}

// Used to refuse NaN and infinities before any clamping or OpenAL call sees them.
bool usable(float v) { return std::isfinite(v); }

// Shared tail of the getters: a null out pointer gives RESULT_INVALID_PARAM and nothing is
// written.
Result give(float value, float* out)
{
    if (!out)
        return RESULT_INVALID_PARAM;
    *out = value;
    return RESULT_OK;
}

// Any count other than 2 maps to mono; OggStream::open admits only 1 or 2 channels.
ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }
}

// One fully decoded file, cached by name in m_samples. status keeps the decode or upload result,
// and buffer stays 0 when decoding failed.
struct Sample {
    ALuint buffer = 0;
    Result status = RESULT_OK;
    std::string file;
};

// One OpenAL source of the pool; owner is null while the voice is free. Stream buffers are
// generated on first streamed use, reused by later owners and deleted only by the system
// destructor.
struct Voice {
    ALuint source = 0;
    Event* owner = nullptr;
    std::uint64_t serial = 0; // start order: the smallest is stolen first
    int layer = -1;           // music layer, -1 for an in-memory sound
    std::unique_ptr<OggStream> stream;
    ALuint buffers[kStreamBuffers] = {};
    // Set once the decoder has nothing more to give; buffers already queued may still be sounding.
    bool streamEnded = false;
};

// ---------------------------------------------------------------- parameters and category

Result EventParameter::setValue(float value)
{
    // Refused values change nothing. Otherwise the value is clamped, e.g. range 0..10 and 12
    // stores 10.
    if (!usable(value))
        return RESULT_INVALID_PARAM;
    const ParameterDesc& p = m_event->m_desc->parameters[size_t(m_index)];
    m_event->m_values[size_t(m_index)] = std::min(std::max(value, p.min), p.max);
    // Gain curves read m_values, so every voice of this instance is regained at once.
    m_event->applyGains();
    return RESULT_OK;
}

Result EventParameter::getValue(float* value) const { return give(m_event->m_values[size_t(m_index)], value); }

const std::string& EventParameter::name() const { return m_event->m_desc->parameters[size_t(m_index)].name; }

Result EventCategory::setVolume(float volume)
{
    if (!usable(volume))
        return RESULT_INVALID_PARAM;
    // Clamped to 0..1, e.g. 1.5 stores 1.
    m_volume = std::min(std::max(volume, 0.f), 1.f);
    // Every event multiplies in masterVolume, so all active events are regained; only the master
    // category gets m_system set, in the EventSystem constructor.
    if (m_system)
        m_system->applyAllGains();
    return RESULT_OK;
}

Result EventCategory::getVolume(float* volume) const { return give(m_volume, volume); }

// ---------------------------------------------------------------- events

Event::Event(EventSystem* system, const EventDesc* desc) : m_system(system), m_desc(desc)
{
    m_values.resize(desc->parameters.size());
    // getParameter hands out pointers into m_parameters, so it is sized once here and each entry
    // refers back to its slot by index.
    m_parameters.resize(desc->parameters.size());
    for (size_t i = 0; i < desc->parameters.size(); ++i) {
        const ParameterDesc& p = desc->parameters[i];
        // Starts at 0 clamped into range, e.g. range 2..5 starts at 2 and range -1..1 starts at 0.
        m_values[i] = std::min(std::max(0.f, p.min), p.max);
        m_parameters[i].m_event = this;
        m_parameters[i].m_index = int(i);
    }
    for (const std::string& file : desc->sounds)
        m_samples.push_back(system->sample(file));
    m_orientation = vector3df(0, 0, 1);
}

unsigned Event::voiceSource(int index) const
{
    // An out-of-range index gives 0.
    return index >= 0 && index < int(m_voices.size()) ? m_voices[size_t(index)]->source : 0;
}

float Event::parameterValue(const std::string& name) const
{
    // Linear search by name; a name the event lacks, for example one named by a gain curve, reads
    // as 0.
    for (size_t i = 0; i < m_desc->parameters.size(); ++i)
        if (m_desc->parameters[i].name == name)
            return m_values[i];
    return 0.f;
}

float Event::gainOf(int layer) const
{
    // e.g. descriptor volume 0.8, instance volume 0.5, no fade and master 1 give 0.4 before any
    // curve.
    float g = m_desc->volume * m_volume * m_fadeGain * m_system->masterVolume();
    for (const GainCurve& c : m_desc->gains)
        g *= c.at(parameterValue(c.parameter));
    // A streamed voice also applies its own layer's curves; layer -1 marks an in-memory sound that
    // takes only the event-wide curves.
    if (layer >= 0)
        for (const GainCurve& c : m_desc->layers[size_t(layer)].gains)
            g *= c.at(parameterValue(c.parameter));
    return g;
}

void Event::applyGains()
{
    // Only voices this instance holds; an instance with no voices changes nothing audible.
    for (Voice* v : m_voices)
        alSourcef(v->source, AL_GAIN, gainOf(v->layer));
}

void Event::apply3D(Voice& v)
{
    // 2D events are pinned to the listener: relative, at the origin, with no rolloff, so listener
    // movement and distance leave them unchanged.
    if (!m_desc->is3D) {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.f, 0.f, 0.f);
        alSource3f(v.source, AL_VELOCITY, 0.f, 0.f, 0.f);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.f);
        return;
    }
    ALfloat p[3], vel[3], dir[3];
    toAL(m_position, p);
    toAL(m_velocity, vel);
    toAL(m_orientation, dir);
    // 3D voices sit in world space with the descriptor's distances and rolloff 1.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(v.source, AL_POSITION, p);
    alSourcefv(v.source, AL_VELOCITY, vel);
    alSourcefv(v.source, AL_DIRECTION, dir);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, m_desc->minDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, m_desc->maxDistance);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.f);
}

void Event::releaseVoices()
{
    for (Voice* v : m_voices) {
        // Stopping before setting AL_BUFFER to 0 lets the source drop both an attached sample and
        // a stream queue; the voice keeps its own stream buffers for reuse.
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->stream.reset();
        v->streamEnded = false;
        v->owner = nullptr;
        v->layer = -1;
    }
    m_voices.clear();
    // Clearing m_stopping here also cancels a fade in progress.
    m_stopping = false;
    std::vector<Event*>& active = m_system->m_active;
    // Leaving m_active keeps update from stepping the instance; erase-remove is harmless when it
    // is not listed.
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

Result Event::start()
{
    if (!m_system->m_initialized)
        return RESULT_UNINITIALIZED;
    // Restarting drops the current voices first, so start on a playing instance begins again with
    // freshly acquired ones.
    releaseVoices();
    // Clears a fade left by an earlier stop.
    m_fadeGain = 1.f;

    // Media first: a broken file is reported once and then plays as nothing.
    std::vector<std::unique_ptr<OggStream>> streams;
    std::vector<int> layers;
    Sample* chosen = nullptr;
    Result broken = RESULT_OK;
    std::string brokenFile;
    if (m_desc->streamed()) {
        // A layer that fails to open is skipped, and the last failure is remembered, so the other
        // layers still play.
        for (size_t i = 0; i < m_desc->layers.size(); ++i) {
            std::unique_ptr<OggStream> s(new OggStream);
            const std::string& file = m_desc->layers[i].file;
            Result r = s->open(m_system->m_mediaPath + file);
            if (r != RESULT_OK) {
                broken = r;
                brokenFile = file;
                continue;
            }
            streams.push_back(std::move(s));
            layers.push_back(int(i));
        }
    } else {
        size_t index = 0;
        if (!m_desc->select.empty()) {
            // The selector value is floored and clamped to a sample index, e.g. 2.7 with two
            // sounds floors to 2 and clamps to index 1, and -0.5 gives 0.
            float v = std::floor(parameterValue(m_desc->select));
            index = size_t(std::min(std::max(v, 0.f), float(m_samples.size() - 1)));
        }
        chosen = m_samples[index];
        if (chosen->status != RESULT_OK) {
            broken = chosen->status;
            brokenFile = chosen->file;
        }
    }
    // Only the first start meeting a given broken file returns its error; later starts go on with
    // whatever media did load.
    if (broken != RESULT_OK && m_system->reportMedia(brokenFile))
        return broken;
    // One voice per opened layer, or one for a good sample; zero means nothing to play, which
    // still counts as success.
    int need = m_desc->streamed() ? int(streams.size()) : (chosen->status == RESULT_OK ? 1 : 0);
    if (need == 0)
        return RESULT_OK;

    // When no voices can be had, m_voices stays empty and the instance is not registered as
    // active.
    if (!m_system->acquireVoices(this, need, m_voices))
        return RESULT_NO_VOICE;
    // Registered so update steps it until it finishes.
    m_system->m_active.push_back(this);

    std::vector<ALuint> sources;
    for (size_t i = 0; i < m_voices.size(); ++i) {
        Voice& v = *m_voices[i];
        // Detaches whatever the previous owner left before attaching or queueing.
        alSourcei(v.source, AL_BUFFER, 0);
        if (chosen) {
            v.layer = -1;
            alSourcei(v.source, AL_BUFFER, ALint(chosen->buffer));
            alSourcei(v.source, AL_LOOPING, m_desc->loop ? AL_TRUE : AL_FALSE);
        } else {
            // Voices and opened streams line up by index because acquireVoices returned exactly as
            // many voices as there are streams.
            v.layer = layers[i];
            v.stream = std::move(streams[i]);
            v.streamEnded = false;
            // Looping of streams is done by rewinding in fillStream, so the source itself does not
            // loop.
            alSourcei(v.source, AL_LOOPING, AL_FALSE);
            if (!v.buffers[0])
                alGenBuffers(kStreamBuffers, v.buffers);
            // All three buffers are filled up front; one the stream cannot fill is left unqueued.
            for (ALuint b : v.buffers)
                if (m_system->fillStream(v, b, m_desc->loop))
                    alSourceQueueBuffers(v.source, 1, &b);
        }
        // Pool sources pass between events, so pitch is reset each time.
        alSourcef(v.source, AL_PITCH, 1.f);
        alSourcef(v.source, AL_GAIN, gainOf(v.layer));
        apply3D(v);
        sources.push_back(v.source);
    }
    // Together, so music layers stay in step.
    alSourcePlayv(ALsizei(sources.size()), sources.data());
    // alGetError reports anything raised since it was last cleared, so failures of the calls above
    // surface here.
    return alGetError() == AL_NO_ERROR ? RESULT_OK : RESULT_OUTPUT;
}

Result Event::stop(bool immediate)
{
    if (m_voices.empty())
        return RESULT_OK;
    // Immediate, or an event without fade-out, frees the voices now. Otherwise a fade is armed for
    // step to run, and a second non-immediate stop does not restart its countdown.
    if (immediate || m_desc->fadeOut <= 0.f) {
        releaseVoices();
    } else if (!m_stopping) {
        m_stopping = true;
        m_fadeLeft = m_desc->fadeOut;
    }
    return RESULT_OK;
}

Result Event::getState(int* state)
{
    if (!state)
        return RESULT_INVALID_PARAM;
    // A fading instance counts as playing until step releases it.
    bool playing = m_stopping;
    for (size_t i = 0; i < m_voices.size() && !playing; ++i) {
        const Voice& v = *m_voices[i];
        // A stream with data left counts as playing even if its source has briefly run dry.
        if (v.stream && !v.streamEnded) {
            playing = true;
        } else {
            ALint s = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &s);
            playing = s == AL_PLAYING;
        }
    }
    *state = playing ? EVENT_STATE_PLAYING : EVENT_STATE_READY;
    return RESULT_OK;
}

Result Event::setVolume(float volume)
{
    if (!usable(volume))
        return RESULT_INVALID_PARAM;
    // Clamped to 0..1, like the category volume.
    m_volume = std::min(std::max(volume, 0.f), 1.f);
    applyGains();
    return RESULT_OK;
}

Result Event::getVolume(float* volume) const { return give(m_volume, volume); }

Result Event::set3DAttributes(const vector3df* position, const vector3df* velocity,
                              const vector3df* orientation)
{
    // All vectors are checked before any is stored, so one bad vector leaves every value
    // unchanged.
    for (const vector3df* v : {position, velocity, orientation})
        if (v && !(usable(v->X) && usable(v->Y) && usable(v->Z)))
            return RESULT_INVALID_PARAM;
    if (position)
        m_position = *position;
    if (velocity)
        m_velocity = *velocity;
    if (orientation)
        m_orientation = *orientation;
    // Applied to the sounding voices now; the stored values are also used by the next start.
    for (Voice* v : m_voices)
        apply3D(*v);
    return RESULT_OK;
}

Result Event::getParameter(const char* name, EventParameter** parameter)
{
    if (!name || !parameter)
        return RESULT_INVALID_PARAM;
    for (size_t i = 0; i < m_desc->parameters.size(); ++i) {
        if (m_desc->parameters[i].name == name) {
            *parameter = &m_parameters[i];
            return RESULT_OK;
        }
    }
    *parameter = nullptr;
    return RESULT_PARAMETER_NOT_FOUND;
}

bool Event::step(float dt)
{
    // e.g. fadeOut 2 s and dt 0.5 leave 1.5 s, so the fade factor becomes 0.75; when nothing is
    // left the voices go and the instance finishes.
    if (m_stopping) {
        m_fadeLeft -= dt;
        if (m_fadeLeft <= 0.f) {
            releaseVoices();
            return false;
        }
        m_fadeGain = m_fadeLeft / m_desc->fadeOut;
        applyGains();
    }
    bool any = false;
    for (Voice* v : m_voices) {
        ALint state = AL_STOPPED;
        if (v->stream && !v->streamEnded) {
            ALint processed = 0;
            alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &processed);
            // Each finished buffer is unqueued, refilled and requeued; one the stream can no
            // longer fill drops out of the queue.
            while (processed-- > 0) {
                ALuint b = 0;
                alSourceUnqueueBuffers(v->source, 1, &b);
                if (m_system->fillStream(*v, b, m_desc->loop))
                    alSourceQueueBuffers(v->source, 1, &b);
            }
            alGetSourcei(v->source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                ALint queued = 0;
                alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
                if (queued > 0) {
                    // Ran dry between updates: carry on.
                    alSourcePlay(v->source);
                    state = AL_PLAYING;
                } else {
                    // Not playing with an empty queue: the stream has played out.
                    v->streamEnded = true;
                }
            }
        } else {
            alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        }
        // A stream with data pending keeps the instance alive whatever its source state says.
        any = any || state == AL_PLAYING || (v->stream && !v->streamEnded);
    }
    // Finishes only when no voice sounds; releaseVoices also removes the instance from m_active.
    if (!any)
        releaseVoices();
    return any;
}

// ---------------------------------------------------------------- the system

EventSystem::EventSystem()
    : m_clock([] {
          // Seconds on the steady clock as a double; only differences between calls are used.
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      })
{
    m_master.m_system = this;
}

EventSystem::~EventSystem()
{
    // Events give back their voices before sources and buffers are deleted, and sample buffers go
    // last, after the sources that used them.
    for (auto& entry : m_instances)
        for (auto& e : entry.second)
            e->releaseVoices();
    for (auto& v : m_voices) {
        alDeleteSources(1, &v->source);
        if (v->buffers[0])
            alDeleteBuffers(kStreamBuffers, v->buffers);
    }
    for (auto& s : m_samples)
        if (s.second->buffer)
            alDeleteBuffers(1, &s.second->buffer);
    AudioDevice::release();
}

Result createEventSystem(EventSystem** system)
{
    if (!system)
        return RESULT_INVALID_PARAM;
    *system = nullptr;
    // Without a device no system is made and *system stays null.
    if (!AudioDevice::acquire())
        return RESULT_NO_DEVICE;
    *system = new EventSystem();
    return RESULT_OK;
}

Result EventSystem::release()
{
    // The destructor is private, so this is the way a system is destroyed.
    delete this;
    return RESULT_OK;
}

// The last three arguments are accepted and ignored.
Result EventSystem::init(int maxVoices, unsigned, void*, unsigned)
{
    if (m_initialized)
        return RESULT_INITIALIZED;
    if (maxVoices < 1 || maxVoices > kMaxVoices)
        return RESULT_INVALID_PARAM;
    // Clears any earlier error so each check below sees only its own alGenSources.
    alGetError();
    for (int i = 0; i < maxVoices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // Generation stops at the first failure, so the pool may hold fewer voices than asked;
        // voiceCapacity reports the real count.
        if (alGetError() != AL_NO_ERROR)
            break;
        std::unique_ptr<Voice> v(new Voice);
        v->source = s;
        m_voices.push_back(std::move(v));
    }
    if (m_voices.empty())
        return RESULT_OUTPUT;
    // A quarter second of 48 kHz stereo: 48000 / 4 = 12000 frames × 2 channels = 24000 samples.
    // fillStream caps its reads to this, so higher rates get shorter chunks.
    m_scratch.resize(48000 / 4 * 2);
    m_initialized = true;
    return RESULT_OK;
}

Result EventSystem::setMediaPath(const char* path)
{
    if (!path)
        return RESULT_INVALID_PARAM;
    m_mediaPath = path;
    // e.g. "media" becomes "media/"; an empty path stays empty, so files are opened by their bare
    // names.
    if (!m_mediaPath.empty() && m_mediaPath.back() != '/')
        m_mediaPath += '/';
    return RESULT_OK;
}

Result EventSystem::load(const char* projectFile)
{
    if (!m_initialized)
        return RESULT_UNINITIALIZED;
    // Only one project per system: a second load is refused.
    if (!projectFile || m_loaded)
        return RESULT_INVALID_PARAM;
    std::ifstream in(m_mediaPath + projectFile, std::ios::binary);
    if (!in) {
        m_lastError = m_mediaPath + projectFile;
        return RESULT_FILE_NOT_FOUND;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The whole file is read before its size is checked.
    if (text.str().size() > kMaxProjectBytes) {
        m_lastError = std::string(projectFile) + ": larger than an event project can be";
        return RESULT_PROJECT_BAD;
    }
    ProjectDesc project;
    // Parsed into a local so a failed parse leaves m_project as it was; the parser writes its
    // one-line message straight into m_lastError.
    if (!parseProject(text.str(), projectFile, project, m_lastError))
        return RESULT_PROJECT_BAD;
    m_project = std::move(project);
    m_loaded = true;
    return RESULT_OK;
}

Result EventSystem::set3DNumListeners(int count)
{
    if (count != 1)
        return RESULT_INVALID_PARAM; // one listener is all OpenAL has
    m_listeners = count;
    return RESULT_OK;
}

Result EventSystem::set3DListenerAttributes(int listener, const vector3df* position,
                                            const vector3df* velocity, const vector3df* forward,
                                            const vector3df* up)
{
    if (!m_initialized)
        return RESULT_UNINITIALIZED;
    // With one listener, only index 0 passes.
    if (listener < 0 || listener >= m_listeners)
        return RESULT_INVALID_PARAM;
    for (const vector3df* v : {position, velocity, forward, up})
        if (v && !(usable(v->X) && usable(v->Y) && usable(v->Z)))
            return RESULT_INVALID_PARAM;
    ALfloat a[3];
    if (position) {
        toAL(*position, a);
        alListenerfv(AL_POSITION, a);
    }
    if (velocity) {
        toAL(*velocity, a);
        alListenerfv(AL_VELOCITY, a);
    }
    if (forward || up) {
        // A zero or unusable pair falls back to looking along +z with y up,
        // which OpenAL needs to place sounds at all.
        vector3df f = forward ? *forward : vector3df(0, 0, 1);
        vector3df u = up ? *up : vector3df(0, 1, 0);
        // Up is replaced when near zero, forward when near zero or parallel to up, and up again if
        // it is still parallel. e.g. forward omitted and up (0, 0, 2): forward +z is parallel,
        // stays +z, so up becomes +y.
        if (u.getLengthSQ() < 1e-12f)
            u = vector3df(0, 1, 0);
        if (f.getLengthSQ() < 1e-12f || f.crossProduct(u).getLengthSQ() < 1e-12f)
            f = vector3df(0, 0, 1);
        if (f.crossProduct(u).getLengthSQ() < 1e-12f)
            u = vector3df(0, 1, 0);
        // OpenAL takes forward then up as six floats, each with Z negated.
        ALfloat o[6];
        toAL(f, o);
        toAL(u, o + 3);
        alListenerfv(AL_ORIENTATION, o);
    }
    return RESULT_OK;
}

Result EventSystem::getEvent(const char* path, int, Event** event)
{
    if (!event)
        return RESULT_INVALID_PARAM;
    *event = nullptr;
    if (!m_initialized)
        return RESULT_UNINITIALIZED;
    if (!path)
        return RESULT_INVALID_PARAM;
    const EventDesc* desc = nullptr;
    // If two events share a path, the last one wins.
    for (const EventDesc& d : m_project.events)
        if (d.path == path)
            desc = &d;
    if (!desc)
        return RESULT_EVENT_NOT_FOUND;
    // Instances are handed out in turn, so the number per event stays bounded.
    std::vector<std::unique_ptr<Event>>& pool = m_instances[desc->path];
    size_t& next = m_nextInstance[desc->path];
    // The first `instances` lookups create new instances, then lookups cycle through them: with
    // instances 2, calls give A, B, A, B, and the one handed out may still be playing.
    if (pool.size() < size_t(desc->instances)) {
        pool.emplace_back(new Event(this, desc));
        *event = pool.back().get();
    } else {
        *event = pool[next % pool.size()].get();
        next = (next + 1) % pool.size();
    }
    return RESULT_OK;
}

Result EventSystem::getCategory(const char* name, EventCategory** category)
{
    if (!category)
        return RESULT_INVALID_PARAM;
    *category = nullptr;
    // "master" is the only category.
    if (!name || std::string(name) != "master")
        return RESULT_CATEGORY_NOT_FOUND;
    *category = &m_master;
    return RESULT_OK;
}

Result EventSystem::update()
{
    if (!m_initialized)
        return RESULT_UNINITIALIZED;
    double now = m_clock();
    // The first update has dt 0; later ones measure clock time, clamped to 0..0.25 s so a stall or
    // a clock going back cannot skip or reverse a fade.
    float dt = m_updatedOnce ? float(now - m_lastUpdate) : 0.f;
    m_lastUpdate = now;
    m_updatedOnce = true;
    dt = std::min(std::max(dt, 0.f), 0.25f);
    // Events leave the list as they finish: walk a copy.
    std::vector<Event*> active = m_active;
    for (Event* e : active)
        e->step(dt);
    return RESULT_OK;
}

int EventSystem::voicesInUse() const
{
    int n = 0;
    for (const auto& v : m_voices)
        n += v->owner ? 1 : 0;
    return n;
}

Sample* EventSystem::sample(const std::string& file)
{
    // A new name creates an empty slot. The Sample stays cached even when decoding fails, so a
    // broken file is decoded only once.
    std::unique_ptr<Sample>& s = m_samples[file];
    if (s)
        return s.get();
    s.reset(new Sample);
    s->file = file;
    std::vector<std::int16_t> pcm;
    int channels = 0, rate = 0;
    s->status = decodeFile(m_mediaPath + file, pcm, channels, rate);
    if (s->status == RESULT_OK) {
        alGetError();
        alGenBuffers(1, &s->buffer);
        // Size in bytes is the sample count × 2 for 16-bit data.
        alBufferData(s->buffer, formatOf(channels), pcm.data(), ALsizei(pcm.size() * 2), rate);
        if (alGetError() != AL_NO_ERROR)
            s->status = RESULT_OUTPUT;
    }
    return s.get();
}

// insert's second member is true only when the name was not there yet.
bool EventSystem::reportMedia(const std::string& file) { return m_reported.insert(file).second; }

bool EventSystem::acquireVoices(Event* owner, int count, std::vector<Voice*>& out)
{
    // A request larger than the whole pool can never be met.
    if (count > int(m_voices.size()))
        return false;
    auto freeCount = [&]() {
        int n = 0;
        for (const auto& v : m_voices)
            n += v->owner ? 0 : 1;
        return n;
    };
    // Steal the oldest voices; music is never stolen.
    while (freeCount() < count) {
        Voice* oldest = nullptr;
        // Only voices of other owners playing in-memory sounds are candidates; each steal releases
        // every voice of the owner with the smallest serial.
        for (const auto& v : m_voices)
            if (v->owner && v->owner != owner && !v->owner->m_desc->streamed() &&
                (!oldest || v->serial < oldest->serial))
                oldest = v.get();
        // Nothing left to steal: out is untouched, though events stolen from so far have already
        // stopped.
        if (!oldest)
            return false;
        oldest->owner->releaseVoices();
    }
    for (const auto& v : m_voices) {
        if (int(out.size()) == count)
            break;
        if (!v->owner) {
            v->owner = owner;
            // Serials grow with every voice handed out, so comparing them gives start order.
            v->serial = ++m_serial;
            out.push_back(v.get());
        }
    }
    return true;
}

bool EventSystem::fillStream(Voice& v, unsigned buffer, bool loop)
{
    if (!v.stream || v.streamEnded)
        return false;
    int channels = v.stream->channels();
    // A quarter second per buffer, capped by the scratch space: 44100 Hz stereo reads min(11025,
    // 12000) = 11025 frames, 96000 Hz stereo reads min(24000, 12000) = 12000.
    long frames = std::min<long>(v.stream->rate() / 4, long(m_scratch.size()) / channels);
    long got = v.stream->read(m_scratch.data(), frames);
    // A looping stream that reaches its end rewinds and reads again from the top into the same
    // buffer.
    if (got == 0 && loop && v.stream->rewind())
        got = v.stream->read(m_scratch.data(), frames);
    // A decoding fault (-1), or the end of a stream that does not loop, ends the stream.
    if (got <= 0) {
        // The queued rest still plays out; then the voice is done.
        v.streamEnded = true;
        return false;
    }
    // Bytes are frames × channels × 2.
    alBufferData(buffer, formatOf(channels), m_scratch.data(), ALsizei(got * channels * 2),
                 v.stream->rate());
    return true;
}

void EventSystem::applyAllGains()
{
    // Only active events hold voices, so only they need new gains.
    for (Event* e : m_active)
        e->applyGains();
}

}
