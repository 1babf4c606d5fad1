/*
 * Runs two full-screen intro screens. The splash shows two pictures in turn over black: each fades
 * in, holds three seconds, then fades out. transitionDone steps from one stage to the next and
 * finally switches to the main menu. The opening video plays a named clip through the game's video
 * master and registers itself with it. It draws the clip's texture in renderVideo rather than draw
 * and fades the music out while the clip plays. When the clip ends or is skipped it switches to
 * the controls screen; stopVideo undoes the registration and brings the music back.
 */
#include "screens/Screen_Splash.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"
#include "shell/video/CVideoMaster.h"

using namespace irr;

// ---------------------------------------------------------------- splash

Screen_Splash::Screen_Splash()
{
    m_pictures[0] = screens::loadPicture("Content/Screens/Backgrounds/VemoSplash.png");
    m_pictures[1] = screens::loadPicture("Content/Screens/Backgrounds/PoweredBy.png");
    m_alphaStep = 10;
    m_mouseVisible = false;
}

void Screen_Splash::init()
{
    Screen::init();
    initNoTransition(TRANSITION_IN);
}

void Screen_Splash::unload()
{
    // The splash leaves only once its last picture has faded out: nothing is left
    // to fade, and a second fade-out would hand over to the title menu again.
    m_transitionState = TRANSITION_NONE;
    m_alpha = 0;
}

void Screen_Splash::transitionDone(eTransitionType type)
{
    // A finished fade-in starts the three-second hold and already sets the fade-out, which update
    // keeps back until the hold runs out.
    if (type == TRANSITION_IN) {
        m_transitionState = TRANSITION_OUT;
        m_holdTime = 3.0f;
        return;
    }
    if (type != TRANSITION_OUT)
        return;
    // After the first picture's fade-out the index moves to 1 and the second picture fades in.
    // After the second's it reaches 2 and the menu takes over, and the index is set back to 1 so
    // draw keeps a valid picture.
    const int was = m_pictureIndex++;
    if (was == 0) {
        m_transitionState = TRANSITION_IN;
        return;
    }
    if (game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_MAIN);
    Screen::transitionDone(TRANSITION_OUT);
    m_pictureIndex = 1;
}

void Screen_Splash::update()
{
    float dt = game.getDeltaTime();
    if (m_firstUpdate) {
        m_firstUpdate = false;
        dt = 0.0167f;
    }
    // Skips are accepted only during a hold and not in its first 0.3 seconds: with the hold
    // starting at 3.0, the window opens once it drops below 2.7.
    if (m_holdTime > 0.f && m_holdTime < 2.7f)
        handleInput();
    if (m_holdTime > 0.f) {
        m_holdTime -= dt;
        return;
    }
    // The base step uses the measured time; the first step's stand-in only shortens the hold.
    Screen::update();
}

bool Screen_Splash::handleInput()
{
    // A skip ends the hold at once and fades the current picture out; on the first picture that
    // leads to the second, not straight to the menu.
    if (screens::skipSeen()) {
        m_transitionState = TRANSITION_OUT;
        m_holdTime = 0.f;
        return false;
    }
    return true;
}

void Screen_Splash::draw()
{
    screens::fillRect(core::recti(0, 0, game.m_screenWidth, game.m_screenHeight), video::SColor(255, 0, 0, 0));
    // Any index outside 0..1 draws the second picture.
    const int index = (m_pictureIndex >= 0 && m_pictureIndex < 2) ? m_pictureIndex : 1;
    screens::drawPicture(m_pictures[index],
                         core::recti(game.m_layoutLeft, 0, game.m_layoutLeft + game.m_layoutWidth, game.m_screenHeight),
                         m_alpha);
}

// ---------------------------------------------------------------- opening video

const char* const Screen_OpeningVideo::VideoFile = "Content/Videos/CutScene1.ogg";
const char* const Screen_OpeningVideo::ClipName = "Opening Video";

Screen_OpeningVideo::Screen_OpeningVideo() { m_mouseVisible = false; }

Screen_OpeningVideo::~Screen_OpeningVideo()
{
    // Deregisters only if still registered, as stopVideo may already have done it.
    if (m_showing && game.m_videoMaster)
        game.m_videoMaster->remove2DVideoFromList(this);
}

void Screen_OpeningVideo::init()
{
    Screen::init();
    m_clip = nullptr;
    m_texture = nullptr;
    if (CVideoMaster* videos = game.m_videoMaster) {
        // The clip stays registered between visits (until the level teardown drops
        // every clip): a second visit plays it again from the start.
        m_clip = videos->getTheoClipByName(ClipName);
        // If the lookup after adding a new clip finds nothing, m_clip stays null and update leaves
        // at once for the controls screen.
        if (m_clip) {
            m_clip->seek(0.f);
            m_clip->play();
        } else {
            core::stringc name = ClipName;
            videos->addVideoClip(VideoFile, name, ESM_FIT_WINDOW, false, true);
            m_clip = videos->getTheoClipByName(ClipName);
        }
        m_texture = videos->getTextureByName(ClipName);
        videos->add2DVideoToList(this);
        // m_showing is set only when a video master exists, so stopVideo and renderVideo do
        // nothing without one.
        m_showing = true;
        if (game.m_soundManager)
            game.m_soundManager->fadeMusicOut(1.0f);
    }
    // Skips are ignored for the first second: update counts m_elapsed up before passing input on.
    m_elapsed = 0.f;
    initNoTransition(TRANSITION_IN);
}

void Screen_OpeningVideo::stopVideo()
{
    // Guarded by m_showing, so the video is stopped and the music faded back in only once, however
    // often this is called.
    if (!m_showing)
        return;
    m_showing = false;
    if (game.m_videoMaster)
        game.m_videoMaster->remove2DVideoFromList(this);
    if (m_clip)
        m_clip->pause();
    m_clip = nullptr;
    m_texture = nullptr;
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicIn(1.0f);
}

void Screen_OpeningVideo::unload()
{
    stopVideo();
    initNoTransition(TRANSITION_OUT);
}

void Screen_OpeningVideo::update()
{
    // No switch is requested while the screen is fading out.
    if (m_transitionState != TRANSITION_OUT) {
        if (!m_clip || m_clip->isDone()) {
            if (game.m_screenManager)
                game.m_screenManager->switchScreen(SCREEN_CONTROLS);
        } else if (m_elapsed >= 1.0f) {
            handleInput();
        } else {
            m_elapsed += game.getDeltaTime();
        }
    }
    Screen::update();
}

bool Screen_OpeningVideo::handleInput()
{
    if (game.m_inputManager && game.m_inputManager->onSkipContent() && game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_CONTROLS);
    // Always false; the skip is acted on here rather than reported to the caller.
    return false;
}

// The clip is drawn by renderVideo instead.
void Screen_OpeningVideo::draw() {}

void Screen_OpeningVideo::renderVideo()
{
    if (!m_showing || !m_texture)
        return;
    // Drawn opaque over the whole screen, not the layout area the splash pictures use.
    screens::drawPictureOpaque(m_texture, core::recti(0, 0, game.m_screenWidth, game.m_screenHeight));
}
