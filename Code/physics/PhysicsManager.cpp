/*
 * Runs the level's physics world: it builds the kit SDK and scene, steps the scene once per frame
 * and releases queued actors and joints only after a step's results are fetched. Stepping is
 * synchronous unless the config allows fast physics; in that case a step is started on one frame
 * and collected on a later one, while frame times add up for the next step. The step clock and the
 * asynchronous state live in file globals shared with the rest of the game. The scene methods
 * check for an SDK or a scene before doing anything.
 */
#include "physics/PhysicsManager.h"

#include "physics/CollisionReport.h"
#include "shell/Config.h"
#include "shell/Game.h"

#include <cstdio>
#include <ctime>

using namespace irr;

NxVec3 THE_GRAVITY;
float delta = 0.f;
bool m_bCompletedLastFrame = true;
float m_fTimeSinceLastCallToSimulate = 0.f;
u32 cur_time = 0;
u32 last_time = 0;

// Null unless set, so realTimeMs falls back to the engine or the system clock.
u32 (*PhysicsManager::s_realTime)() = nullptr;

NxVec3 ToNxVec3(const core::vector3df& v) { return NxVec3(v.X, v.Y, v.Z); }
core::vector3df ToVector3df(const NxVec3& v) { return core::vector3df(v.x, v.y, v.z); }

// Grows a removal queue to twice its size plus two when full.
template <typename T> static void appendGrowing(std::vector<T>& v, T item)
{
    // Capacity grows from 0 to 2, then 6, then 14.
    if (v.size() == v.capacity())
        v.reserve(v.size() * 2 + 2);
    v.push_back(item);
}

// The engine timer's real clock; without a device, the monotonic clock.
static u32 realTimeMs()
{
    if (PhysicsManager::s_realTime)
        return PhysicsManager::s_realTime();
    if (game.getDevice())
        return game.getDevice()->getTimer()->getRealTime();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds are combined in 64 bits and then cut to 32, so the count wraps after
    // about 49 days; UpdateTime's unsigned difference absorbs the wrap.
    return u32(u64(ts.tv_sec) * 1000u + u64(ts.tv_nsec) / 1000000u);
}

PhysicsManager::PhysicsManager(bool createDevice)
    : m_bEnabled(true), m_pPhysicsSDK(nullptr), m_pScene(nullptr), m_bResultsFetched(true),
      m_pCollisionReport(nullptr)
{
    if (!createDevice)
        return;
    // Gravity and the report are set before the device because CreateScene, reached through
    // CreatePhysXDevice, copies the gravity and installs the report.
    THE_GRAVITY = NxVec3(0, -18.8f, 0);
    m_pCollisionReport = new CollisionReport();
    CreatePhysXDevice();
}

PhysicsManager::PhysicsManager() : PhysicsManager(true) {}

// The last scene goes with the manager: a restart of the game builds a new
// manager, and the old world would otherwise stay in memory for good. Handles
// still held somewhere stay valid and do nothing.
PhysicsManager::~PhysicsManager()
{
    // The scene is released through the SDK while the SDK still exists.
    if (m_pPhysicsSDK && m_pScene)
        m_pPhysicsSDK->releaseScene(*m_pScene);
    NxReleasePhysicsSDK(m_pPhysicsSDK);
    m_pPhysicsSDK = nullptr;
    m_pScene = nullptr;
    delete m_pCollisionReport;
    // Swapping with empty vectors frees the queues' storage as well as their contents.
    std::vector<NxActor*>().swap(m_actorsToRelease);
    std::vector<NxJoint*>().swap(m_jointsToRelease);
}

int PhysicsManager::CreatePhysXDevice()
{
    NxPhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 3;
    desc.gpuHeapSize = 32;
    desc.meshCacheSize = 0xffffffffu;
    m_pPhysicsSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, desc);
    if (!m_pPhysicsSDK)
        return 0;
    if (m_pPhysicsSDK->getHWVersion() == 0) {
        std::printf("\nWarning: Unable to find a PhysX card, or PhysX card used by other application.");
        std::printf("\nThe soft bodies will be simulated in software.\n\n");
        std::fflush(stdout);
    }
    // Cooking is set up once per SDK, before any scene or mesh is built.
    NxInitCooking();
    m_pPhysicsSDK->setParameter(NX_SKIN_WIDTH, 0.015f);
    CreateScene();
    return 1;
}

