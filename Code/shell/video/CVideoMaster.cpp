/*
 * Connects the Theora video player to the engine. IrrDataSource reads clip bytes through the
 * engine's file system. CVideoMaster creates each clip with a CPU image and a texture, keeps them
 * in m_clips under a name, and on update copies any ready frame into both before advancing the
 * player by elapsed time. Full-screen videos added to a list are drawn by drawAll2DVideos. Clips
 * are destroyed through the manager, so the destructor empties m_clips before deleting it.
 */
#include "shell/video/CVideoMaster.h"

#include "shell/Game.h"
#include "shell/video/AudioInterfaceOpenAL.h"

#include <cstring>

using namespace irr;

// ---------------------------------------------------------------- data source

IrrDataSource::IrrDataSource(const io::path& fileName)
    : IrrDataSource(game.m_device ? game.m_device->getFileSystem() : nullptr, fileName)
{
}

IrrDataSource::IrrDataSource(io::IFileSystem* fs, const io::path& fileName)
{
    // Without a file system or a name no file is opened, and read, size and tell then report 0.
    if (fs && !fileName.empty())
        m_file = fs->createAndOpenFile(fileName);
}

IrrDataSource::~IrrDataSource()
{
    if (m_file)
        m_file->drop();
}

int IrrDataSource::read(void* output, int nBytes)
{
    if (!m_file || nBytes <= 0)
        return 0;
    return m_file->read(output, u32(nBytes));
}

void IrrDataSource::seek(uint64_t byteIndex)
{
    // Clamped to the file size: a request for byte 5000 in a 1000-byte file seeks to 1000.
    if (m_file)
        m_file->seek(long(byteIndex > uint64_t(m_file->getSize()) ? m_file->getSize() : long(byteIndex)));
}

uint64_t IrrDataSource::size() { return m_file ? uint64_t(m_file->getSize()) : 0; }

uint64_t IrrDataSource::tell() { return m_file ? uint64_t(m_file->getPos()) : 0; }

std::string IrrDataSource::repr() { return m_file ? m_file->getFileName().c_str() : ""; }

// ---------------------------------------------------------------- manager

CVideoMaster::CVideoMaster(IrrlichtDevice* device, bool sound, u32 workerThreads)
    : m_device(device), m_driver(device->getVideoDriver()), m_timer(device->getTimer())
{
    // At least one worker thread: 0 becomes 1.
    m_videoManager = new TheoraVideoManager(int(workerThreads ? workerThreads : 1));
    if (sound) {
        m_soundFactory = new CAudioInterfaceFactory_OpenAL;
        m_videoManager->setAudioInterfaceFactory(m_soundFactory);
    }
    m_lastTime = now();
    m_clipCounter = 0;
}

CVideoMaster::~CVideoMaster()
{
    // Clips go first because destroying them needs the manager; the sound factory outlives the
    // manager it was handed to.
    if (m_videoManager)
        removeVideoClipAll(true, true);
    delete m_videoManager;
    delete m_soundFactory;
}

u32 CVideoMaster::now() const
{
    // An injected clock wins over the device timer; with neither, time stays at 0.
    if (m_clock)
        return m_clock();
    return m_timer ? m_timer->getRealTime() : 0;
}

// Returns false only for a zero-sized picture in ratio mode or for an unknown mode.
bool CVideoMaster::textureSize(E_SCALE_MODE mode, const core::dimension2du& picture,
                               const core::dimension2du& screen, core::dimension2du& out)
{
    const u32 w = picture.Width, h = picture.Height;
    auto pow2 = [](u32 v) { return v != 0 && (v & (v - 1)) == 0; };
    auto up = [](u32 v) {
        u32 p = 1;
        while (p < v)
            p <<= 1;
        return p;
    };
    switch (mode) {
    case ESM_NONE:
        out = picture;
        return true;
    case ESM_FIT_WINDOW:
        out = screen;
        return true;
    case ESM_FIT_WINDOW_RATIO: {
        if (w == 0 || h == 0)
            return false;
        // Picture 640x480 on a 1920x1080 screen: rx is 3.0 and ry is 2.25, so rx > ry and the
        // result is 640*2 by 1080, 1280x1080.
        f32 rx = f32(screen.Width) / f32(w), ry = f32(screen.Height) / f32(h);
        // The ratio counts in whole steps (1.6 scales by 1).
        if (ry > rx)
            out.set(screen.Width, h * u32(rx));
        else if (rx > ry)
            out.set(w * u32(ry), screen.Height);
        else
            out = screen;
        return true;
    }
    case ESM_POWER_OF_TWO_UP:
        // 640x480 rounds up to 1024x512.
        out = (pow2(w) && pow2(h)) ? picture : core::dimension2du(up(w), up(h));
        return true;
    case ESM_POWER_OF_TWO_DOWN:
        // 640x480 goes to the power of two below: 512x256.
        out = (pow2(w) && pow2(h)) ? picture : core::dimension2du(w > 1 ? up(w) / 2 : 0, h > 1 ? up(h) / 2 : 0);
        return true;
    }
    return false;
}

