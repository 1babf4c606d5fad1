#pragma once
// The trigger volume of the levels: a start expression over other triggers (or a
// comparison with the player's suspicion), one of nine conditions, a delay and one
// event. Level objects, events and other triggers read its active flag.
#include "physics/ContactTargets.h"
#include "shell/engine/TideSceneNode.h"
#include "triggers/ObjectExpression.h"

#include <irrlicht.h>

class NxActor;
class TriggerEventInfo;

// Name tables stored in level files (null-terminated; index = value).
extern const irr::c8* const eTriggerConditionNames[];
extern const irr::c8* const eComparisonNames[];
extern const irr::c8* const eTriggerStartNames[];

enum eTriggerCondition {
    TRIGGER_CONDITION_IMMEDIATELY = 0,
    TRIGGER_CONDITION_PLAYER_COLLIDE,
    TRIGGER_CONDITION_OBJECT_INSIDE,
    TRIGGER_CONDITION_OBJECT_OUTSIDE,
    TRIGGER_CONDITION_OBJECT_GRABBED,
    TRIGGER_CONDITION_ESC_PRESSED,
    TRIGGER_CONDITION_MIDDLE_MOUSE,
    TRIGGER_CONDITION_MAJOR_OBJECTIVE,
    TRIGGER_CONDITION_CHECKPOINT,
};

enum eComparison { COMPARISON_GREATER_THAN = 0, COMPARISON_LESS_THAN };

enum eTriggerStart {
    TRIGGER_START_ON_START = 0,
    TRIGGER_START_IF_ACTIVE,
    TRIGGER_START_IF_NOT_ACTIVE,
    TRIGGER_START_SUSPICION_LEVEL,
};

class TriggerObject : public TideSceneNode, public TriggerContact {
public:
    typedef irr::core::list<irr::scene::ISceneNode*> NodeList;

    // The start expression: operands are trigger ids, "!" negates one.
    class TriggerActivityExpression : public ObjectExpression {
    public:
        // Holds while the named trigger is active (inverted by "!"); always false
        // when no trigger has the id.
        class TriggerNode : public ObjectExpression::ExpressionNode {
        public:
            ~TriggerNode() override { m_trigger = nullptr; }
            void stringToExpression(irr::core::stringc text) override;
            bool evaluate(void* context) override;
            bool m_negate = false;
            TriggerObject* m_trigger = nullptr;
        };
        ExpressionNode* createNode(irr::core::stringc text) override;
    };

    TriggerObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager, irr::s32 id);
    ~TriggerObject() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;
    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return m_material; }
    irr::u32 getMaterialCount() const override { return 0; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    // The set-up of the first step: watched objects, start expression, the escape
    // pop-up trigger. Later calls do nothing.
    void Init();
    // Tests the condition (from the fourth step on) and sets m_condMet.
    void CheckConditionMet();
    bool CheckPlayerCollision();
    void CheckModeSwitch();
    void CheckMajorObjectiveComplete();
    // Appends the physics objects of `node`'s subtree named by m_physicsObjectIds.
    void AddPhysicsObjectsToList(irr::scene::ISceneNode* node);

    // The trigger's own pop-up picture: shown sliding up from the bottom edge,
    // timed by "PopupTimer" (below 0: until removed).
    void addPopup();
    void removePopup();
    // Slide and timer, once in every started step; the timer stands still while
    // something is drawn over the room.
    void CheckPopupCounter();
    // The Esc key dismisses the escape pop-up trigger's picture, once.
    void dismissByEsc();
    // The mode switch dismisses this trigger's own pop-up state, once.
    void dismissByModeSwitch();

    // From the physics trigger report: a node's actor entered or left the volume.
    void AddAsCollided(irr::scene::ISceneNode* node) override;
    void RemoveAsCollided(irr::scene::ISceneNode* node) override;

    // The challenge number and completion of a "Challenge Complete" event (0 and
    // false for every other kind).
    int getChallenge();
    bool isChallengeComplete();
    irr::core::stringc getObjectiveName() { return m_majorObjectiveName; }

    // Turns the legacy id lists into expression text (into the same members).
    void convertToNewExpression();
    // (Re)builds m_expression from the start expression text.
    void buildStartExpression();
    // The physics volume for the collision conditions; the actor's user data is
    // this node.
    void CreateTriggerBody();
    // Kinematic move of the volume to the node's absolute position and rotation.
    void UpdatePhysicsBody();

    NxActor* m_actor = nullptr;
    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
    irr::video::SMaterial m_material;
    NodeList m_watchedObjects;
    // Nodes whose actors are inside the volume now; no node twice.
    NodeList m_collidedNodes;
    irr::core::list<irr::s32> m_physicsObjectIds;
    irr::core::stringc m_triggerIds;
    irr::core::stringc m_activeIds;
    irr::core::stringc m_inactiveIds;
    irr::core::stringc m_physicsObjectIdText;
    irr::s32 m_triggerActive = TRIGGER_START_ON_START;
    irr::s32 m_condition = TRIGGER_CONDITION_PLAYER_COLLIDE;
    // The kind the trigger acts on and writes; the pop-up may change it at run time.
    irr::s32 m_eventKind = 0;
    TriggerEventInfo* m_eventInfo;
    irr::s32 m_frameCount = 0;
    irr::f32 m_delaySeconds = 0.f;
    irr::f32 m_delayTimer = 0.f;
    irr::s32 m_comparisonType = COMPARISON_GREATER_THAN;
    irr::f32 m_suspicionAmount = 5.f;
    bool m_startOnSuspicion = false;
    bool m_startMet = true;
    // Active in this step, and in the previous one.
    bool m_condMet = false;
    bool m_lastCondMet = false;
    bool m_onceCondMetAlwaysMet = false;
    bool m_resetTimerIfUnmet = false;
    bool m_firstFrame = true;
    irr::video::ITexture* m_popupTexture = nullptr;
    irr::gui::IGUIImage* m_popupImage = nullptr;
    irr::gui::IGUIImage* m_popupContainer = nullptr;
    irr::core::stringc m_popupScreen;
    irr::f32 m_popupElapsed = 0.f;
    irr::f32 m_popupTimer = 0.f;
    irr::s32 m_popupWidth = 0;
    irr::s32 m_popupHeight = 0;
    bool m_popupShown = false;
    irr::core::stringc m_majorObjectiveName{"0"};
    bool m_majorObjectiveMet = false;
    bool m_onBodyCollision = true;
    bool m_onArmCollision = true;
    bool m_onFootCollision = false;
    irr::s32 m_whichCheckPoint = 0;
    irr::s32 m_popUpTriggerId = -1;
    TriggerObject* m_escPopUpTriggerObj = nullptr;
    TriggerActivityExpression* m_expression = nullptr;
    irr::core::stringc m_startExpression;

protected:
    // One step: start, condition, delay, the event on the rising edge, the event's
    // per-step work, then the node's own animation.
    void onLogicStep(irr::u32 timeMs) override;
    // Runs the event of m_eventKind (the rising edge).
    void runEvent();
    // The orientation of the node's absolute transformation as the kit's quaternion.
    void orientActorToNode(bool move);
};

// The pieces of `text` between occurrences of `c`, empty ones included (none for
// an empty text).
irr::core::list<irr::core::stringc> conversionSplit(irr::core::stringc text, char c);
// `text` without spaces, tabs, line feeds and carriage returns at both ends.
irr::core::stringc trimBlanks(const irr::core::stringc& text);