void PhysicsManager::CreateScene()
{
    if (!m_pPhysicsSDK)
        return;
    NxSceneDesc desc;
    desc.gravity = THE_GRAVITY;
    // Example: a 0.2 s frame spans 12 sixtieths, but only 8 run and the rest is dropped.
    desc.maxTimestep = StepSeconds;
    desc.maxIter = MaxStepsPerFrame;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    desc.flags = 76;
    // With physics off the level change does not clear the old scene: it goes here.
    if (m_pScene)
        m_pPhysicsSDK->releaseScene(*m_pScene);
    m_pScene = m_pPhysicsSDK->createScene(desc);
    if (!m_pScene)
        return;

    NxMaterial* def = m_pScene->getMaterialFromIndex(0);
    def->setRestitution(0.5f);
    def->setStaticFriction(0.5f);
    def->setDynamicFriction(0.5f);
    // Contacts of the actor-group pairs set below reach CollisionReport through this report.
    m_pScene->setUserContactReport(m_pCollisionReport);

    const NxU32 touch = NX_NOTIFY_ON_START_TOUCH;
    const NxU32 touchAndForces = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_FORCES;
    m_pScene->setActorGroupPairFlags(ACTOR_GROUP_ARM_EXTENSION, ACTOR_GROUP_DYNAMIC, touch);
    m_pScene->setActorGroupPairFlags(ACTOR_GROUP_ARM_EXTENSION, ACTOR_GROUP_STATIC, touch);
    m_pScene->setActorGroupPairFlags(ACTOR_GROUP_FOOT, ACTOR_GROUP_STATIC, touch);
    // Only feet against dynamic objects report contact forces as well as the start of touch.
    m_pScene->setActorGroupPairFlags(ACTOR_GROUP_FOOT, ACTOR_GROUP_DYNAMIC, touchAndForces);
    m_pScene->setActorGroupPairFlags(ACTOR_GROUP_DYNAMIC, ACTOR_GROUP_DYNAMIC, touch);
    m_pScene->setActorGroupPairFlags(ACTOR_GROUP_DYNAMIC, ACTOR_GROUP_STATIC, touch);

    // Leg and foot shapes never collide with one another or among themselves.
    m_pScene->setGroupCollisionFlag(COLLISION_GROUP_LEG, COLLISION_GROUP_LEG, false);
    m_pScene->setGroupCollisionFlag(COLLISION_GROUP_LEG, COLLISION_GROUP_FOOT, false);
    m_pScene->setGroupCollisionFlag(COLLISION_GROUP_FOOT, COLLISION_GROUP_FOOT, false);

    // The next measured step is 0 s.
    cur_time = last_time = realTimeMs();
    // The first step runs at once; in synchronous mode it measures 0 s.
    UpdatePhysX();
}

void PhysicsManager::ClearScene()
{
    if (!m_bEnabled || !m_pPhysicsSDK)
        return;
    // Resets the asynchronous state, so the next scene starts a step on its first frame with no
    // time carried over.
    delta = 0.f;
    m_bCompletedLastFrame = true;
    m_fTimeSinceLastCallToSimulate = 0.f;
    if (m_pScene)
        m_pPhysicsSDK->releaseScene(*m_pScene);
    // The queued entries pointed into the released scene, so they are dropped instead of released.
    m_actorsToRelease.clear();
    m_jointsToRelease.clear();
}

void PhysicsManager::UpdateTime()
{
    cur_time = realTimeMs();
    // Unsigned difference: right across a wrap of the millisecond counter.
    delta = float(u32(cur_time - last_time)) / 1000.f;
    // Example: a last time of 4294967000 and a current time of 200 give 496 ms.
    last_time = cur_time;
    // The load flag replaces the measured time with LoadStepSeconds for this one step and is then
    // cleared.
    if (m_loadStep) {
        delta = LoadStepSeconds;
        m_loadStep = false;
    }
}

void PhysicsManager::StepAfterLoad()
{
    // A room settles by the same steps however long its load took on the wall
    // clock; the next frame measures from here.
    m_loadStep = true;
    UpdatePhysX();
    m_loadStep = false;
}

void PhysicsManager::UpdatePhysX()
{
    // A released scene counts as none: it could never deliver results.
    if (!m_bEnabled || !m_pScene || !m_pScene->isAlive())
        return;
    bool synchronous = true;
    // Without a config the step is synchronous; with one, DisableFastPhysics set to true keeps it
    // synchronous.
    if (game.m_config && game.m_config->m_attributes)
        synchronous = game.m_config->m_attributes->getAttributeAsBool("DisableFastPhysics");
    if (!synchronous) {
        FastPhysics();
        return;
    }
    UpdateTime();
    m_pScene->simulate(delta);
    m_pScene->flushStream();
    // Polls without blocking and sleeps the device between polls until the rigid bodies finish.
    while (!m_pScene->fetchResults(NX_RIGID_BODY_FINISHED, false)) {
        if (game.getDevice())
            game.getDevice()->sleep(0, false);
    }
    // Removals wait until the results are fetched, when the scene is no longer stepping.
    releaseQueued();
}

void PhysicsManager::FastPhysics()
{
    UpdateTime();
    // A new step starts only after the previous one was fetched, and it covers all the time
    // gathered while that one ran. Example: if a step runs over frames d1, d2 and d3, the next
    // simulate call gets d1+d2+d3. The first call after a reset simulates 0 s.
    if (m_bCompletedLastFrame) {
        m_pScene->simulate(m_fTimeSinceLastCallToSimulate);
        m_bCompletedLastFrame = false;
        m_fTimeSinceLastCallToSimulate = 0.f;
        m_bResultsFetched = false;
    }
    m_fTimeSinceLastCallToSimulate += delta;
    if (m_pScene->checkResults(NX_RIGID_BODY_FINISHED, false)) {
        m_pScene->flushStream();
        // The blocking fetch returns at once here, since checkResults has just reported the step
        // finished.
        m_pScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        m_bResultsFetched = true;
        m_bCompletedLastFrame = true;
        releaseQueued();
    }
}

void PhysicsManager::releaseQueued()
{
    // Null entries are skipped; each released slot is nulled before the queue is cleared.
    for (NxActor*& a : m_actorsToRelease)
        if (a) {
            m_pScene->releaseActor(*a);
            a = nullptr;
        }
    m_actorsToRelease.clear();
    for (NxJoint*& j : m_jointsToRelease)
        if (j) {
            m_pScene->releaseJoint(*j);
            j = nullptr;
        }
    m_jointsToRelease.clear();
}

// A null actor may be queued; the release pass skips it.
void PhysicsManager::QueueActorforRemoval(NxActor* actor) { appendGrowing(m_actorsToRelease, actor); }
