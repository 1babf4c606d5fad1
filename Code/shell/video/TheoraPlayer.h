#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Our video kit: Ogg Theora clips with Vorbis sound, decoded on the main thread
// inside TheoraVideoManager::update under a time budget.

// Where a clip's bytes come from. Reads never go past size().
class TheoraDataSource {
public:
    virtual ~TheoraDataSource() = default;
    // Bytes actually read (0 at the end or on an error).
    virtual int read(void* output, int nBytes) = 0;
    virtual void seek(uint64_t byteIndex) = 0;
    virtual uint64_t size() = 0;
    virtual uint64_t tell() = 0;
    // A name for the log.
    virtual std::string repr() = 0;
};

// The whole file in memory; an unreadable file is an empty source.
class TheoraMemoryFileDataSource : public TheoraDataSource {
public:
    explicit TheoraMemoryFileDataSource(const std::string& fileName);
    TheoraMemoryFileDataSource(const std::string& name, std::vector<unsigned char> bytes);
    int read(void* output, int nBytes) override;
    void seek(uint64_t byteIndex) override;
    uint64_t size() override { return m_data.size(); }
    uint64_t tell() override { return m_pos; }
    std::string repr() override { return m_name; }

private:
    std::string m_name;
    std::vector<unsigned char> m_data;
    uint64_t m_pos = 0;
};

// A clip's clock in seconds. The clip advances it while it plays.
class TheoraTimer {
public:
    virtual ~TheoraTimer() = default;
    virtual void update(float timeIncrease);
    virtual void play() { m_paused = false; }
    virtual void pause() { m_paused = true; }
    virtual void seek(float time) { m_time = time; }
    float getTime() const { return m_time; }
    bool isPaused() const { return m_paused; }
    void stop() { pause(); seek(0.f); }

protected:
    float m_time = 0.f;
    bool m_paused = false;
};

class TheoraVideoClip;

// A clip's sound sink: decoded samples, one float array per channel in -1..1.
class TheoraAudioInterface {
public:
    TheoraAudioInterface(TheoraVideoClip* owner, int channels, int frequency)
        : m_clip(owner), m_numChannels(channels), m_freq(frequency) {}
    virtual ~TheoraAudioInterface() = default;
    virtual void insertData(float** data, int nSamples) = 0;
    // Called once when the clip goes; the interface frees itself.
    virtual void destroy() = 0;
    TheoraVideoClip* getClip() const { return m_clip; }
    int getNumChannels() const { return m_numChannels; }
    int getFrequency() const { return m_freq; }

protected:
    TheoraVideoClip* m_clip;
    int m_numChannels;
    int m_freq;
};

class TheoraAudioInterfaceFactory {
public:
    virtual ~TheoraAudioInterfaceFactory() = default;
    // May answer null: the clip then plays silent on its own clock.
    virtual TheoraAudioInterface* createInstance(TheoraVideoClip* owner, int nChannels, int freq) = 0;
};

// Frames: 4 bytes per pixel (blue, green, red, alpha), rows of exactly the picture width.
enum TheoraOutputMode { TH_BGRA = 5 };

