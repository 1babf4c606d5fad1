// What each kind of trigger event does when its trigger becomes active, and in
// every step after.
#include "triggers/TriggerInfo.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "physics/ContactTargets.h"
#include "levels/TransitionContent.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/TriggerAttributes.h"
#include "triggers/TriggerObject.h"

using namespace irr;
using namespace triggerattr;

namespace {
// A null trigger counts as inactive. m_condMet is the step's final result, so it reads false while
// a delay is still running.
bool triggerActive(const TriggerObject* trigger) { return trigger && trigger->m_condMet; }

void addSuspicion(f32 amount)
{
    // Without a player or a suspicion meter, the amount is dropped without notice.
    if (game.m_player)
        if (ISuspicionMeter* meter = game.m_player->getSuspicion())
            meter->increase(amount);
}
}

// ---------------------------------------------------------------- suspicion, music, looks

void AddSuspicionInfo::act()
{
    // Adds nothing until the timer has passed since the last addition. With a timer of 0, every
    // activation adds.
    if (m_elapsed < m_suspicionTimer)
        return;
    addSuspicion(m_amount);
    m_elapsed = 0.f;
}

void AddSuspicionInfo::update()
{
    // Time builds up on every step, active or not, so after a long pause the next rising edge adds
    // at once.
    m_elapsed += game.getDeltaTime();
    // This runs after act in the step of the edge. Example: with a 2 s timer and 0.5 s steps, act
    // adds and zeroes the count, this step makes it 0.5, and the next addition comes three steps
    // later, when it reaches 2.0, if the trigger is still active. A timer of 0 never repeats.
    if (triggerActive(m_trigger) && m_suspicionTimer > 0.f && m_elapsed >= m_suspicionTimer) {
        m_elapsed = 0.f;
        addSuspicion(m_amount);
    }
}

void ChangeMusicInfo::act()
{
    // The area is passed on as stored, as a float.
    if (game.m_soundManager)
        game.m_soundManager->setLevelAreaParameter(m_levelAreaId);
}

void GoldNameInfo::setGold(bool gold)
{
    if (m_goldName.empty())
        return;
    scene::ISceneNode* node = SceneTreeIterator::FindByName(m_goldName, true);
    // Only plain physics objects are marked. Nodes of ADVANCED_PHYSICS_OBJECT_ID or any other type
    // are left alone, and the static cast relies on this type check.
    if (node && node->getType() == PHYSICS_OBJECT_ID)
        static_cast<PhysicsObject*>(node)->m_isGold = gold;
}

// ---------------------------------------------------------------- level flow

void ChallengeCompleteInfo::lookUpChallengeNumber()
{
    LevelInfo* info = game.m_levelManager ? game.m_levelManager->m_levelInfo : nullptr;
    // Without a loaded level, the number keeps its previous value.
    if (!info)
        return;
    for (core::list<LevelInfo::Objective*>::Iterator it = info->m_objectives.begin(); it != info->m_objectives.end();
         ++it)
        if ((*it)->m_name.equals_ignore_case(m_challengeName))
            m_challengeNumber = (*it)->m_number;
}

void EndLevelInfo::act()
{
    LevelInfo* info = game.m_levelManager ? game.m_levelManager->m_levelInfo : nullptr;
    // Without level info nothing happens, not even the level change.
    if (!info)
        return;
    // The cut-scene is swapped only when the level has transition content, but the transition runs
    // either way. The level manager surely exists here, because the info came from it.
    if (info->m_transitionContent)
        info->m_transitionContent->changeVideo(m_newCutScene, m_clipName);
    game.m_levelManager->transitionToNextLevel(m_nextLevel);
}

void RunFakeTransitionInfo::act()
{
    if (game.m_levelManager)
        game.m_levelManager->runFakeTransition();
}

void MajorObjectiveCompleteInfo::act()
{
    if (game.m_objectiveManager)
        game.m_objectiveManager->completeByName(m_majorObjectiveName);
}

// The checkpoint number defaults to -1, so a checkpoint event loaded without "CheckpointNumber"
// records nothing.
void LevelCheckpointInfo::act()
{
    // The level manager logs a number below 0 and records nothing for it.
    if (game.m_levelManager)
        game.m_levelManager->saveCheckPointLevel(m_checkPointNumber, m_spawnLocation);
}

