/*
 * Reads and writes a trigger's level attributes, builds its start expression and owns the physics
 * volume that reports collisions back to it. deserializeAttributes is the hub: it folds the legacy
 * id-list keys into m_startExpression, rebuilds the event info object when the event kind changes,
 * recreates the physics volume and loads the pop-up picture. The start expression is parsed only
 * when buildStartExpression runs, and each operand node looks up its trigger by id at that moment
 * and then reads that trigger's m_condMet. The physics actor's userData points back at this node
 * so the physics report reaches AddAsCollided and RemoveAsCollided. The destructor and
 * CreateTriggerBody clear that link before the node lets go of the actor.
 */
#include "triggers/TriggerObject.h"

#include "levels/NodeTypes.h"
#include "levels/SceneTreeIterator.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "triggers/TriggerAttributes.h"
#include "triggers/TriggerInfo.h"

#include <cstdlib>

using namespace irr;
using namespace triggerattr;

// The header states that each table's index is the enum value, so the order of each table must
// follow its enum's order, and the null entry ends the table.
const c8* const eTriggerConditionNames[] = {"Immediately",
                                            "On Player Collide",
                                            "On Object Inside",
                                            "On Object Outside",
                                            "On Object Grabbed",
                                            "On Esc Pressed",
                                            "On Middle Mouse Pressed",
                                            "On Major Objective Complete",
                                            "On CheckPoint Reached",
                                            0};
const c8* const eComparisonNames[] = {"Greater Than", "Less Than", 0};
// Only the legacy "TriggerActive" key is read with this table, and serializeAttributes never
// writes that key.
const c8* const eTriggerStartNames[] = {"On Start", "If Triggers Active", "If Triggers Not Active",
                                        "Suspicion Level", 0};

// ---------------------------------------------------------------- text helpers

static bool isBlank(c8 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Example: "  12 \n" moves begin to 2 and end from 6 to 4, which gives "12". An all-blank text
// ends with begin equal to end and gives an empty string.
core::stringc trimBlanks(const core::stringc& text)
{
    s32 begin = 0;
    s32 end = s32(text.size());
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return core::stringc(text.c_str() + begin, u32(end - begin));
}

// Because i runs up to and including size(), the last piece is emitted. "1,,2" gives "1", "", "2",
// and "3," gives "3", "".
core::list<core::stringc> conversionSplit(core::stringc text, char c)
{
    core::list<core::stringc> pieces;
    // An empty text yields no pieces rather than one empty piece.
    if (text.empty())
        return pieces;
    u32 start = 0;
    for (u32 i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == c) {
            pieces.push_back(core::stringc(text.c_str() + start, i - start));
            start = i + 1;
        }
    return pieces;
}

// ---------------------------------------------------------------- start expression

void TriggerObject::TriggerActivityExpression::TriggerNode::stringToExpression(core::stringc text)
{
    // The text is trimmed first so that a "!" after leading blanks is still seen.
    text = trimBlanks(text);
    if (!text.empty() && text[0] == '!') {
        m_negate = true;
        // remove drops every '!', so "!!5" negates only once.
        text.remove('!');
    }
    // A non-numeric operand parses as 0. If the id belongs to no TriggerObject, the dynamic_cast
    // leaves m_trigger null.
    s32 id = s32(std::atoi(text.c_str()));
    m_trigger = dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
}

bool TriggerObject::TriggerActivityExpression::TriggerNode::evaluate(void*)
{
    if (!m_trigger)
        return false;
    // A missing trigger gives false even when the operand is negated.
    return m_negate ? !m_trigger->m_condMet : m_trigger->m_condMet;
}

ObjectExpression::ExpressionNode* TriggerObject::TriggerActivityExpression::createNode(core::stringc text)
{
    TriggerNode* node = new TriggerNode();
    node->stringToExpression(text);
    return node;
}

// ---------------------------------------------------------------- node

TriggerObject::TriggerObject(scene::ISceneNode* parent, scene::ISceneManager* sceneManager, s32 id)
    : TideSceneNode(parent, sceneManager, id), m_eventInfo(new TriggerEventInfo(this))
{
}

TriggerObject::~TriggerObject()
{
    // While the game is quitting, the GUI elements are left untouched.
    if (!game.m_quit) {
        gui::IGUIImage* images[] = {m_popupImage, m_popupContainer};
        for (gui::IGUIImage* image : images)
            if (image) {
                image->setEnabled(false);
                image->setVisible(false);
                image->remove();
            }
        // The pop-up picture stays in the driver's cache: another trigger may show
        // the same file, and unused textures go when the level's meshes are dropped.
    }
    // The actor stays with the physics scene; unlink it so a later report cannot
    // reach this node.
    if (m_actor && m_actor->isAlive())
        m_actor->userData = nullptr;
    delete m_expression;
    delete m_eventInfo;
}

scene::ESCENE_NODE_TYPE TriggerObject::getType() const { return TRIGGER_OBJECT_ID; }

// The copy takes its settings by writing this node's attributes and reading them back.
scene::ISceneNode* TriggerObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    // Level content never copies a trigger; a copy takes the attribute block.
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    TriggerObject* copy = new TriggerObject(newParent, newManager, ID);
    copy->cloneTideMembers(this, newManager);
    // Without a scene manager no attributes are copied, so the copy keeps its constructor
    // defaults.
    if (newManager) {
        io::IAttributes* attributes = newManager->getFileSystem()->createEmptyAttributes();
        serializeAttributes(attributes);
        copy->deserializeAttributes(attributes);
        attributes->drop();
    }
    // The parent holds a reference, so the new node's own reference is dropped. Without a parent
    // the caller owns the returned node.
    if (newParent)
        copy->drop();
    return copy;
}

