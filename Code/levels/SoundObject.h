#pragma once
#include "levels/LevelNode.h"

class TriggerObject;
namespace tideaudio {
class Event;
}

// Names of the ways a sound object starts (null-terminated, index = value).
extern const irr::c8* const eSoundEventTypeNames[];

enum eSoundEventType {
    SOUND_ON_START = 0,
    SOUND_ON_PARENT_COLLISION,
    SOUND_ON_TRIGGER_CONDITION,
    SOUND_ON_TRIGGER_CONDITION_UNMET
};

// One event of the sound project placed in the level: started when the level
// begins or on a trigger's edges, kept on the node's position, stopped on the
// opposite edge.
class SoundObject : public SettingsNode {
public:
    SoundObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~SoundObject() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;
    // The physics object this one sits under was knocked audibly: an "On Parent
    // Collision" sound plays a fresh instance of its event.
    void onParentCollision();

    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
    irr::core::stringc m_eventName;
    irr::s32 m_soundTrigger = SOUND_ON_START;
    tideaudio::Event* m_event = nullptr; // the kit's instance, not owned
    irr::f32 m_volume = 100.f;            // percent
    irr::s32 m_triggerId = -1;
    TriggerObject* m_trigger = nullptr; // found at the first step
    bool m_looping = false;
    bool m_use3D = true;
    bool m_needsInit = true;
    // The kit refused a start or a 3D update: the node stays inert from then on.
    bool m_failed = false;

protected:
    void onLogicStep(irr::u32 timeMs) override;

private:
    void init();
    void startEvent();
    void stopEvent();
    // The node's position, at rest, facing +z; false when the kit refuses it.
    bool place();
};