void EndGameInfo::act() { game.m_restartRequested = true; }

void EndGameInfo::update()
{
    // Requests the restart again on every active step, not only on the edge.
    if (triggerActive(m_trigger))
        game.m_restartRequested = true;
}

// ---------------------------------------------------------------- player and camera

void MoveObjectToPosInfo::act()
{
    // Nothing moves without an object name. Both names are matched exactly.
    if (m_objectName.empty())
        return;
    scene::ISceneNode* object = SceneTreeIterator::FindByName(m_objectName, true);
    scene::ISceneNode* target = SceneTreeIterator::FindByName(m_targetName, true);
    if (!object || !target)
        return;
    // Both physics object types are accepted, and the dynamic cast then confirms that the node
    // really is a PhysicsObject.
    if (object->getType() != PHYSICS_OBJECT_ID && object->getType() != ADVANCED_PHYSICS_OBJECT_ID)
        return;
    // Only the body moves; the node follows it in its own step.
    PhysicsObject* physics = dynamic_cast<PhysicsObject*>(object);
    if (!physics)
        return;
    physics->teleportToPosition(ToNxVec3(target->getAbsolutePosition()));
    // It comes to rest there, turned as the marker is: a glass let go on its
    // side over its place kept its roll and slid off the mark it was moved to.
    if (NxActor* actor = physics->m_actor) {
        // Takes the marker's absolute rotation in degrees and converts it to a quaternion for the
        // physics actor.
        const core::vector3df turn = target->getAbsoluteTransformation().getRotationDegrees();
        actor->setGlobalOrientation(NxMat33(PhysicsManager::irrRotToNxQuat(turn)));
        actor->setLinearVelocity(NxVec3(0, 0, 0));
        actor->setAngularVelocity(NxVec3(0, 0, 0));
    }
}

void MoveCameraInfo::act()
{
    if (game.m_cameraManager)
        game.m_cameraManager->makeCameraStatic(m_cameraPosition, m_lookAtPos);
    // The hold flag is set even without a camera manager, so update still runs its release path
    // later.
    m_holdingCamera = true;
}

void MoveCameraInfo::update()
{
    if (!m_holdingCamera)
        return;
    // While the trigger is active and following the player, the camera is re-aimed every step from
    // the fixed position at the player. Otherwise it keeps the view act set.
    if (triggerActive(m_trigger)) {
        if (game.m_player && m_targetPlayer && game.m_cameraManager)
            game.m_cameraManager->makeCameraStatic(m_cameraPosition, game.m_player->getAbsolutePosition());
        return;
    }
    // The first inactive step releases the camera once and clears the hold, so later inactive
    // steps do nothing.
    if (game.m_cameraManager)
        game.m_cameraManager->makeCameraDynamic();
    m_holdingCamera = false;
}

void ToggleControlsInfo::act()
{
    ITideBodyNode* player = game.m_player;
    if (!player)
        return;
    // Each of the four settings is independent: Nothing leaves the player as is, Disable forbids,
    // and any other value allows. A forced mode or release applies whenever the setting is not
    // Nothing, Disable included.
    if (m_switchIntoArmsMode != TOGGLE_NOTHING) {
        player->canSwitchIntoArmsMode(m_switchIntoArmsMode != TOGGLE_DISABLE);
        if (m_forceIntoArmsMode)
            player->forceArmsMode();
    }
    if (m_switchIntoFeetMode != TOGGLE_NOTHING) {
        player->canSwitchIntoFeetMode(m_switchIntoFeetMode != TOGGLE_DISABLE);
        if (m_forceIntoFeetMode)
            player->forceFeetMode();
    }
    if (m_grabbing != TOGGLE_NOTHING) {
        player->canPlayerGrab(m_grabbing != TOGGLE_DISABLE);
        if (m_forceRelease)
            player->forceArmRelease();
    }
    if (m_walking != TOGGLE_NOTHING)
        player->canPlayerWalk(m_walking != TOGGLE_DISABLE);
}

void ToggleControlsInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    writeEnum(out, "SwitchIntoArmsMode", m_switchIntoArmsMode, eToggleActivityNames);
    // Example: arms set to Disable with force on saves no "ForceIntoArmsMode", so after a reload
    // the flag keeps its default of false.
    if (m_switchIntoArmsMode == TOGGLE_ENABLE)
        out->addBool("ForceIntoArmsMode", m_forceIntoArmsMode);
    writeEnum(out, "SwitchIntoFeetMode", m_switchIntoFeetMode, eToggleActivityNames);
    if (m_switchIntoFeetMode == TOGGLE_ENABLE)
        out->addBool("ForceIntoFeetMode", m_forceIntoFeetMode);
    writeEnum(out, "Grabbing", m_grabbing, eToggleActivityNames);
    // ForceRelease is written for Disable as well as Enable.
    if (m_grabbing != TOGGLE_NOTHING)
        out->addBool("ForceRelease", m_forceRelease);
    writeEnum(out, "Walking", m_walking, eToggleActivityNames);
}

void ToggleControlsInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    // Every key is tried regardless of the setting it belongs to, and keys left out when saving
    // keep their current values.
    readEnum(in, "SwitchIntoArmsMode", eToggleActivityNames, m_switchIntoArmsMode);
    readBool(in, "ForceIntoArmsMode", m_forceIntoArmsMode);
    readEnum(in, "SwitchIntoFeetMode", eToggleActivityNames, m_switchIntoFeetMode);
    readBool(in, "ForceIntoFeetMode", m_forceIntoFeetMode);
    readEnum(in, "Grabbing", eToggleActivityNames, m_grabbing);
    readBool(in, "ForceRelease", m_forceRelease);
    readEnum(in, "Walking", eToggleActivityNames, m_walking);
}

void TideFallInfo::act()
{
    if (game.m_player)
        game.m_player->fall(m_direction);
}

void TideLimpInfo::update()
{
    // Unsettles the player's body on every active step, not once.
    if (triggerActive(m_trigger) && game.m_player)
        game.m_player->destabilizeBody();
}

// ---------------------------------------------------------------- animation

void ChangeAnimationInfo::act()
{
    // The node is looked up on the first activation and kept. If it is not found, it is searched
    // for again on each activation.
    if (!m_targetNode)
        m_targetNode = SceneTreeIterator::FindByID(m_animatedObjectId);
    if (!m_targetNode)
        return;
    // A plain animated mesh gets the loop directly. A physics object's mesh gets it only when an
    // end frame is set, so an end frame of 0 leaves its animation alone.
    if (m_targetNode->getType() == scene::ESNT_ANIMATED_MESH) {
        static_cast<scene::IAnimatedMeshSceneNode*>(m_targetNode)->setFrameLoop(m_startFrame, m_endFrame);
    } else if (m_targetNode->getType() == PHYSICS_OBJECT_ID && m_endFrame != 0) {
        if (scene::IAnimatedMeshSceneNode* mesh = static_cast<PhysicsObject*>(m_targetNode)->m_meshNode)
            mesh->setFrameLoop(m_startFrame, m_endFrame);
    }
    // Each activation with movement attaches a new animator beside any attached before.
    if (!m_movingObject || !game.getDevice())
        return;
    scene::ISceneManager* smgr = game.getDevice()->getSceneManager();
    scene::ISceneNodeAnimator* animator = nullptr;
    switch (m_animatorKind) {
    case TRIGGER_ANIMATION_CIRCLE:
        animator = smgr->createFlyCircleAnimator(m_center, m_radius, m_circleSpeed, m_direction, 0.f, 0.f);
        break;
    case TRIGGER_ANIMATION_STRAIGHT:
        // The time for the way goes to the engine as an integer, and ping-pong is off.
        animator = smgr->createFlyStraightAnimator(m_startPathPoint, m_endPathPoint, u32(m_timeForWay),
                                                   m_straightLineLoop, false);
        break;
    case TRIGGER_ANIMATION_SPLINE:
        // The spline starts at the current device time, so it begins from its first point at
        // activation. It uses only the points read from the file.
        animator = smgr->createFollowSplineAnimator(s32(game.getDevice()->getTimer()->getTime()), m_splinePoints,
                                                    m_splineSpeed, m_tightness, m_splineLoop, m_splinePingPong);
        break;
    default:
        break;
    }
    // An animator kind outside the three known ones attaches nothing.
    if (!animator)
        return;
    m_targetNode->addAnimator(animator);
    // The node holds its own reference after addAnimator, so dropping the creation reference
    // leaves it as the owner.
    animator->drop();
}

