/*
 * Holds the title menu's pages and the camera that moves between them. A page's start hands its
 * stored view to ScreenCamera::startTransition, which takes the camera's present view as the
 * starting point. ScreenCamera::update then has to be called with each frame's time to move the
 * node along an eased path. The credits page also restarts its clip and fades the music out on
 * start, and undoes both on end. projectMouseInto3DSpace turns the cursor into a picking ray
 * through the same node.
 */
#include "screens/ScreenState.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"
#include "shell/video/CVideoMaster.h"

using namespace irr;

ScreenState::ScreenState(const core::vector3df& cameraPosition, const core::vector3df& cameraTarget)
    : m_cameraPosition(cameraPosition), m_cameraTarget(cameraTarget)
{
}

void ScreenState::start(ScreenCamera* camera)
{
    // With a null camera the page still becomes current, and the camera stays where it was.
    if (camera)
        camera->startTransition(m_cameraPosition, m_cameraTarget);
}

// ---------------------------------------------------------------- credits page

ScreenStateCredits::ScreenStateCredits(const core::vector3df& cameraPosition, const core::vector3df& cameraTarget,
                                       const core::stringc& clipName)
    : ScreenState(cameraPosition, cameraTarget), m_clipName(clipName)
{
}

void ScreenStateCredits::start(ScreenCamera* camera)
{
    // Looked up at every visit: the clip of an earlier visit may be gone.
    m_clip = game.m_videoMaster ? game.m_videoMaster->getTheoClipByName(m_clipName) : nullptr;
    if (m_clip) {
        // Playback restarts one second into the clip. If play leaves it paused, the seek and play
        // are tried once more, and that second result is not checked.
        m_clip->seek(1.f);
        m_clip->play();
        if (m_clip->isPaused()) {
            m_clip->seek(1.f);
            m_clip->play();
        }
    }
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicOut(1.f);
    ScreenState::start(camera);
}

void ScreenStateCredits::end()
{
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicIn(1.f);
    if (m_clip)
        m_clip->pause();
}

// ---------------------------------------------------------------- camera

ScreenCamera::ScreenCamera(const core::vector3df& position, const core::vector3df& target, float duration)
    : m_duration(duration)
{
    // Without a device no node is made, so m_camera stays null and the other methods skip their
    // camera work.
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    scene::ISceneManager* smgr = device->getSceneManager();
    // A null parent puts the node under the scene root, and the final true makes it the scene's
    // active camera.
    m_camera = smgr->addCameraSceneNode(nullptr, position, target, -1, true);
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    // A zero height would divide by zero, so in that case the default aspect ratio is kept.
    if (screen.Height > 0)
        m_camera->setAspectRatio(f32(screen.Width) / f32(screen.Height));
    m_camera->setFOV(1.0471976f);
    m_camera->setIsDebugObject(true);
}

void ScreenCamera::startTransition(const core::vector3df& position, const core::vector3df& target)
{
    // A glide begun during another one starts from where the camera is.
    if (m_camera) {
        m_startPosition = m_camera->getPosition();
        m_startTarget = m_camera->getTarget();
    }
    m_endPosition = position;
    m_endTarget = target;
    m_elapsed = 0.f;
    m_inTransition = true;
}

// This is smoothstep, which is flat at both ends: t = 0.25 gives 0.1875 - 0.03125 = 0.15625, and t
// = 0.5 gives 0.5.
float ScreenCamera::ease(float t) { return 3.f * t * t - 2.f * t * t * t; }

void ScreenCamera::update(float dt)
{
    if (!m_inTransition)
        return;
    m_elapsed += dt;
    // A zero or negative duration jumps to the end view on the first update. With a duration of 2
    // and dt 0.5, t is 0.25 and the camera stands 15.6% of the way along.
    float t = m_duration > 0.f ? m_elapsed / m_duration : 1.f;
    if (t > 1.f)
        t = 1.f;
    const float s = ease(t);
    if (m_camera) {
        m_camera->setPosition(m_startPosition * (1.f - s) + m_endPosition * s);
        m_camera->setTarget(m_startTarget * (1.f - s) + m_endTarget * s);
    }
    if (m_elapsed >= m_duration)
        m_inTransition = false;
}

core::line3df ScreenCamera::projectMouseInto3DSpace() const
{
    IrrlichtDevice* device = game.getDevice();
    // Without a device, camera or input manager, callers get a default-constructed line instead of
    // a real ray.
    if (!device || !m_camera || !game.m_inputManager)
        return core::line3df();
    // The view frustum is only brought up to date when the camera is drawn: a ray
    // asked for before the first frame, or right after the camera moved, needs it now.
    m_camera->updateAbsolutePosition();
    m_camera->render();
    const core::vector2d<s32> cursor = game.m_inputManager->getCursorPosition();
    return device->getSceneManager()->getSceneCollisionManager()->getRayFromScreenCoordinates(
        core::position2d<s32>(cursor.X, cursor.Y), m_camera);
}