void TriggerObject::OnRegisterSceneNode()
{
    // The node is queued for rendering only while debug data is shown, and its children are
    // registered only while it is visible.
    if (IsVisible && DebugDataVisible != 0)
        SceneManager->registerNodeForRendering(this);
    if (IsVisible)
        ISceneNode::OnRegisterSceneNode();
}

void TriggerObject::AddAsCollided(scene::ISceneNode* node)
{
    if (!node)
        return;
    // The linear scan keeps the invariant that no node appears twice.
    for (NodeList::Iterator it = m_collidedNodes.begin(); it != m_collidedNodes.end(); ++it)
        if (*it == node)
            return;
    m_collidedNodes.push_back(node);
}

void TriggerObject::RemoveAsCollided(scene::ISceneNode* node)
{
    if (!node)
        return;
    for (NodeList::Iterator it = m_collidedNodes.begin(); it != m_collidedNodes.end(); ++it)
        if (*it == node) {
            // Returning straight after erase means the iterator, which erase leaves invalid, is
            // never used again.
            m_collidedNodes.erase(it);
            return;
        }
}

int TriggerObject::getChallenge()
{
    // The kind check is what lets the static_cast treat the info object as a
    // ChallengeCompleteInfo.
    if (m_eventInfo && m_eventInfo->m_kind == TRIGGER_END_CHALLENGE_COMPLETE)
        return static_cast<ChallengeCompleteInfo*>(m_eventInfo)->m_challengeNumber;
    return 0;
}

bool TriggerObject::isChallengeComplete()
{
    if (m_eventInfo && m_eventInfo->m_kind == TRIGGER_END_CHALLENGE_COMPLETE)
        return static_cast<ChallengeCompleteInfo*>(m_eventInfo)->m_complete;
    return false;
}

// ---------------------------------------------------------------- attributes

void TriggerObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    out->addString("TriggerStartExpression", m_startExpression.c_str());
    out->addBool("TriggerStartOnSuspicionLevel", m_startOnSuspicion);
    // The suspicion fields are written only when the suspicion start is enabled.
    if (m_startOnSuspicion) {
        writeEnum(out, "ComparisonType", m_comparisonType, eComparisonNames);
        out->addFloat("SuspicionAmount", m_suspicionAmount);
    }
    writeEnum(out, "TriggerCondition", m_condition, eTriggerConditionNames);
    // Only the keys that the chosen condition uses are written.
    switch (m_condition) {
    case TRIGGER_CONDITION_PLAYER_COLLIDE:
        out->addBool("OnBodyCollision", m_onBodyCollision);
        out->addBool("OnArmCollision", m_onArmCollision);
        out->addBool("OnFootCollision", m_onFootCollision);
        break;
    case TRIGGER_CONDITION_OBJECT_INSIDE:
    case TRIGGER_CONDITION_OBJECT_OUTSIDE:
    case TRIGGER_CONDITION_OBJECT_GRABBED:
        out->addString("PhysicsObjectIDs", m_physicsObjectIdText.c_str());
        break;
    case TRIGGER_CONDITION_ESC_PRESSED:
        out->addInt("PopUpTriggerID", m_popUpTriggerId);
        break;
    case TRIGGER_CONDITION_MAJOR_OBJECTIVE:
        out->addString("MajorObjectiveName", m_majorObjectiveName.c_str());
        break;
    case TRIGGER_CONDITION_CHECKPOINT:
        out->addInt("WhichCheckPoint", m_whichCheckPoint);
        break;
    default:
        break;
    }
    out->addFloat("DelayTimerSeconds", m_delaySeconds);
    out->addBool("ResetTimerIfUnmet", m_resetTimerIfUnmet);
    writeEnum(out, "OnTriggerEvent", m_eventKind, eTriggerEndNames);
    if (m_eventInfo)
        m_eventInfo->serializeOptions(out, options);
    out->addBool("OnceCondMetAlwaysMet", m_onceCondMetAlwaysMet);
}

void TriggerObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);

    // Older files: lists of trigger ids instead of an expression.
    readEnum(in, "TriggerActive", eTriggerStartNames, m_triggerActive);
    readString(in, "TriggerIDs", m_triggerIds);
    if (!in->existsAttribute("TriggerStartActiveIDs") && in->existsAttribute("TriggerIDs")) {
        if (m_triggerActive == TRIGGER_START_IF_ACTIVE)
            m_activeIds = m_triggerIds;
        else if (m_triggerActive == TRIGGER_START_IF_NOT_ACTIVE)
            m_inactiveIds = m_triggerIds;
    }
    readString(in, "TriggerStartActiveIDs", m_activeIds);
    readString(in, "TriggerStartInactiveIDs", m_inactiveIds);

    readString(in, "TriggerStartExpression", m_startExpression);
    // Example: the expression "2", active ids "3, 5" and inactive ids "7" become "3 && 5" and
    // "!7", and the loop below then joins them into "2 && 3 && 5 && !7".
    convertToNewExpression();
    // Trimming before the empty check keeps a blank expression from producing a leading " && ".
    m_startExpression = trimBlanks(m_startExpression);
    core::stringc* lists[] = {&m_activeIds, &m_inactiveIds};
    for (core::stringc* ids : lists)
        if (!ids->empty()) {
            if (!m_startExpression.empty())
                m_startExpression += " && ";
            m_startExpression += *ids;
            *ids = "";
        }

    readBool(in, "TriggerStartOnSuspicionLevel", m_startOnSuspicion);
    readEnum(in, "ComparisonType", eComparisonNames, m_comparisonType);
    readFloat(in, "SuspicionAmount", m_suspicionAmount);
    readEnum(in, "TriggerCondition", eTriggerConditionNames, m_condition);
    readString(in, "PhysicsObjectIDs", m_physicsObjectIdText);
    readFloat(in, "DelayTimerSeconds", m_delaySeconds);
    readBool(in, "ResetTimerIfUnmet", m_resetTimerIfUnmet);

    // Each comma piece becomes an id through atoi, so a non-numeric piece becomes 0.
    core::list<core::stringc> ids = expressionSplit(m_physicsObjectIdText, ',');
    for (core::list<core::stringc>::Iterator it = ids.begin(); it != ids.end(); ++it)
        m_physicsObjectIds.push_back(s32(std::atoi(it->c_str())));

    readString(in, "PopupScreen", m_popupScreen);
    readFloat(in, "PopupTimer", m_popupTimer);
    readInt(in, "XPosition", m_popupWidth);
    readInt(in, "YPosition", m_popupHeight);
    readString(in, "MajorObjectiveName", m_majorObjectiveName);
    readBool(in, "OnceCondMetAlwaysMet", m_onceCondMetAlwaysMet);
    readBool(in, "OnBodyCollision", m_onBodyCollision);
    readBool(in, "OnArmCollision", m_onArmCollision);
    readBool(in, "OnFootCollision", m_onFootCollision);
    readInt(in, "PopUpTriggerID", m_popUpTriggerId);
    readInt(in, "WhichCheckPoint", m_whichCheckPoint);
    readEnum(in, "OnTriggerEvent", eTriggerEndNames, m_eventKind);

    // An existing info object is reused when its kind already matches. Either way it then reads
    // its own option keys.
    if (!m_eventInfo || m_eventKind != m_eventInfo->m_kind) {
        delete m_eventInfo;
        m_eventInfo = TriggerEventInfo::create(m_eventKind, this);
    }
    m_eventInfo->deserializeOptions(in, options);

    // This must come after the condition has been read, because the condition decides whether a
    // volume is made.
    CreateTriggerBody();

    // The texture is fetched only for the pop-up event and only when a device exists.
    if (m_eventKind == TRIGGER_END_POPUP_SCREEN && game.getDevice())
        m_popupTexture = game.getDevice()->getVideoDriver()->getTexture(m_popupScreen);
}

