/*
 * Builds video scene nodes that open a clip through the video master and show it on a small cube
 * child. The cube starts with a placeholder texture, which the clip's texture replaces once the
 * clip opens. Full-screen nodes also join the master's list, through which renderVideo paints the
 * frame over the window. The code-made constructor fades the music out and opens the clip at once;
 * the destructor fades the music back in and leaves the list. A clip that fails to open is retried
 * with pauses through a swappable wait function.
 */
#include "levels/VideoObject.h"
#include "levels/NodeTypes.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/video/CVideoMaster.h"
#include "triggers/TriggerAttributes.h"

using namespace irr;
using namespace triggerattr;

// Null-terminated and indexed by the eVideoType value; the enum attribute helpers read and write
// through it.
const c8* const VideoTypeNames[] = {"Fullscreen", "In 3D Space", nullptr};
// Indexed by the eScaleType value, so a stored name maps straight back to the clip manager's mode
// number.
const c8* const ScaleTypeNames[] = {"None", "Fit Window", "Fit Window Ratio", "Power of Two Up",
                                    "Power of Two Down", nullptr};

namespace {
// Seconds added to m_retryTime per failed open. It matches the 250 ms wait, so the counter tracks
// real waiting.
const f32 kRetryStep = 0.25f;
// Once m_retryTime reaches this, playVideo gives up instead of waiting again.
const f32 kRetryLimit = 3.f;

void sleepOnDevice(u32 ms)
{
    // Without a device it returns at once, so retries then run back to back. The false keeps the
    // device timer running during the sleep.
    if (IrrlichtDevice* device = game.getDevice())
        device->sleep(ms, false);
}
}

// A plain function pointer, so any caller can swap the wait without touching playVideo.
void (*VideoObject::s_retryWait)(u32) = sleepOnDevice;

VideoObject::VideoObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : TideSceneNode(parent, manager, id)
{
    // The absolute transform is brought up to date before the cube child is attached under it.
    updateAbsolutePosition();
    // The size-1 cube child becomes a 10 by 10 by 1 panel under this scale.
    setScale(core::vector3df(10, 10, 1));
    makeScreenNode();
}

VideoObject::VideoObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
                         const core::stringc& videoFileName, const core::stringc& videoClipName, bool loop,
                         eVideoType videoType, eScaleType scaleType, bool startOnLoad)
    : TideSceneNode(parent, manager, id), m_videoFileName(videoFileName), m_videoClipName(videoClipName),
      m_videoType(videoType), m_scaleType(scaleType), m_loop(loop), m_startOnLoad(startOnLoad)
{
    updateAbsolutePosition();
    setScale(core::vector3df(10, 10, 1));
    makeScreenNode();
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicOut(1.f);
    // Unlike the factory form, this one opens the clip straight away, after the music fade has
    // begun.
    playVideo();
}

VideoObject::~VideoObject()
{
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicIn(1.f);
    // While the game is quitting, the list is left untouched.
    if (!game.m_quit && game.m_videoMaster)
        game.m_videoMaster->remove2DVideoFromList(this);
}

void VideoObject::makeScreenNode()
{
    if (!SceneManager)
        return;
    // The cube is a child, so it follows this node's transform, and its box doubles as this node's
    // bounding box.
    m_screenNode = SceneManager->addCubeSceneNode(1.f, this, -1);
    if (!m_screenNode)
        return;
    video::ITexture* blue = SceneManager->getVideoDriver()->getTexture("Content/Models/Editor/TransBlue.png");
    // Every material gets the placeholder texture and lighting off, so the panel shows flat until
    // playVideo swaps in the clip's texture.
    for (u32 i = 0; i < m_screenNode->getMaterialCount(); ++i) {
        m_screenNode->getMaterial(i).setTexture(0, blue);
        m_screenNode->getMaterial(i).Lighting = false;
    }
    m_screenNode->setIsDebugObject(true);
}

void VideoObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    out->addString("VideoFileName", m_videoFileName.c_str());
    out->addString("VideoClipName", m_videoClipName.c_str());
    writeEnum(out, "VideoType", m_videoType, VideoTypeNames);
    writeEnum(out, "ScaleType", m_scaleType, ScaleTypeNames);
    out->addBool("Loop", m_loop);
    out->addBool("StartOnLoad", m_startOnLoad);
}

void VideoObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);
    readString(in, "VideoFileName", m_videoFileName);
    readString(in, "VideoClipName", m_videoClipName);
    readEnum(in, "VideoType", VideoTypeNames, m_videoType);
    readEnum(in, "ScaleType", ScaleTypeNames, m_scaleType);
    readBool(in, "Loop", m_loop);
    readBool(in, "StartOnLoad", m_startOnLoad);
    if (game.m_physicsManager && game.m_physicsManager->m_bEnabled)
        playVideo();
}

