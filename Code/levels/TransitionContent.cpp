#include "levels/TransitionContent.h"
#include "levels/VideoObject.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/video/CVideoMaster.h"

using namespace irr;

const char* const TransitionContent::LoadingPicture = "content/Screens/Backgrounds/Loading.png";

TransitionContent::TransitionContent(const core::stringc& videoFileName, const core::stringc& videoClipName)
    : m_videoFileName(videoFileName), m_videoClipName(videoClipName)
{
    if (IrrlichtDevice* device = game.getDevice())
        m_loadingTexture = device->getVideoDriver()->getTexture(LoadingPicture);
}

TransitionContent::~TransitionContent()
{
    // A level unloaded in the middle of a showing takes its video with it.
    if (m_video)
        m_video->drop();
}

void TransitionContent::init()
{
    if (m_videoFileName.empty()) {
        m_finished = true;
        return;
    }
    if (m_video)
        m_video->drop();
    IrrlichtDevice* device = game.getDevice();
    m_video = new VideoObject(nullptr, device ? device->getSceneManager() : nullptr, -1, m_videoFileName,
                              m_videoClipName, false, VIDEO_FULLSCREEN, VideoObject::SCALE_FIT_WINDOW, true);
    m_clip = game.m_videoMaster ? game.m_videoMaster->getTheoClipByName(m_videoClipName) : nullptr;
    m_finished = false;
    m_elapsed = 0.f;
    // Escape or the button held through the door: letting go of it is no skip.
    m_pressBeforeClip = game.m_inputManager && game.m_inputManager->isSkipContentDown();
}

void TransitionContent::update()
{
    if (m_finished)
        return;
    if (!m_clip || m_clip->isDone()) {
        finish();
        return;
    }
    const InputManager* input = game.m_inputManager;
    const bool skip = input && input->onSkipContent() && !m_pressBeforeClip;
    if (m_pressBeforeClip && (!input || !input->isSkipContentDown()))
        m_pressBeforeClip = false;
    // The first second counts a long step (the clip opening on a slow machine) as
    // a tenth: taken whole, one such step passed the second, and a click of the
    // player still walking through the door skipped a clip never seen.
    if (m_elapsed < 1.f) {
        const float dt = game.getDeltaTime();
        m_elapsed += dt > MaxCountedStep ? MaxCountedStep : dt;
        return;
    }
    if (skip) {
        m_clip->stop();
        finish();
    }
}

void TransitionContent::finish()
{
    m_finished = true;
    if (m_video) {
        m_video->drop();
        m_video = nullptr;
    }
}

void TransitionContent::draw()
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->draw2DRectangle(video::SColor(255, 0, 0, 0), core::recti(0, 0, game.m_screenWidth, game.m_screenHeight));
    if (!m_loadingTexture)
        return;
    const core::dimension2du size = m_loadingTexture->getOriginalSize();
    driver->draw2DImage(m_loadingTexture,
                        core::recti(game.m_layoutLeft, 0, game.m_layoutLeft + game.m_layoutWidth, game.m_screenHeight),
                        core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr, true);
}

void TransitionContent::changeVideo(const core::stringc& videoFileName, const core::stringc& videoClipName)
{
    m_videoFileName = videoFileName;
    m_videoClipName = videoClipName;
}