// ---------------------------------------------------------------- legacy keys

// "a, b" -> "a && b" (each piece trimmed), with "!" before each piece when negated.
static core::stringc idsToExpression(const core::stringc& ids, bool negate)
{
    core::stringc text;
    core::list<core::stringc> pieces = conversionSplit(ids, ',');
    u32 i = 0;
    // Example: "3, 5" with negate gives "!3 && !5", "4 ,9" without negate gives "4 && 9", and an
    // empty text gives an empty result.
    for (core::list<core::stringc>::Iterator it = pieces.begin(); it != pieces.end(); ++it, ++i) {
        if (negate)
            text += "!";
        text += trimBlanks(*it);
        // Comparing the index with the piece count puts the separator only between pieces.
        if (i + 1 < pieces.size())
            text += " && ";
    }
    return text;
}

void TriggerObject::convertToNewExpression()
{
    // deserializeAttributes calls this before appending the lists, so the appended text is already
    // in expression form.
    m_activeIds = idsToExpression(m_activeIds, false);
    m_inactiveIds = idsToExpression(m_inactiveIds, true);
}

void TriggerObject::buildStartExpression()
{
    // The old tree is freed first, so repeated calls do not pile up expressions. The destructor
    // frees the last one.
    delete m_expression;
    m_expression = new TriggerActivityExpression();
    m_expression->stringToExpression(m_startExpression);
}

// ---------------------------------------------------------------- physics volume

void TriggerObject::CreateTriggerBody()
{
    // Read again: a volume from an earlier reading stays in the physics scene, but
    // no longer reports to this node.
    if (m_actor) {
        // isAlive is checked before userData is touched, and the old actor is only unlinked, never
        // released here.
        if (m_actor->isAlive())
            m_actor->userData = nullptr;
        m_actor = nullptr;
    }
    // Only these three conditions need a volume. Clearing the old actor above means a switch to
    // any other condition leaves none.
    if (m_condition != TRIGGER_CONDITION_PLAYER_COLLIDE && m_condition != TRIGGER_CONDITION_OBJECT_INSIDE &&
        m_condition != TRIGGER_CONDITION_OBJECT_OUTSIDE)
        return;
    if (!game.m_physicsManager)
        return;
    const core::matrix4& m = AbsoluteTransformation;
    // Example: an absolute scale of (4, 2, 6) gives half extents (2, 1, 3), which is a box of 4 by
    // 2 by 6.
    core::vector3df halfExtents = m.getScale() * 0.5f;
    m_actor = game.m_physicsManager->CreateTrigger(getAbsolutePosition(), halfExtents, core::vector3df(0, 0, 0), true);
    if (!m_actor)
        return;
    // The pointer is cast to the ISceneNode base first, because with two base classes a reader
    // that casts userData back to ISceneNode* needs that exact address.
    m_actor->userData = static_cast<scene::ISceneNode*>(this);
    // At creation the orientation is set directly rather than moved to.
    orientActorToNode(false);
    NxShape* const* shapes = m_actor->getShapes();
    for (NxU32 i = 0; i < m_actor->getNbShapes(); ++i)
        shapes[i]->setFlag(NX_SF_SOFTBODY_DISABLE_COLLISION, true);
}

void TriggerObject::orientActorToNode(bool move)
{
    core::vector3df degrees = AbsoluteTransformation.getRotationDegrees();
    NxQuat q = PhysicsManager::irrRotToNxQuat(degrees);
    // With move, the kit's moveGlobalOrientationQuat is used, as for a kinematic actor. Without
    // move, the orientation is set outright.
    if (move)
        m_actor->moveGlobalOrientationQuat(q);
    else
        m_actor->setGlobalOrientationQuat(q);
}

void TriggerObject::UpdatePhysicsBody()
{
    // Triggers whose condition needs no volume have no actor, so this does nothing for them.
    if (!m_actor)
        return;
    m_actor->moveGlobalPosition(ToNxVec3(getAbsolutePosition()));
    orientActorToNode(true);
}
