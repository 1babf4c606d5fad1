#pragma once
// The events a trigger runs: the base class, one class per kind, and the factory
// that makes the class of a kind. Each kind keeps its options in members named
// after their keys and stores them in the trigger's attribute block.
#include <irrlicht.h>

class TriggerObject;
class CGUITTFont;

// The kinds by index, as stored by name through eTriggerEndNames.
enum eTriggerEnd {
    TRIGGER_END_NOTHING = 0,
    TRIGGER_END_ADD_SUSPICION,
    TRIGGER_END_CHANGE_MUSIC,
    TRIGGER_END_REMOVE_POPUP,
    TRIGGER_END_POPUP_SCREEN,
    TRIGGER_END_CHALLENGE_COMPLETE,
    TRIGGER_END_CHANGE_ANIMATION,
    TRIGGER_END_REMOVE_OBJECT,
    TRIGGER_END_END_LEVEL,
    TRIGGER_END_SET_OBJECT_GOLD,
    TRIGGER_END_SET_OBJECT_NORMAL,
    TRIGGER_END_MOVE_OBJECT_TO_POS,
    TRIGGER_END_RUN_FAKE_TRANSITION,
    TRIGGER_END_MAJOR_OBJECTIVE_COMPLETE,
    TRIGGER_END_MOVE_CAMERA,
    TRIGGER_END_TOGGLE_CONTROLS,
    TRIGGER_END_TIDE_FALL,
    TRIGGER_END_LEVEL_CHECKPOINT,
    TRIGGER_END_TIDE_LIMP,
    TRIGGER_END_END_GAME,
    TRIGGER_END_COUNT
};

extern const irr::c8* const eTriggerEndNames[];
// The animator a "Change Animation" event attaches.
extern const irr::c8* const eTriggerAnimations[];
enum eTriggerAnimation { TRIGGER_ANIMATION_CIRCLE = 0, TRIGGER_ANIMATION_STRAIGHT, TRIGGER_ANIMATION_SPLINE };
// The settings of "Toggle Controls".
extern const irr::c8* const eToggleActivityNames[];
enum eToggleActivity { TOGGLE_DISABLE = 0, TOGGLE_ENABLE, TOGGLE_NOTHING };

// The "Nothing" event and the base of every kind.
class TriggerEventInfo {
public:
    // The owner; events read its active flag.
    TriggerObject* m_trigger;
    // The kind this object is (its index in eTriggerEndNames).
    int m_kind;

    explicit TriggerEventInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_NOTHING) {}
    virtual ~TriggerEventInfo() {}
    // Every step of the trigger, active or not.
    virtual void update() {}
    // Once on the trigger's rising edge.
    virtual void act() {}
    // Appends the kind's keys to the trigger's block.
    virtual void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const {}
    // Reads the kind's keys that are present.
    virtual void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) {}

    // A new event of the class of `kind`; the base event for a kind outside 0..19.
    static TriggerEventInfo* create(int kind, TriggerObject* trigger);

protected:
    TriggerEventInfo(TriggerObject* trigger, int kind) : m_trigger(trigger), m_kind(kind) {}
};

class AddSuspicionInfo : public TriggerEventInfo {
public:
    explicit AddSuspicionInfo(TriggerObject* trigger);
    // Adds the amount unless the last addition was less than the timer ago.
    void act() override;
    // Counts time since the last addition; adds again every timer period while active.
    void update() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::f32 m_amount = 0.f;
    irr::f32 m_elapsed = 0.f;
    irr::f32 m_suspicionTimer = 0.f;
};

class ChangeMusicInfo : public TriggerEventInfo {
public:
    explicit ChangeMusicInfo(TriggerObject* trigger);
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::f32 m_levelAreaId = 0.f;
};

class RemovePopupInfo : public TriggerEventInfo {
public:
    explicit RemovePopupInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_REMOVE_POPUP) {}
};

class PopupScreenInfo : public TriggerEventInfo {
public:
    explicit PopupScreenInfo(TriggerObject* trigger);
    ~PopupScreenInfo() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_message;
    irr::core::stringc m_popupScreen;
    irr::f32 m_popupTimer = 0.f;
    irr::s32 m_xPosition = 0;
    irr::s32 m_yPosition = 0;
    // The card's own TrueType font for its message; null when the font file
    // cannot be read (the card then writes with the GUI's bitmap font).
    CGUITTFont* m_font = nullptr;
};

class ChallengeCompleteInfo : public TriggerEventInfo {
public:
    explicit ChallengeCompleteInfo(TriggerObject* trigger);
    void act() override { m_complete = true; }
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    bool m_complete = false;
    irr::s32 m_challengeNumber = 0;
    irr::core::stringc m_challengeName{"0"};
    // The number of the level objective named m_challengeName (ignoring case; the
    // last match wins); unchanged without a match or a level.
    void lookUpChallengeNumber();
};

// Sets a mesh's frame loop and may set the node moving with one of the engine's
// fly animators.
class ChangeAnimationInfo : public TriggerEventInfo {
public:
    explicit ChangeAnimationInfo(TriggerObject* trigger)
        : TriggerEventInfo(trigger, TRIGGER_END_CHANGE_ANIMATION) {}
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;

