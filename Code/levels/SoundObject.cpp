/*
 * Plays one sound event for a scene node, starting it when the level starts, on its parent's
 * collision, or on a trigger's rising or falling edge, and optionally placing it in 3D at the
 * node's position. The settings are saved and loaded as attributes. On the first logic step, init
 * fetches the event and finds the trigger by id. Each later step reads the trigger's edge to start
 * or stop the sound, then re-places it. Any failure to place or play sets m_failed, after which
 * onLogicStep and onParentCollision return early.
 */
#include "levels/SoundObject.h"
#include "triggers/TriggerAttributes.h"
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "levels/SceneTreeIterator.h"
#include "levels/TriggerEdge.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/audio/EventSystem.h"
#include "triggers/TriggerObject.h"

using namespace irr;

// The names are indexed by the SoundTrigger value and ended by null for the enum attribute
// helpers, so their order must follow the enum.
const c8* const eSoundEventTypeNames[] = {"On Start", "On Parent Collision", "On Trigger Condition",
                                          "On Trigger Condition Unmet", 0};

namespace {
bool followsTrigger(s32 soundTrigger)
{
    return soundTrigger == SOUND_ON_TRIGGER_CONDITION || soundTrigger == SOUND_ON_TRIGGER_CONDITION_UNMET;
}
}

SoundObject::SoundObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : SettingsNode(parent, manager, id)
{
}

SoundObject::~SoundObject()
{
    // Ends as the project's fade-out allows.
    if (game.m_soundManager && !game.m_soundManager->m_disabled && m_event)
        m_event->stop(false);
}

scene::ESCENE_NODE_TYPE SoundObject::getType() const { return SOUND_OBJECT_ID; }

void SoundObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    out->addString("EventName", m_eventName.c_str());
    out->addFloat("Volume", m_volume);
    out->addBool("Looping", m_looping);
    out->addBool("Use3D", m_use3D);
    triggerattr::writeEnum(out, "SoundTrigger", m_soundTrigger, eSoundEventTypeNames);
    // The trigger id is written only for the two trigger kinds, matching what
    // deserializeAttributes reads back.
    if (followsTrigger(m_soundTrigger))
        out->addInt("TriggerID", m_triggerId);
}

void SoundObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);
    if (in->existsAttribute("EventName"))
        m_eventName = in->getAttributeAsString("EventName");
    if (in->existsAttribute("Volume"))
        m_volume = in->getAttributeAsFloat("Volume");
    if (in->existsAttribute("Looping"))
        m_looping = in->getAttributeAsBool("Looping");
    if (in->existsAttribute("Use3D"))
        m_use3D = in->getAttributeAsBool("Use3D");
    if (in->existsAttribute("SoundTrigger"))
        m_soundTrigger = levelmath::enumFromAttribute(in, "SoundTrigger", eSoundEventTypeNames);
    // SoundTrigger must be read first. Kinds other than the trigger kinds clear the id, so init
    // searches for no trigger.
    if (!followsTrigger(m_soundTrigger))
        m_triggerId = -1;
    else if (in->existsAttribute("TriggerID"))
        m_triggerId = in->getAttributeAsInt("TriggerID");
}

bool SoundObject::place()
{
    const core::vector3df position = getAbsolutePosition();
    const core::vector3df velocity(0, 0, 0), orientation(0, 0, 1);
    // game.m_soundManager is dereferenced unchecked here. Both callers check it before calling.
    return game.m_soundManager->setEvent3D(m_event, &position, &velocity, &orientation);
}

void SoundObject::init()
{
    // Once the whole level is loaded, the trigger included.
    SoundManager* sound = game.m_soundManager;
    if (sound) {
        m_event = sound->initNewEvent(m_eventName.c_str());
        if (m_event)
            sound->setVolume(m_event, m_volume * 0.01f);
        // The start sound plays only once, here, because init runs only once.
        if (m_soundTrigger == SOUND_ON_START && m_event)
            sound->playEvent(m_event);
    }
    if (m_triggerId >= 0) {
        // The last match in walk order wins; no match is no trigger, silently.
        for (SceneTreeIterator it; !it.End(); it.Next())
            if ((*it.m_current)->getID() == m_triggerId && (*it.m_current)->getType() == TRIGGER_OBJECT_ID)
                if (auto* trigger = dynamic_cast<TriggerObject*>(*it.m_current))
                    m_trigger = trigger;
    }
    // This flag is cleared even when no event or trigger was found, so init never retries.
    m_needsInit = false;
}

void SoundObject::startEvent()
{
    SoundManager* sound = game.m_soundManager;
    if (!sound)
        return;
    // Every start plays a freshly fetched instance.
    if (!m_eventName.empty()) {
        m_event = sound->initNewEvent(m_eventName.c_str());
        if (m_event)
            sound->setVolume(m_event, m_volume * 0.01f);
    }
    if (!m_event)
        return;
    // A placement failure is flagged, yet play is still attempted this time. The flag stops the
    // node only from the next step on.
    if (m_use3D && !place())
        m_failed = true;
    if (!sound->playEvent(m_event))
        m_failed = true;
}

void SoundObject::onParentCollision()
{
    if (m_failed || m_soundTrigger != SOUND_ON_PARENT_COLLISION)
        return;
    startEvent();
}

void SoundObject::stopEvent()
{
    if (!m_event)
        return;
    m_event->stop(false);
    // A looping event is checked again after the first stop and stopped a second time if it still
    // reports playing.
    if (m_looping) {
        int state = 0;
        m_event->getState(&state);
        if (state == tideaudio::EVENT_STATE_PLAYING)
            m_event->stop(false);
    }
}

void SoundObject::onLogicStep(u32 timeMs)
{
    if (m_failed)
        return;
    // init must run before m_trigger is read below.
    if (m_needsInit)
        init();
    if (m_trigger) {
        const TriggerEdge edge = readTriggerEdge(m_trigger);
        // For the condition kind, a rise starts the sound and a fall stops it. The unmet kind does
        // the reverse.
        if (m_soundTrigger == SOUND_ON_TRIGGER_CONDITION) {
            if (edge.rising())
                startEvent();
            else if (edge.falling())
                stopEvent();
        } else if (m_soundTrigger == SOUND_ON_TRIGGER_CONDITION_UNMET) {
            if (edge.falling())
                startEvent();
            else if (edge.rising())
                stopEvent();
        }
    }
    // The sound is re-placed every step, so a 3D sound follows a moving node.
    if (m_event && m_use3D && game.m_soundManager && !place())
        m_failed = true;
    animateSubtree(timeMs);
}

scene::ISceneNode* SoundObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    // Null arguments fall back to this node's own parent and manager.
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    auto* node = new SoundObject(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    node->m_eventName = m_eventName;
    node->m_soundTrigger = m_soundTrigger;
    node->m_volume = m_volume;
    node->m_triggerId = m_triggerId;
    // The clone shares the same trigger pointer rather than searching for one again.
    node->m_trigger = m_trigger;
    node->m_looping = m_looping;
    node->m_use3D = m_use3D;
    node->m_box = m_box;
    // The parent holds its own reference, so the creation reference is dropped. Without a parent,
    // the caller owns the only reference.
    if (newParent)
        node->drop();
    return node;
}
