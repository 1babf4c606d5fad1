#pragma once
// The events a trigger runs: the base class, one class per kind, and the factory
// that makes the class of a kind. Each kind keeps its options in members named
// after their keys and stores them in the trigger's attribute block.
#include <irrlicht.h>

class TriggerObject;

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
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::f32 m_amount = 0.f;
    irr::f32 m_elapsed = 0.f;
    irr::f32 m_suspicionTimer = 0.f;
};

class ChangeMusicInfo : public TriggerEventInfo {
public:
    explicit ChangeMusicInfo(TriggerObject* trigger);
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
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_message;
    irr::core::stringc m_popupScreen;
    irr::f32 m_popupTimer = 0.f;
    irr::s32 m_xPosition = 0;
    irr::s32 m_yPosition = 0;
};

class ChallengeCompleteInfo : public TriggerEventInfo {
public:
    explicit ChallengeCompleteInfo(TriggerObject* trigger);
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    bool m_complete = false;
    irr::s32 m_challengeNumber = 0;
    irr::core::stringc m_challengeName{"0"};
};

// Its options follow the animator it drives; they come with its work.
class ChangeAnimationInfo : public TriggerEventInfo {
public:
    explicit ChangeAnimationInfo(TriggerObject* trigger)
        : TriggerEventInfo(trigger, TRIGGER_END_CHANGE_ANIMATION) {}
};

class RemoveObjectInfo : public TriggerEventInfo {
public:
    explicit RemoveObjectInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_REMOVE_OBJECT) {}
};

class EndLevelInfo : public TriggerEventInfo {
public:
    explicit EndLevelInfo(TriggerObject* trigger);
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
    GoldNameInfo(TriggerObject* trigger, int kind) : TriggerEventInfo(trigger, kind) {}
};

class SheenObjectGoldInfo : public GoldNameInfo {
public:
    explicit SheenObjectGoldInfo(TriggerObject* trigger) : GoldNameInfo(trigger, TRIGGER_END_SET_OBJECT_GOLD) {}
};

class SheenObjectNormalInfo : public GoldNameInfo {
public:
    explicit SheenObjectNormalInfo(TriggerObject* trigger) : GoldNameInfo(trigger, TRIGGER_END_SET_OBJECT_NORMAL) {}
};

class MoveObjectToPosInfo : public TriggerEventInfo {
public:
    explicit MoveObjectToPosInfo(TriggerObject* trigger);
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_objectName{"0"};
    irr::core::stringc m_targetName{"0"};
};

class RunFakeTransitionInfo : public TriggerEventInfo {
public:
    explicit RunFakeTransitionInfo(TriggerObject* trigger)
        : TriggerEventInfo(trigger, TRIGGER_END_RUN_FAKE_TRANSITION) {}
};

class MajorObjectiveCompleteInfo : public TriggerEventInfo {
public:
    explicit MajorObjectiveCompleteInfo(TriggerObject* trigger);
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::stringc m_majorObjectiveName{"0"};
};

class MoveCameraInfo : public TriggerEventInfo {
public:
    explicit MoveCameraInfo(TriggerObject* trigger);
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::vector3df m_cameraPosition{0, 0, 0};
    irr::core::vector3df m_lookAtPos{0, 0, 0};
    bool m_holdingCamera = false;
    bool m_targetPlayer = false;
};

// Its options are written under conditions of their own; they come with its work.
class ToggleControlsInfo : public TriggerEventInfo {
public:
    explicit ToggleControlsInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_TOGGLE_CONTROLS) {}
};

class TideFallInfo : public TriggerEventInfo {
public:
    explicit TideFallInfo(TriggerObject* trigger);
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::vector3df m_direction{0, 0, 0};
};

class LevelCheckpointInfo : public TriggerEventInfo {
public:
    explicit LevelCheckpointInfo(TriggerObject* trigger);
    void serializeOptions(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeOptions(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options) override;
    irr::core::vector3df m_spawnLocation{0, 0, 0};
    irr::s32 m_checkPointNumber = -1;
};

class TideLimpInfo : public TriggerEventInfo {
public:
    explicit TideLimpInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_TIDE_LIMP) {}
};

class EndGameInfo : public TriggerEventInfo {
public:
    explicit EndGameInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_END_GAME) {}
};