void VideoObject::playVideo()
{
    CVideoMaster* videos = game.m_videoMaster;
    if (!videos)
        return;
    // Each failed open waits 250 ms and adds 0.25. A failure seen with 3.0 counted stops, so a
    // clip that never opens gets 13 attempts and 12 waits.
    for (;;) {
        m_texture = videos->addVideoClip(m_videoFileName.c_str(), m_videoClipName, E_SCALE_MODE(m_scaleType), m_loop,
                                         m_startOnLoad, false);
        if (m_texture)
            break;
        if (m_retryTime >= kRetryLimit) {
            // Reset so a later call gets the full run of attempts again.
            m_retryTime = 0.f;
            return;
        }
        s_retryWait(250);
        m_retryTime += kRetryStep;
    }
    // The clip's texture replaces the placeholder on each of the panel's materials.
    if (m_screenNode)
        for (u32 i = 0; i < m_screenNode->getMaterialCount(); ++i)
            m_screenNode->getMaterial(i).setTexture(0, m_texture);
    // Only full-screen nodes join the list whose entries get renderVideo calls. In-3D nodes show
    // the clip on the panel alone.
    if (m_videoType == VIDEO_FULLSCREEN)
        videos->add2DVideoToList(this);
}

core::recti VideoObject::destination(s32 screenWidth, s32 screenHeight, f32 aspect, const core::dimension2di& frame)
{
    // Wider than 1.49 stretches over the window. A zero or negative frame width also takes the
    // full window, which keeps the division below off zero.
    if (aspect > 1.49f || frame.Width <= 0)
        return core::recti(0, 0, screenWidth, screenHeight);
    // Full width with the frame's height ratio. For an 800x600 window and a 1280x720 frame: h =
    // 800 * 0.5625 = 450, y = 75, giving (0,75)-(800,525).
    const s32 h = s32(f32(screenWidth) * (f32(frame.Height) / f32(frame.Width)));
    const s32 y = (screenHeight - h) / 2;
    return core::recti(0, y, screenWidth, y + h);
}

void VideoObject::renderVideo()
{
    CVideoMaster* videos = game.m_videoMaster;
    if (!videos)
        return;
    video::ITexture* texture = videos->getTextureByName(m_videoClipName);
    TheoraVideoClip* clip = videos->getTheoClipByName(m_videoClipName);
    // With no clip, nothing is drawn at all, not even the black fill.
    if (!clip || !SceneManager)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const core::recti window(0, 0, game.m_screenWidth, game.m_screenHeight);
    const core::recti target = destination(game.m_screenWidth, game.m_screenHeight, game.m_aspectRatio,
                                           core::dimension2di(clip->getWidth(), clip->getHeight()));
    // Black over the whole window first, so the letterbox bars are black. Without a texture, only
    // the black is drawn.
    driver->draw2DRectangle(video::SColor(255, 0, 0, 0), window);
    if (texture) {
        const core::dimension2du size = texture->getOriginalSize();
        // The whole texture is scaled into the target rectangle, drawn without its alpha channel.
        driver->draw2DImage(texture, target, core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr,
                            false);
    }
}

void VideoObject::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // The node itself draws nothing, since render is empty. It registers only when debug data is
    // visible, and the base call still registers the children.
    if (DebugDataVisible)
        SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

const core::aabbox3df& VideoObject::getBoundingBox() const
{
    // A zero box, returned by reference, for a node whose cube was never made or was dropped in
    // clone.
    static const core::aabbox3df none(0, 0, 0, 0, 0, 0);
    return m_screenNode ? m_screenNode->getBoundingBox() : none;
}

// The node has no materials of its own (the count is 0), so the shared identity material answers
// any index.
video::SMaterial& VideoObject::getMaterial(u32) { return video::IdentityMaterial; }

scene::ESCENE_NODE_TYPE VideoObject::getType() const { return VIDEO_OBJECT_ID; }

scene::ISceneNode* VideoObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    VideoObject* node = new VideoObject(newParent, newManager, ID);
    // The cloned children bring this object's box along: drop the one just made.
    if (node->m_screenNode)
        node->m_screenNode->remove();
    node->m_screenNode = nullptr;
    node->cloneTideMembers(this, newManager);
    // The first cube among the cloned children takes over as the screen node; with none,
    // m_screenNode stays null.
    for (scene::ISceneNode* child : node->getChildren())
        if (child->getType() == scene::ESNT_CUBE) {
            node->m_screenNode = static_cast<scene::IMeshSceneNode*>(child);
            break;
        }
    node->m_videoType = m_videoType;
    node->m_scaleType = m_scaleType;
    node->m_videoFileName = m_videoFileName;
    // With a parent, the parent holds its own reference, so the one from new is released.
    if (newParent)
        node->drop();
    return node;
}