class TheoraVideoFrame {
public:
    unsigned char* getBuffer() { return m_buffer.data(); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Seconds into the clip at which the frame shows.
    double getTimeToDisplay() const { return m_time; }
    long getFrameNumber() const { return m_frame; }

private:
    friend class TheoraVideoClip;
    std::vector<unsigned char> m_buffer;
    int m_width = 0, m_height = 0;
    double m_time = 0.0;
    long m_frame = 0;
    int m_loop = 0; // which pass through a looping clip
};

class TheoraVideoClip {
public:
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    const std::string& getName() const { return m_name; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    float getDuration() const { return m_duration; }
    float getFPS() const { return m_fps; }
    long getNumFrames() const { return m_numFrames; }
    bool hasAudio() const { return m_audioChannels > 0; }
    int getAudioChannels() const { return m_audioChannels; }
    int getAudioRate() const { return m_audioRate; }

    void play();
    void pause();
    // Pauses and goes back to the start.
    void stop();
    // Seconds; clamped to the clip.
    void seek(float time);
    void setAutoRestart(bool value) { m_autoRestart = value; }
    bool getAutoRestart() const { return m_autoRestart; }
    bool isPaused() const { return m_paused; }
    // A non-looping clip that has handed out its last frame.
    bool isDone() const { return m_done; }
    float getTimePosition() const { return m_timer->getTime(); }

    // Null gives the clip back its own clock.
    void setTimer(TheoraTimer* timer);
    TheoraTimer* getTimer() const { return m_timer; }
    TheoraAudioInterface* getAudioInterface() const { return m_audio; }

    // The frame due now, or null; later due frames make earlier ones stale.
    TheoraVideoFrame* getNextFrame();
    void popFrame();
    int getNumReadyFrames() const { return int(m_ready.size()); }

private:
    friend class TheoraVideoManager;
    struct Impl;
    TheoraVideoClip() = default;
    bool open(TheoraDataSource* source, int precached);
    // Time moves on; sound is handed over and a looping clip wraps.
    void advance(float dt);
    // Decodes one frame when one is wanted; false when there is nothing to do.
    bool decodeOne();
    bool wantsFrame() const;
    void startOver(double target);
    // Decodes sound up to a lead ahead of the clock (all of the pass when draining).
    void feedAudio(bool drain = false);
    void convertFrame(TheoraVideoFrame& frame);
    void endOfPass();

    std::unique_ptr<Impl> m_impl;
    std::string m_name;
    TheoraDataSource* m_source = nullptr;
    TheoraTimer m_ownTimer;
    TheoraTimer* m_timer = &m_ownTimer;
    TheoraAudioInterface* m_audio = nullptr;
    std::deque<TheoraVideoFrame*> m_ready;
    std::vector<std::unique_ptr<TheoraVideoFrame>> m_frames;
    std::vector<TheoraVideoFrame*> m_free;
    int m_width = 0, m_height = 0;
    float m_fps = 0.f, m_duration = 0.f;
    long m_numFrames = 0;
    int m_audioChannels = 0, m_audioRate = 0;
    int m_loop = 0;         // pass the timer is in
    int m_decodeLoop = 0;   // pass the decoder is in
    bool m_paused = false;
    bool m_autoRestart = false;
    bool m_done = false;
    bool m_decodeEnded = false; // the decoder has no more frames (non-looping end)
    bool m_lastShown = false;   // the last frame of the timer's pass was handed out
};

class TheoraVideoManager {
public:
    // Decoding runs on the calling thread; the worker count is kept for callers only.
    explicit TheoraVideoManager(int numWorkerThreads = 1);
    ~TheoraVideoManager();

    void setAudioInterfaceFactory(TheoraAudioInterfaceFactory* factory) { m_audioFactory = factory; }
    TheoraAudioInterfaceFactory* getAudioInterfaceFactory() const { return m_audioFactory; }

    // Takes the source; null (and the source deleted) when it holds no playable
    // Theora stream or the output mode is not TH_BGRA. 0 prepared frames means the default.
    TheoraVideoClip* createVideoClip(TheoraDataSource* source, TheoraOutputMode mode = TH_BGRA,
                                     int numPrecachedOverride = 0, bool usePower2Stride = false);
    void destroyVideoClip(TheoraVideoClip* clip);

    // Advances every clip by dt seconds, then decodes until the prepared frames
    // are full or the decode budget is spent (each clip gets at least one frame).
    void update(float timeIncrease);

    // Wall-clock seconds the decoding in one update may take; 0 means no limit.
    void setDecodeBudget(double seconds) { m_budget = seconds; }
    double getDecodeBudget() const { return m_budget; }
    int getNumWorkerThreads() const { return m_workers; }
    const std::vector<TheoraVideoClip*>& getClips() const { return m_clips; }

    static const int kDefaultPrecachedFrames = 4;

private:
    std::vector<TheoraVideoClip*> m_clips;
    TheoraAudioInterfaceFactory* m_audioFactory = nullptr;
    double m_budget = 0.006;
    int m_workers;
};