// One key per point slot, in order. The count of keys must match MaxPoints.
static const char* const PointKeys[ChangeAnimationInfo::MaxPoints] = {
    "Point1", "Point2", "Point3", "Point4", "Point5", "Point6", "Point7", "Point8", "Point9", "Point10"};

void ChangeAnimationInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addInt("AnimatedObjectID", m_animatedObjectId);
    out->addInt("StartFrame", m_startFrame);
    out->addInt("EndFrame", m_endFrame);
    out->addBool("MovingObject", m_movingObject);
    // An object that does not move saves no animator keys at all.
    if (!m_movingObject)
        return;
    writeEnum(out, "AnimatorEvent", m_animatorKind, eTriggerAnimations);
    switch (m_animatorKind) {
    case TRIGGER_ANIMATION_CIRCLE:
        out->addVector3d("Center", m_center);
        out->addFloat("Radius", m_radius);
        out->addFloat("CircleSpeed", m_circleSpeed);
        out->addVector3d("Direction", m_direction);
        break;
    case TRIGGER_ANIMATION_STRAIGHT:
        out->addVector3d("StartPathPoint", m_startPathPoint);
        out->addVector3d("EndPathPoint", m_endPathPoint);
        out->addInt("TimeForWay", m_timeForWay);
        out->addBool("StraightLineLoop", m_straightLineLoop);
        break;
    case TRIGGER_ANIMATION_SPLINE:
        out->addInt("NumberOfPoints", m_numberOfPoints);
        out->addFloat("SplineSpeed", m_splineSpeed);
        out->addFloat("Tightness", m_tightness);
        out->addBool("SplineLoop", m_splineLoop);
        out->addBool("SplinePingPong", m_splinePingPong);
        // Point1 is always written, and further points up to the count, at most ten. Example: a
        // count of 3 writes Point1 to Point3, 0 writes only Point1, 15 writes all ten, and a
        // negative count writes none.
        if (m_numberOfPoints >= 0)
            for (s32 i = 0; i < MaxPoints && (i == 0 || i + 1 <= m_numberOfPoints); ++i)
                out->addVector3d(PointKeys[i], m_points[i]);
        break;
    default:
        break;
    }
}

void ChangeAnimationInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readInt(in, "StartFrame", m_startFrame);
    readInt(in, "EndFrame", m_endFrame);
    readInt(in, "AnimatedObjectID", m_animatedObjectId);
    readBool(in, "MovingObject", m_movingObject);
    // All animator keys are read whatever the kind or movement flag, and absent keys keep their
    // values.
    readEnum(in, "AnimatorEvent", eTriggerAnimations, m_animatorKind);
    readVector(in, "Center", m_center);
    readFloat(in, "Radius", m_radius);
    readFloat(in, "CircleSpeed", m_circleSpeed);
    readVector(in, "Direction", m_direction);
    readVector(in, "StartPathPoint", m_startPathPoint);
    readVector(in, "EndPathPoint", m_endPathPoint);
    readInt(in, "TimeForWay", m_timeForWay);
    readBool(in, "StraightLineLoop", m_straightLineLoop);
    readFloat(in, "SplineSpeed", m_splineSpeed);
    readFloat(in, "Tightness", m_tightness);
    readBool(in, "SplineLoop", m_splineLoop);
    readBool(in, "SplinePingPong", m_splinePingPong);
    readInt(in, "NumberOfPoints", m_numberOfPoints);
    // Each point key that is present is copied to its slot and appended to the spline in key
    // order, whatever NumberOfPoints says. With only Point1 and Point3 present, the spline has two
    // points. The array is not cleared first, so a second read appends to the points already
    // there.
    for (s32 i = 0; i < MaxPoints; ++i)
        if (in->existsAttribute(PointKeys[i])) {
            m_points[i] = in->getAttributeAsVector3d(PointKeys[i]);
            m_splinePoints.push_back(m_points[i]);
        }
}