video::ITexture* CVideoMaster::addVideoClip(const io::path& fileName, core::stringc& clipName, E_SCALE_MODE scaleMode,
                                            bool loop, bool playAtOnce, bool readWholeFileIntoMemory)
{
    if (!m_videoManager)
        return nullptr;
    // Names shorter than two characters are replaced with "clip" plus a counter, such as "clip0",
    // and written back for the caller.
    if (clipName.size() < 2) {
        clipName = "clip";
        clipName += m_clipCounter++;
    }

    // Mip-maps are turned off while the clip texture is made and restored on both the success path
    // and every failure path.
    const bool mipMaps = m_driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    if (m_driver->queryFeature(video::EVDF_TEXTURE_NPOT))
        m_driver->setTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2, true);

    TheoraVideoClip* clip = nullptr;
    video::IImage* image = nullptr;
    video::ITexture* texture = nullptr;
    // Undoes whatever has been created so far. m_reported keeps the file name across calls, so a
    // file is logged only on its first failure.
    auto fail = [&]() -> video::ITexture* {
        if (clip)
            m_videoManager->destroyVideoClip(clip);
        if (image)
            image->drop();
        if (texture)
            m_driver->removeTexture(texture);
        m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
        // A missing or broken video is reported once, then played as nothing.
        std::string file = fileName.c_str();
        if (m_reported.insert(file).second && m_device->getLogger())
            m_device->getLogger()->log("Could not open video: ", fileName.c_str(), ELL_INFORMATION);
        return nullptr;
    };

    if (fileName.empty())
        return fail();
    TheoraDataSource* source = nullptr;
    if (readWholeFileIntoMemory) {
        source = new TheoraMemoryFileDataSource(fileName.c_str());
    } else {
        IrrDataSource* irrSource = new IrrDataSource(m_device->getFileSystem(), fileName);
        source = irrSource;
    }
    // Four bytes per pixel, which copyFrame's row size assumes.
    clip = m_videoManager->createVideoClip(source, TH_BGRA, 0, false);
    if (!clip)
        return fail();
    if (playAtOnce)
        clip->play();
    else
        clip->stop();
    clip->setAutoRestart(loop);

    const core::dimension2du picture(u32(clip->getWidth()), u32(clip->getHeight()));
    image = m_driver->createImage(video::ECF_A8R8G8B8, picture);
    if (!image)
        return fail();
    // Bytes of 255: opaque white until the first frame arrives.
    std::memset(image->lock(), 255, image->getImageDataSizeInBytes());
    image->unlock();

    core::dimension2du size;
    if (!textureSize(scaleMode, picture, m_driver->getScreenSize(), size))
        return fail();
    texture = m_driver->addTexture(size, io::path(clipName.c_str()), video::ECF_A8R8G8B8);
    if (!texture)
        return fail();
    if (void* pixels = texture->lock(video::ETLM_WRITE_ONLY)) {
        image->copyToScaling(pixels, texture->getSize().Width, texture->getSize().Height, video::ECF_A8R8G8B8,
                             texture->getPitch());
        texture->unlock();
    }

    // The record holds the clip, image and texture until removeVideoClipAll releases them.
    SIrrVideoClip* record = new SIrrVideoClip;
    record->clip = clip;
    record->image = image;
    record->texture = texture;
    record->name = clipName;
    m_clips.push_back(record);
    m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
    return texture;
}

