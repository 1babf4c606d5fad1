#pragma once
#include "shell/engine/TideSceneNode.h"
#include "shell/video/FullScreenVideo.h"

// How a video object shows its clip: over the whole window, or on its box in the scene.
enum eVideoType { VIDEO_FULLSCREEN = 0, VIDEO_IN_3D_SPACE = 1 };
extern const irr::c8* const VideoTypeNames[];
extern const irr::c8* const ScaleTypeNames[];

// A video clip in a level or made by code (between-level videos, the opening
// video): opened through the clip manager, shown on a box child and, full screen,
// drawn over the frame by the clip manager's list.
class VideoObject : public TideSceneNode, public IFullScreenVideo {
public:
    // The clip manager's texture sizing modes, by the same values.
    enum eScaleType {
        SCALE_NONE = 0,
        SCALE_FIT_WINDOW = 1,
        SCALE_FIT_WINDOW_RATIO = 2,
        SCALE_POWER_OF_TWO_UP = 3,
        SCALE_POWER_OF_TWO_DOWN = 4
    };

    // The factory's form: opens nothing until the attributes are read.
    VideoObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    // The form used by code: fades the music out and opens the clip at once.
    VideoObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
                const irr::core::stringc& videoFileName, const irr::core::stringc& videoClipName, bool loop,
                eVideoType videoType, eScaleType scaleType, bool startOnLoad);
    ~VideoObject() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // With the physics running, opens the clip once the attributes are read.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::u32 getMaterialCount() const override { return 0; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    // Opens the clip; a clip that does not open is tried again every 250 ms for 3 s.
    void playVideo();
    // Paints the current frame over the window (letterboxed on narrow windows).
    void renderVideo() override;

    // Where a clip of frame size `frame` is drawn on a window: stretched over it when
    // wider than 1.49, else full width, letterboxed.
    static irr::core::recti destination(irr::s32 screenWidth, irr::s32 screenHeight, irr::f32 aspect,
                                        const irr::core::dimension2di& frame);

    // How playVideo waits between attempts; tests count the waits instead of sleeping.
    static void (*s_retryWait)(irr::u32 ms);

    irr::core::stringc m_videoFileName{"Content/Videos/zorvo.ogg"};
    irr::core::stringc m_videoClipName;
    irr::s32 m_videoType = VIDEO_FULLSCREEN;
    irr::s32 m_scaleType = SCALE_FIT_WINDOW;
    irr::scene::IMeshSceneNode* m_screenNode = nullptr;
    irr::video::ITexture* m_texture = nullptr;
    bool m_loop = true;
    bool m_startOnLoad = true;
    irr::f32 m_retryTime = 0.f;

private:
    void makeScreenNode();
};
