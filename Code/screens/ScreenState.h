#pragma once
#include <irrlicht.h>

class ScreenCamera;
class TheoraVideoClip;

// One page of the 3D title menu: a camera view (where the camera stands and what
// it looks at) and what runs while the page is the current one. The menu
// controller stacks the pages; the top one is current.
class ScreenState {
public:
    ScreenState(const irr::core::vector3df& cameraPosition, const irr::core::vector3df& cameraTarget);
    virtual ~ScreenState() = default;

    // The page becomes current: the camera glides to its view.
    virtual void start(ScreenCamera* camera);
    // Once per frame while current and the camera rests, before the 3D buttons.
    virtual void update() {}
    // The page stops being current.
    virtual void end() {}
    virtual void draw() {}

    irr::core::vector3df m_cameraPosition;
    irr::core::vector3df m_cameraTarget;
};

// The credits page: plays a named clip of the menu scene while it is current,
// with the music faded out.
class ScreenStateCredits : public ScreenState {
public:
    ScreenStateCredits(const irr::core::vector3df& cameraPosition, const irr::core::vector3df& cameraTarget,
                       const irr::core::stringc& clipName);
    ~ScreenStateCredits() override = default;

    // Finds the clip anew, plays it from its first second and fades the music out.
    void start(ScreenCamera* camera) override;
    // Fades the music back in and pauses the clip where it stands.
    void end() override;

    irr::core::stringc m_clipName;
    TheoraVideoClip* m_clip = nullptr; // the video glue owns it
};

// The menu's camera node, gliding between page views with a smoothstep, and the
// ray under the cursor.
class ScreenCamera {
public:
    // Adds an active camera to the scene (the scene owns it) at the view, marked so
    // the scene writer does not save it.
    ScreenCamera(const irr::core::vector3df& position, const irr::core::vector3df& target, float duration);

    void startTransition(const irr::core::vector3df& position, const irr::core::vector3df& target);
    void update(float dt);
    // The eased share of a glide for its linear share t (0..1): 3t^2 - 2t^3.
    static float ease(float t);
    // The ray from the camera through the cursor.
    irr::core::line3df projectMouseInto3DSpace() const;

    irr::scene::ICameraSceneNode* m_camera = nullptr;
    bool m_inTransition = false;
    irr::core::vector3df m_endPosition;
    irr::core::vector3df m_endTarget;
    irr::core::vector3df m_startPosition;
    irr::core::vector3df m_startTarget;
    float m_elapsed = 0.f;
    float m_duration = 2.f;
};
