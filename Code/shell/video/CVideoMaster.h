#pragma once
#include "shell/video/FullScreenVideo.h"
#include "shell/video/TheoraPlayer.h"

#include <irrlicht.h>

#include <functional>
#include <set>
#include <string>

class CAudioInterfaceFactory_OpenAL;

// How a clip's texture is sized (video nodes store these by ScaleTypeNames).
// Fixed to int: a number from level data outside the list is still a value.
enum E_SCALE_MODE : int {
    ESM_NONE = 0,
    ESM_FIT_WINDOW = 1,
    ESM_FIT_WINDOW_RATIO = 2,
    ESM_POWER_OF_TWO_UP = 3,
    ESM_POWER_OF_TWO_DOWN = 4
};

// One registered clip.
struct SIrrVideoClip {
    TheoraVideoClip* clip = nullptr;
    irr::video::IImage* image = nullptr;
    irr::video::ITexture* texture = nullptr;
    irr::core::stringc name;
};

// Lets the kit read a video through the engine's file system.
class IrrDataSource : public TheoraDataSource {
public:
    // Through the file system of the global game's device.
    explicit IrrDataSource(const irr::io::path& fileName);
    IrrDataSource(irr::io::IFileSystem* fs, const irr::io::path& fileName);
    ~IrrDataSource() override;
    int read(void* output, int nBytes) override;
    void seek(uint64_t byteIndex) override;
    uint64_t size() override;
    uint64_t tell() override;
    std::string repr() override;
    bool isOpen() const { return m_file != nullptr; }

private:
    irr::io::IReadFile* m_file = nullptr;
};

// The game's video clips: opens them by file name, gives each a name, a frame
// image and a texture, copies new frames into the textures, advances the kit on
// the device's real clock and keeps the list of videos drawn full screen.
class CVideoMaster {
public:
    CVideoMaster(irr::IrrlichtDevice* device, bool sound, irr::u32 workerThreads);
    virtual ~CVideoMaster();

    // The clip's texture, or null when it cannot be opened (logged once per file).
    // A clip name shorter than two characters is replaced by "clip<n>", in the caller's string too.
    irr::video::ITexture* addVideoClip(const irr::io::path& fileName, irr::core::stringc& clipName,
                                       E_SCALE_MODE scaleMode, bool loop, bool playAtOnce,
                                       bool readWholeFileIntoMemory = false);
    TheoraVideoClip* getTheoClipByName(const irr::core::stringc& name) const;
    irr::video::ITexture* getTextureByName(const irr::core::stringc& name) const;

    // Once per logic step: copies due frames into the textures, then advances the kit.
    virtual void update();
    void processFrames();

    void add2DVideoToList(IFullScreenVideo* video);
    void remove2DVideoFromList(IFullScreenVideo* video);
    // Front to back: the video added last is drawn first.
    virtual void drawAll2DVideos();

    void removeVideoClipAll(bool removeTextures, bool releaseImages);

    // Texture size for a picture under a scale mode; false for an unknown mode.
    static bool textureSize(E_SCALE_MODE mode, const irr::core::dimension2du& picture,
                            const irr::core::dimension2du& screen, irr::core::dimension2du& out);

    TheoraVideoManager* getVideoManager() const { return m_videoManager; }
    const irr::core::array<SIrrVideoClip*>& getClips() const { return m_clips; }
    const irr::core::list<IFullScreenVideo*>& get2DVideoList() const { return m_2DVideos; }

    // Milliseconds of real time; the device timer's unless a test sets another clock.
    std::function<irr::u32()> m_clock;
    // Frames put into clip textures so far: a clip on a box in the room changes its look.
    irr::u32 m_framesCopied = 0;

protected:
    CVideoMaster() = default; // for stand-ins in tests
    irr::IrrlichtDevice* m_device = nullptr;
    irr::video::IVideoDriver* m_driver = nullptr;
    irr::ITimer* m_timer = nullptr;
    TheoraVideoManager* m_videoManager = nullptr;
    CAudioInterfaceFactory_OpenAL* m_soundFactory = nullptr;
    irr::core::array<SIrrVideoClip*> m_clips;
    irr::core::list<IFullScreenVideo*> m_2DVideos;
    irr::u32 m_lastTime = 0; // real time in ms, subtracted unsigned
    irr::s32 m_clipCounter = 0;

private:
    irr::u32 now() const;
    void copyFrame(SIrrVideoClip& record, TheoraVideoFrame& frame);
    std::set<std::string> m_reported; // files whose failure was logged
};