    enum { MaxPoints = 10 };
    irr::s32 m_animatorKind = TRIGGER_ANIMATION_SPLINE;
    // Found on the first activation that finds it; belongs to the scene.
    irr::scene::ISceneNode* m_targetNode = nullptr;
    irr::s32 m_animatedObjectId = 0;
    irr::s32 m_startFrame = 0;
    irr::s32 m_endFrame = 0;
    bool m_movingObject = false;
    irr::core::vector3df m_center{0, 0, 0};
    irr::f32 m_radius = 0.f;
    irr::f32 m_circleSpeed = 0.f;
    irr::core::vector3df m_direction{0, 0, 0};
    irr::core::vector3df m_startPathPoint{0, 0, 0};
    irr::core::vector3df m_endPathPoint{0, 0, 0};
    irr::s32 m_timeForWay = 0;
    bool m_straightLineLoop = false;
    irr::f32 m_splineSpeed = 0.f;
    irr::f32 m_tightness = 0.f;
    bool m_splineLoop = false;
    bool m_splinePingPong = false;
    irr::core::vector3df m_points[MaxPoints];
    // The points present in the file, in key order.
    irr::core::array<irr::core::vector3df> m_splinePoints;
    irr::s32 m_numberOfPoints = 0;
};

class RemoveObjectInfo : public TriggerEventInfo {
public:
    explicit RemoveObjectInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_REMOVE_OBJECT) {}
};

class EndLevelInfo : public TriggerEventInfo {
public:
    explicit EndLevelInfo(TriggerObject* trigger);
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_nextLevel;
    irr::core::stringc m_newCutScene;
    irr::core::stringc m_clipName{"Input a Unique Name"};
};

// Base of the two kinds that name a physics object by "GoldName".
class GoldNameInfo : public TriggerEventInfo {
public:
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_goldName{"0"};

protected:
    // Sets the gold flag of the plain physics object named exactly m_goldName.
    void setGold(bool gold);
    GoldNameInfo(TriggerObject* trigger, int kind) : TriggerEventInfo(trigger, kind) {}
};

class SheenObjectGoldInfo : public GoldNameInfo {
public:
    explicit SheenObjectGoldInfo(TriggerObject* trigger) : GoldNameInfo(trigger, TRIGGER_END_SET_OBJECT_GOLD) {}
    void act() override { setGold(true); }
};

class SheenObjectNormalInfo : public GoldNameInfo {
public:
    explicit SheenObjectNormalInfo(TriggerObject* trigger) : GoldNameInfo(trigger, TRIGGER_END_SET_OBJECT_NORMAL) {}
    void act() override { setGold(false); }
};

class MoveObjectToPosInfo : public TriggerEventInfo {
public:
    explicit MoveObjectToPosInfo(TriggerObject* trigger);
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_objectName{"0"};
    irr::core::stringc m_targetName{"0"};
};

class RunFakeTransitionInfo : public TriggerEventInfo {
public:
    explicit RunFakeTransitionInfo(TriggerObject* trigger)
        : TriggerEventInfo(trigger, TRIGGER_END_RUN_FAKE_TRANSITION) {}
    void act() override;
};

class MajorObjectiveCompleteInfo : public TriggerEventInfo {
public:
    explicit MajorObjectiveCompleteInfo(TriggerObject* trigger);
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_majorObjectiveName{"0"};
};

class MoveCameraInfo : public TriggerEventInfo {
public:
    explicit MoveCameraInfo(TriggerObject* trigger);
    // Holds the camera at the position, looking at the point.
    void act() override;
    // Follows the player with the camera's eyes while active; lets go once inactive.
    void update() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::vector3df m_cameraPosition{0, 0, 0};
    irr::core::vector3df m_lookAtPos{0, 0, 0};
    bool m_holdingCamera = false;
    bool m_targetPlayer = false;
};

// Allows or forbids mode switches, grabbing and walking; may force a mode or a release.
class ToggleControlsInfo : public TriggerEventInfo {
public:
    explicit ToggleControlsInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_TOGGLE_CONTROLS) {}
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::s32 m_switchIntoArmsMode = TOGGLE_NOTHING;
    irr::s32 m_switchIntoFeetMode = TOGGLE_NOTHING;
    irr::s32 m_grabbing = TOGGLE_NOTHING;
    irr::s32 m_walking = TOGGLE_NOTHING;
    bool m_forceIntoArmsMode = false;
    bool m_forceIntoFeetMode = false;
    bool m_forceRelease = false;
};

class TideFallInfo : public TriggerEventInfo {
public:
    explicit TideFallInfo(TriggerObject* trigger);
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::vector3df m_direction{0, 0, 0};
};

class LevelCheckpointInfo : public TriggerEventInfo {
public:
    explicit LevelCheckpointInfo(TriggerObject* trigger);
    void act() override;
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::vector3df m_spawnLocation{0, 0, 0};
    irr::s32 m_checkPointNumber = -1;
};

class TideLimpInfo : public TriggerEventInfo {
public:
    explicit TideLimpInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_TIDE_LIMP) {}
    void update() override;
};

class EndGameInfo : public TriggerEventInfo {
public:
    explicit EndGameInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_END_GAME) {}
    void act() override;
    void update() override;
};