TheoraVideoClip* CVideoMaster::getTheoClipByName(const core::stringc& name) const
{
    // First match wins if two clips share a name.
    for (u32 i = 0; i < m_clips.size(); ++i)
        if (m_clips[i]->name == name)
            return m_clips[i]->clip;
    return nullptr;
}

video::ITexture* CVideoMaster::getTextureByName(const core::stringc& name) const
{
    for (u32 i = 0; i < m_clips.size(); ++i)
        if (m_clips[i]->name == name)
            return m_clips[i]->texture;
    return nullptr;
}

void CVideoMaster::update()
{
    if (!m_videoManager)
        return; // a stand-in made without a device
    processFrames();
    const u32 t = now();
    // Unsigned subtraction survives a timer wrap: last 4294967000 and now 296 give 592 ms, which
    // is over 0.25 s and so becomes 0.05.
    f32 dt = f32(u32(t - m_lastTime)) / 1000.f;
    // A long stall (loading, a moved window) restarts the pace instead of jumping.
    if (dt > 0.25f)
        dt = 0.05f;
    m_videoManager->update(dt);
    m_lastTime = t;
}

void CVideoMaster::copyFrame(SIrrVideoClip& record, TheoraVideoFrame& frame)
{
    ++m_framesCopied;
    video::IImage* image = record.image;
    const core::dimension2du picture = image->getDimension();
    // Rows may be padded in the image or the texture: copy row by row.
    const u32 row = picture.Width * 4;
    // Frame rows are packed at width times 4 bytes; destination rows step by their own pitch.
    const unsigned char* src = frame.getBuffer();
    if (unsigned char* dst = static_cast<unsigned char*>(image->lock())) {
        for (u32 y = 0; y < picture.Height; ++y)
            std::memcpy(dst + y * image->getPitch(), src + y * row, row);
        image->unlock();
    }
    video::ITexture* texture = record.texture;
    if (unsigned char* dst = static_cast<unsigned char*>(texture->lock(video::ETLM_WRITE_ONLY, 0))) {
        const core::dimension2du size = texture->getSize();
        // Same size: row copies. Otherwise the image just filled is scaled into the texture.
        if (size == picture) {
            for (u32 y = 0; y < picture.Height; ++y)
                std::memcpy(dst + y * texture->getPitch(), src + y * row, row);
        } else {
            image->copyToScaling(dst, size.Width, size.Height, video::ECF_A8R8G8B8, texture->getPitch());
        }
        texture->unlock();
    }
}

void CVideoMaster::processFrames()
{
    for (u32 i = 0; i < m_clips.size(); ++i) {
        SIrrVideoClip* record = m_clips[i];
        // At most one frame per clip per update; popFrame releases it once copied.
        TheoraVideoFrame* frame = record->clip->getNextFrame();
        if (!frame)
            continue;
        copyFrame(*record, *frame);
        record->clip->popFrame();
    }
}

// The newest video is drawn first.
void CVideoMaster::add2DVideoToList(IFullScreenVideo* video) { m_2DVideos.push_front(video); }

void CVideoMaster::remove2DVideoFromList(IFullScreenVideo* video)
{
    for (auto it = m_2DVideos.begin(); it != m_2DVideos.end();) {
        if (*it == video)
            it = m_2DVideos.erase(it);
        else
            ++it;
    }
}

void CVideoMaster::drawAll2DVideos()
{
    for (auto it = m_2DVideos.begin(); it != m_2DVideos.end(); ++it)
        (*it)->renderVideo();
}

void CVideoMaster::removeVideoClipAll(bool removeTextures, bool releaseImages)
{
    // From last to first. When a flag is false, that image or texture stays alive but is no longer
    // tracked here.
    while (!m_clips.empty()) {
        SIrrVideoClip* record = m_clips.getLast();
        m_videoManager->destroyVideoClip(record->clip);
        if (releaseImages && record->image)
            record->image->drop();
        if (removeTextures && record->texture)
            m_driver->removeTexture(record->texture);
        delete record;
        m_clips.erase(m_clips.size() - 1);
    }
}
