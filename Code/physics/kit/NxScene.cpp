// The kit's SDK and scene over a Bullet soft-rigid world: stepping, group
// filtering, contact and trigger reports, ray casts.
#include "physics/kit/NxInternal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>

using namespace nxkit;

// A pair starts touching at this distance and stops beyond the second one, so
// a resting contact that jitters by a hair does not report a new touch.
static const btScalar kTouchIn = btScalar(0.005);
static const btScalar kTouchOut = btScalar(0.02);

// ---------------------------------------------------------------- graveyard

namespace {
// Released handles stay readable (and inert) for a while, so code that still holds
// one releases it harmlessly. Handles of a released scene are kept through the
// next scene's release too, then freed: a level change would otherwise keep every
// handle of every level played.
struct Tombs {
    std::vector<std::unique_ptr<NxActor>> actors;
    std::vector<std::unique_ptr<NxJoint>> joints;
    std::vector<std::unique_ptr<NxSoftBody>> softBodies;
    std::vector<std::unique_ptr<NxShape>> shapes;
};
struct Graveyard {
    std::map<NxU32, Tombs> byGeneration;
    std::vector<std::unique_ptr<NxScene>> scenes; // small, and held longest by callers
    std::deque<NxU32> released;                   // generations of released scenes, oldest first
};
Graveyard& graveyard()
{
    static Graveyard g;
    return g;
}
NxU32 g_nextGeneration = 1;
}

namespace nxkit {
void bury(NxActor* a) { graveyard().byGeneration[NxKit::generation(a)].actors.emplace_back(a); }
void bury(NxJoint* j) { graveyard().byGeneration[NxKit::generation(j)].joints.emplace_back(j); }
void bury(NxSoftBody* s) { graveyard().byGeneration[NxKit::generation(s)].softBodies.emplace_back(s); }
void bury(NxShape* s) { graveyard().byGeneration[NxKit::generation(s)].shapes.emplace_back(s); }
void bury(NxScene* s)
{
    Graveyard& g = graveyard();
    g.scenes.emplace_back(s);
    g.released.push_back(NxKit::generation(s));
    while (g.released.size() > 2) {
        g.byGeneration.erase(g.released.front());
        g.released.pop_front();
    }
}

bool validTransform(const NxMat34& p)
{
    if (!p.t.isFinite())
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(p.M.m[r][c]))
                return false;
    return true;
}
}

// ---------------------------------------------------------------- filtering

class NxKitDispatcher : public btCollisionDispatcher {
public:
    NxKitDispatcher(btCollisionConfiguration* c, NxSceneData* s) : btCollisionDispatcher(c), scene(s)
    {
        setNearCallback(&NxKitDispatcher::nearCallback);
    }
    NxSceneData* scene;

    // Group table and "collision off" are asked every step, so changes apply at once.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info)
    {
        auto& self = static_cast<NxKitDispatcher&>(d);
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Two bodies joined without collision stop touching at once: Bullet
        // leaves the pair's last points in place, unrefreshed, and the solver
        // kept pushing them apart where they touched when they were joined.
        if (!self.scene->objectsMayCollide(a, b) || !a->checkCollideWith(b) || !b->checkCollideWith(a)) {
            if (pair.m_algorithm) {
                // Drop the pair's manifolds too, or their old points would keep acting.
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        if (a->getUserIndex() == KIND_ACTOR && b->getUserIndex() == KIND_ACTOR) {
            NxActorData* da = NxKit::data(static_cast<NxActor*>(a->getUserPointer()));
            NxActorData* db = NxKit::data(static_cast<NxActor*>(b->getUserPointer()));
            // A pair that can never report (a trigger zone sunk into static
            // furniture) is tested once, and again only when one of the two
            // has moved. The pair and its manifolds stay, as Bullet keeps them:
            // the order the solver meets every other contact in follows them,
            // and dropping them would set each moving body on another path.
            if (NxSceneData::neverMeet(da, db)) {
                const bool moved = self.scene->movedThisStep(da) | self.scene->movedThisStep(db);
                if (pair.m_algorithm && !moved)
                    return;
            }
            ++self.scene->narrowphasePairs;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
};

static NxShape* shapeOf(const btCollisionShape* s)
{
    return s ? static_cast<NxShape*>(s->getUserPointer()) : nullptr;
}

// Shapes of one compound actor may sit in different groups: filter child pairs too.
static bool childPairCollides(const btCollisionShape* a, const btCollisionShape* b)
{
    NxShape* sa = shapeOf(a);
    NxShape* sb = shapeOf(b);
    if (!sa || !sb)
        return true;
    if (sa->getFlag(NX_SF_DISABLE_COLLISION) || sb->getFlag(NX_SF_DISABLE_COLLISION))
        return false;
    const NxSceneData* s = NxKit::data(&sa->getActor().getScene());
    return s && (s->groupCollide[sa->getGroup()] >> sb->getGroup()) & 1u;
}

static NxMaterial* materialOf(const btCollisionObjectWrapper* w)
{
    NxShape* s = shapeOf(w->getCollisionShape());
    if (!s && w->getCollisionObject()->getUserIndex() == KIND_ACTOR) {
        // A triangle of a mesh shape: the actor's shape that holds the mesh.
        auto* a = static_cast<NxActor*>(w->getCollisionObject()->getUserPointer());
        if (a->getNbShapes())
            s = a->getShapes()[0];
    }
    if (!s)
        return nullptr;
    return s->getActor().getScene().getMaterialFromIndex(s->getMaterial());
}

static btScalar combine(btScalar a, btScalar b, NxCombineMode mode)
{
    switch (mode) {
    case NX_CM_MIN: return std::min(a, b);
    case NX_CM_MULTIPLY: return a * b;
    case NX_CM_MAX: return std::max(a, b);
    default: return (a + b) * btScalar(0.5);
    }
}

// Friction and restitution combine by the materials' modes (averaging by default).
static bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                         const btCollisionObjectWrapper* w1, int, int)
{
    NxMaterial* m0 = materialOf(w0);
    NxMaterial* m1 = materialOf(w1);
    if (!m0 || !m1)
        return true;
    NxMaterialDesc d0, d1;
    m0->saveToDesc(d0);
    m1->saveToDesc(d1);
    cp.m_combinedFriction = combine(d0.dynamicFriction, d1.dynamicFriction,
                                    std::max(d0.frictionCombineMode, d1.frictionCombineMode));
    cp.m_combinedRestitution = combine(d0.restitution, d1.restitution,
                                       std::max(d0.restitutionCombineMode, d1.restitutionCombineMode));
    return true;
}

static void installGlobalCallbacks()
{
    gCompoundChildShapePairCallback = &childPairCollides;
    gCompoundCompoundChildShapePairCallback = &childPairCollides;
    gContactAddedCallback = &contactAdded;
}

// ---------------------------------------------------------------- SDK

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 version, NxUserAllocator*, NxUserOutputStream*,
                                 const NxPhysicsSDKDesc&, void*)
{
    if (version != NX_PHYSICS_SDK_VERSION)
        return nullptr;
    installGlobalCallbacks();
    return new NxPhysicsSDK();
}

void NxReleasePhysicsSDK(NxPhysicsSDK* sdk) { delete sdk; }

void NxPhysicsSDK::setParameter(NxParameter p, NxReal value)
{
    if (p == NX_SKIN_WIDTH && value >= 0 && std::isfinite(value))
        m_skinWidth = value;
}

NxReal NxPhysicsSDK::getParameter(NxParameter p) const { return p == NX_SKIN_WIDTH ? m_skinWidth : 0.f; }

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    NxScene* scene = new NxScene();
    scene->m_generation = g_nextGeneration++;
    scene->m_sdk = this;
    scene->m_d = new NxSceneData();
    scene->m_d->owner = scene;
    scene->m_d->maxSubSteps = desc.maxIter ? desc.maxIter : 8;
    scene->setGravity(desc.gravity);
    return scene;
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    if (!scene.m_d)
        return;
    NxSceneData* d = scene.m_d;
    while (!d->softBodies.empty())
        scene.releaseSoftBody(*d->softBodies.back());
    while (!d->joints.empty())
        scene.releaseJoint(*d->joints.back());
    while (!d->actors.empty())
        scene.releaseActor(*d->actors.back());
    delete d;
    scene.m_d = nullptr;
    bury(&scene);
}

// ---------------------------------------------------------------- scene data

NxSceneData::NxSceneData()
{
    config = new btSoftBodyRigidBodyCollisionConfiguration();
    dispatcher = new NxKitDispatcher(config, this);
    broadphase = new btDbvtBroadphase();
    solver = new NxKitSolver();
    world = new btSoftRigidDynamicsWorld(dispatcher, broadphase, solver, config);
    // Resting bodies do not bounce; faster impacts do.
    world->getSolverInfo().m_restitutionVelocityThreshold = 2.f;
    worldInfo.m_broadphase = broadphase;
    worldInfo.m_dispatcher = dispatcher;
    worldInfo.m_sparsesdf.Initialize();
    rayDispatcher = new btCollisionDispatcher(config);
    rayBroadphase = new btDbvtBroadphase();
    rayWorld = new btCollisionWorld(rayDispatcher, rayBroadphase, config);
    for (NxU32& g : groupCollide)
        g = 0xffffffffu;
    // Bodies fall asleep after 0.4 s of rest.
    gDeactivationTime = btScalar(0.4);
    materials.push_back(new NxMaterial(0, NxMaterialDesc()));
    NxMaterialDesc def;
    def.restitution = def.staticFriction = def.dynamicFriction = 0.5f;
    materials[0]->loadFromDesc(def);
}

NxSceneData::~NxSceneData()
{
    for (NxMaterial* m : materials)
        delete m;
    delete rayWorld;
    delete rayBroadphase;
    delete rayDispatcher;
    delete world;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete config;
}

NxU32 NxSceneData::pairFlagsOf(NxActorGroup a, NxActorGroup b) const
{
    if (pairFlags.empty())
        return 0;
    if (a > b)
        std::swap(a, b);
    auto it = pairFlags.find(NxU32(a) << 16 | b);
    return it == pairFlags.end() ? 0 : it->second;
}

bool NxSceneData::groupsCollide(NxU32 maskA, NxU32 maskB) const
{
    for (NxU32 m = maskA; m; m &= m - 1) {
        int g = __builtin_ctz(m);
        if (groupCollide[g] & maskB)
            return true;
    }
    return false;
}

bool NxSceneData::neverMeet(const NxActorData* a, const NxActorData* b)
{
    if (!a->dynamic && !b->dynamic)
        return true;
    return (a->hasTrigger && (!b->dynamic || b->hasTrigger)) || (b->hasTrigger && !a->dynamic);
}

// Within a hundredth of a millimetre and as little of a turn, a body counts
// as where it was: a standing zone handed its own pose as a kinematic target
// every frame comes back a few bits off each sub-step.
static bool samePlace(const btTransform& a, const btTransform& b)
{
    const btScalar eps = btScalar(1e-5);
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps)
        return false;
    for (int r = 0; r < 3; ++r)
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > eps * eps)
            return false;
    return true;
}

bool NxSceneData::movedThisStep(NxActorData* d) const
{
    if (d->seenStep != dispatchStep) {
        const btTransform& pose = d->body->getWorldTransform();
        const int revision = d->compound ? d->compound->getUpdateRevision() : 0;
        d->movedNow = !samePlace(pose, d->seenPose) || revision != d->seenRevision;
        if (d->movedNow) {
            d->seenPose = pose;
            d->seenRevision = revision;
        }
        d->seenStep = dispatchStep;
    }
    return d->movedNow;
}

bool NxSceneData::objectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const
{
    NxU32 ma, mb;
    int ka = a->getUserIndex(), kb = b->getUserIndex();
    if (ka == KIND_ACTOR && kb == KIND_ACTOR) {
        const NxActorData* da = static_cast<NxActor*>(a->getUserPointer())->m_d;
        const NxActorData* db = static_cast<NxActor*>(b->getUserPointer())->m_d;
        if ((da->actorFlags | db->actorFlags) & NX_AF_DISABLE_COLLISION)
            return false;
        ma = da->groupMask;
        mb = db->groupMask;
    } else {
        auto maskOf = [](const btCollisionObject* o, int kind, bool& off) -> NxU32 {
            if (kind == KIND_SOFT)
                return 1u << static_cast<NxSoftBody*>(o->getUserPointer())->m_d->group;
            const NxActorData* d = static_cast<NxActor*>(o->getUserPointer())->m_d;
            off = off || (d->actorFlags & NX_AF_DISABLE_COLLISION) || d->hasTrigger;
            return d->softMask;
        };
        bool off = false;
        ma = maskOf(a, ka, off);
        mb = maskOf(b, kb, off);
        if (off)
            return false;
    }
    return groupsCollide(ma, mb);
}

void NxSceneData::refreshActorMasks(NxActor* a)
{
    NxActorData* d = a->m_d;
    d->groupMask = d->softMask = 0;
    d->hasTrigger = false;
    for (NxShape* s : d->shapes) {
        if (s->isTrigger())
            d->hasTrigger = true;
        if (!s->getFlag(NX_SF_DISABLE_COLLISION)) {
            d->groupMask |= 1u << s->getGroup();
            if (!s->getFlag(NX_SF_SOFTBODY_DISABLE_COLLISION))
                d->softMask |= 1u << s->getGroup();
        }
    }
    // A static actor whose shapes all stopped (or started) colliding moves
    // between the worlds; a body not yet in either is placed by addActorToWorld.
    if (d->body->getBroadphaseHandle() && d->rayOnly != wantsRayWorld(d)) {
        removeActorFromWorld(a);
        addActorToWorld(a);
    }
    int cf = d->body->getCollisionFlags();
    if (d->hasTrigger || (d->actorFlags & NX_AF_DISABLE_RESPONSE))
        cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        cf &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    d->body->setCollisionFlags(cf);
}

// ---------------------------------------------------------------- scene

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    if (!m_d || !desc.isValid() || m_d->materials.size() >= 0xffff)
        return nullptr;
    NxMaterial* m = new NxMaterial(NxMaterialIndex(m_d->materials.size()), desc);
    m_d->materials.push_back(m);
    return m;
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index)
{
    if (!m_d)
        return nullptr;
    // An unknown index reads as the default material.
    return index < m_d->materials.size() ? m_d->materials[index] : m_d->materials[0];
}

NxU32 NxScene::getNbMaterials() const { return m_d ? NxU32(m_d->materials.size()) : 0; }

void NxScene::setGravity(const NxVec3& g)
{
    if (!m_d)
        return;
    m_d->world->setGravity(toBt(g));
    m_d->worldInfo.m_gravity = toBt(g);
}

NxVec3 NxScene::getGravity() const { return m_d ? toNx(m_d->world->getGravity()) : NxVec3(); }

void NxScene::setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags)
{
    if (!m_d)
        return;
    if (a > b)
        std::swap(a, b);
    m_d->pairFlags[NxU32(a) << 16 | b] = flags;
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const
{
    return m_d ? m_d->pairFlagsOf(a, b) : 0;
}

void NxScene::setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable)
{
    if (!m_d || a >= 32 || b >= 32)
        return;
    if (enable) {
        m_d->groupCollide[a] |= 1u << b;
        m_d->groupCollide[b] |= 1u << a;
    } else {
        m_d->groupCollide[a] &= ~(1u << b);
        m_d->groupCollide[b] &= ~(1u << a);
    }
}

bool NxScene::getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const
{
    return m_d && a < 32 && b < 32 && ((m_d->groupCollide[a] >> b) & 1u);
}

void NxScene::setUserContactReport(NxUserContactReport* r)
{
    if (m_d)
        m_d->contactReport = r;
}
NxUserContactReport* NxScene::getUserContactReport() const { return m_d ? m_d->contactReport : nullptr; }
void NxScene::setUserTriggerReport(NxUserTriggerReport* r)
{
    if (m_d)
        m_d->triggerReport = r;
}
NxUserTriggerReport* NxScene::getUserTriggerReport() const { return m_d ? m_d->triggerReport : nullptr; }

NxU32 NxScene::getNbActors() const { return m_d ? NxU32(m_d->actors.size()) : 0; }
NxU32 NxScene::getNbJoints() const { return m_d ? NxU32(m_d->world->getNumConstraints()) : 0; }
NxU32 NxScene::getNbSoftBodies() const { return m_d ? NxU32(m_d->softBodies.size()) : 0; }
NxU32 NxScene::getLastSubStepCount() const { return m_d ? m_d->lastSubSteps : 0; }

// ---------------------------------------------------------------- stepping

void NxScene::simulate(NxReal elapsedTime)
{
    if (!m_d)
        return;
    if (!std::isfinite(elapsedTime) || elapsedTime < 0)
        elapsedTime = 0;
    m_d->pendingTime += elapsedTime;
    m_d->simulated = true;
}

bool NxScene::checkResults(NxSimulationStatus, bool) { return m_d != nullptr; }

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState)
{
    if (errorState)
        *errorState = 0;
    if (!m_d || !m_d->simulated)
        return false;
    NxSceneData* d = m_d;
    d->simulated = false;
    // Fixed sub-steps of 1/60 s, at most maxSubSteps; what is left of a short
    // gap carries to the next call. A longer gap (a load, a stall, a clock that
    // jumped) is dropped whole: carrying its odd remainder set the phase of
    // every later step by the size of the gap, so the same play came out one
    // way or another by the time of day the game was started.
    d->accumulator += d->pendingTime;
    d->pendingTime = 0;
    double steps = std::floor(d->accumulator / kFixedStep + 1e-6);
    if (steps > double(d->maxSubSteps))
        d->accumulator = 0;
    else
        d->accumulator = std::max(0.0, d->accumulator - steps * double(kFixedStep));
    NxU32 n = NxU32(std::min<double>(steps, d->maxSubSteps));
    d->lastSubSteps = n;
    for (NxU32 i = 0; i < n; ++i)
        d->subStep(i, n);
    if (n && !d->softBodies.empty()) {
        d->writeSoftBodyBuffers();
        // Now and then, drops the distance-field cells no soft body has
        // touched for some 250 steps.
        if (++d->softFetches % 32 == 0)
            d->worldInfo.m_sparsesdf.GarbageCollect(8);
    }
    d->deliverEvents();
    return true;
}

void NxSceneData::subStep(NxU32 index, NxU32 count)
{
    const btScalar dt = kFixedStep;
    for (NxActor* a : actors) {
        NxActorData* d = a->m_d;
        if (!d->dynamic)
            continue;
        btRigidBody* b = d->body;
        if (d->hasTarget) {
            // Kinematic targets are reached evenly over the step's sub-steps.
            btScalar t = btScalar(index + 1) / btScalar(count);
            btTransform tr;
            tr.setOrigin(d->targetFrom.getOrigin().lerp(d->targetTo.getOrigin(), t));
            tr.setRotation(d->targetFrom.getRotation().slerp(d->targetTo.getRotation(), t));
            b->setWorldTransform(tr);
            if (index + 1 == count)
                d->hasTarget = false;
        }
        if (d->isKinematic())
            continue;
        NxForceQueue& q = d->queue;
        if (q.pending) {
            const btVector3& lf = b->getLinearFactor();
            const btVector3& af = b->getAngularFactor();
            btScalar share = btScalar(1) / btScalar(count);
            b->applyCentralForce(q.force);
            b->applyTorque(q.torque);
            b->applyCentralImpulse(q.impulse + q.smoothImpulse * share);
            b->applyTorqueImpulse(q.angImpulse + q.smoothAngImpulse * share);
            b->setLinearVelocity(b->getLinearVelocity() + (q.velChange + q.smoothVel * share) * lf);
            b->setAngularVelocity(b->getAngularVelocity() + (q.angVelChange + q.smoothAngVel * share) * af);
            q.impulse.setZero();
            q.angImpulse.setZero();
            q.velChange.setZero();
            q.angVelChange.setZero();
            if (index + 1 == count)
                q = NxForceQueue();
        }
        // Damping by 1 / (1 + d dt): any value works, Bullet's own clamps at 1.
        if ((d->linDamping > 0 || d->angDamping > 0) && b->isActive()) {
            b->setLinearVelocity(b->getLinearVelocity() / (1 + d->linDamping * dt));
            b->setAngularVelocity(b->getAngularVelocity() / (1 + d->angDamping * dt));
        }
    }
    for (NxJoint* j : joints)
        if (j->m_d->hasSprings)
            applyJointSprings(j->m_d, dt);
    carryPinnedParticles();
    for (NxSoftBody* s : softBodies) {
        NxSoftBodyData* sd = s->m_d;
        btVector3 acc = sd->externalAcceleration;
        if (!(sd->flags & NX_SBF_GRAVITY))
            acc -= worldInfo.m_gravity;
        if (!acc.isZero())
            sd->body->addVelocity(acc * dt);
    }
    ++dispatchStep;
    narrowphasePairs = 0;
    world->stepSimulation(dt, 0, dt);
    scanContacts();
}

// Weak attachments (response below 1) are one-way pins. Bullet's anchors share
// each correction by the masses, so a particle tied to a light body hardly
// followed it (the soft legs slid off the torso and sagged to the floor), and a
// share of a heavy soft body's pull handed to a light body in one go each step
// swings it off. A pinned particle has no mass, so nothing in the soft body
// moves it, and it is carried with its body before each sub-step.
void NxSceneData::carryPinnedParticles()
{
    for (NxSoftBody* s : softBodies) {
        btSoftBody* sb = s->m_d->body;
        for (const NxSoftBodyData::Pin& pin : s->m_d->pins) {
            const btRigidBody* body = NxKit::data(pin.actor)->body;
            btSoftBody::Node& node = sb->m_nodes[pin.node];
            node.m_x = body->getWorldTransform() * pin.local;
            node.m_v = body->getVelocityInLocalPoint(node.m_x - body->getCenterOfMassPosition());
        }
    }
}

// Walks the manifolds after a sub-step: start of touch for reported actor-group
// pairs, and the overlap sets of trigger shapes.
void NxSceneData::scanContacts()
{
    ++stamp;
    const bool wantContacts = contactReport && !pairFlags.empty();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() != KIND_ACTOR || o1->getUserIndex() != KIND_ACTOR)
            continue;
        NxActor* a0 = static_cast<NxActor*>(o0->getUserPointer());
        NxActor* a1 = static_cast<NxActor*>(o1->getUserPointer());
        const int np = m->getNumContacts();
        if (a0->m_d->hasTrigger || a1->m_d->hasTrigger) {
            // Nothing enters or leaves where nothing moves; the points of
            // such a pair are not kept up to date either.
            if (neverMeet(a0->m_d, a1->m_d))
                continue;
            bool firstIsTrigger = a0->m_d->hasTrigger;
            NxActor* ta = firstIsTrigger ? a0 : a1;
            NxActor* oa = firstIsTrigger ? a1 : a0;
            for (int p = 0; p < np; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0)
                    continue;
                int ti = firstIsTrigger ? pt.m_index0 : pt.m_index1;
                int oi = firstIsTrigger ? pt.m_index1 : pt.m_index0;
                const auto& tsh = ta->m_d->shapes;
                const auto& osh = oa->m_d->shapes;
                NxShape* ts = ta->m_d->compound ? (ti >= 0 && ti < int(tsh.size()) ? tsh[ti] : nullptr) : tsh[0];
                NxShape* os = oa->m_d->compound ? (oi >= 0 && oi < int(osh.size()) ? osh[oi] : nullptr) : osh[0];
                if (!ts || !os || !ts->isTrigger() || os->isTrigger())
                    continue;
                auto key = std::make_pair(NxKit::serial(ts), NxKit::serial(os));
                auto it = overlaps.find(key);
                if (it == overlaps.end()) {
                    overlaps.emplace(key, Overlap{stamp, ++overlapsBegun, ts, os});
                    if (nodeEnters(ts, os))
                        triggerEvent(ts, os, NX_TRIGGER_ON_ENTER);
                } else {
                    it->second.stamp = stamp;
                }
            }
            continue;
        }
        if (!wantContacts || !np)
            continue;
        NxU32 flags = pairFlagsOf(a0->getGroup(), a1->getGroup());
        if (!(flags & NX_NOTIFY_ON_START_TOUCH))
            continue;
        const NxU32 s0 = a0->m_d->serial, s1 = a1->m_d->serial;
        auto key = s0 < s1 ? std::make_pair(s0, s1) : std::make_pair(s1, s0);
        NxTouch& t = touches[key];
        if (t.stamp != stamp) {
            touchedNow.push_back(&t);
            t.stamp = stamp;
            t.minDistance = BT_LARGE_FLOAT;
            t.normalImpulse.setZero();
            t.frictionImpulse.setZero();
            t.first = a0;
            t.second = a1;
            t.points.clear();
        }
        // Forces are summed as acting on the pair's first actor.
        btScalar sign = t.first == a0 ? 1 : -1;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            t.minDistance = std::min(t.minDistance, pt.getDistance());
            t.normalImpulse += pt.m_normalWorldOnB * (pt.m_appliedImpulse * sign);
            t.frictionImpulse += (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                  pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) * sign;
            t.points.push_back(toNx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5)));
        }
    }

    for (NxTouch* touch : touchedNow) {
        NxTouch& t = *touch;
        bool now = t.minDistance <= (t.touching ? kTouchOut : kTouchIn);
        if (now && !t.touching) {
            NxU32 flags = pairFlagsOf(t.first->getGroup(), t.second->getGroup());
            NxEvent e;
            e.actors[0] = t.first;
            e.actors[1] = t.second;
            e.flags = NX_NOTIFY_ON_START_TOUCH | (flags & NX_NOTIFY_FORCES);
            if (flags & NX_NOTIFY_FORCES) {
                e.normalForce = toNx(t.normalImpulse / kFixedStep);
                e.frictionForce = toNx(t.frictionImpulse / kFixedStep);
            }
            e.firstPoint = eventPoints.size();
            e.nbPoints = t.points.size();
            eventPoints.insert(eventPoints.end(), t.points.begin(), t.points.end());
            events.push_back(e);
        }
        t.touching = now;
    }
    touchedNow.clear();
    for (auto it = touches.begin(); it != touches.end();)
        it = it->second.stamp != stamp ? touches.erase(it) : std::next(it);

    std::vector<std::pair<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>>> left;
    for (const auto& o : overlaps)
        if (o.second.stamp != stamp)
            left.emplace_back(o.second.order, o.first);
    std::sort(left.begin(), left.end());
    for (const auto& l : left) {
        auto it = overlaps.find(l.second);
        NxShape* ts = it->second.trigger;
        NxShape* os = it->second.other;
        overlaps.erase(it);
        if (nodeLeaves(ts, os))
            triggerEvent(ts, os, NX_TRIGGER_ON_LEAVE);
    }
}

// A node is the other actor's user data (the shape itself when it has none),
// counted apart per actor group.
static bool sameNode(const NodeCount& c, const NxShape* other)
{
    const NxActor& a = other->getActor();
    return c.node == (a.userData ? a.userData : other) && c.group == a.getGroup();
}

bool NxSceneData::nodeEnters(const NxShape* trigger, const NxShape* other)
{
    std::vector<NodeCount>& inside = nodeCounts[NxKit::serial(trigger)];
    for (NodeCount& c : inside)
        if (sameNode(c, other))
            return ++c.count == 1;
    const NxActor& a = other->getActor();
    inside.push_back(NodeCount{a.userData ? a.userData : other, a.getGroup(), 1});
    return true;
}

bool NxSceneData::nodeLeaves(const NxShape* trigger, const NxShape* other)
{
    auto t = nodeCounts.find(NxKit::serial(trigger));
    if (t == nodeCounts.end())
        return false;
    std::vector<NodeCount>& inside = t->second;
    for (size_t i = 0; i < inside.size(); ++i)
        if (sameNode(inside[i], other)) {
            if (--inside[i].count > 0)
                return false;
            inside.erase(inside.begin() + std::ptrdiff_t(i));
            if (inside.empty())
                nodeCounts.erase(t);
            return true;
        }
    return false;
}

void NxSceneData::triggerEvent(NxShape* trigger, NxShape* other, NxShapeFlag status)
{
    if (!trigger->getFlag(status) || !triggerReport)
        return;
    NxEvent e;
    e.trigger = true;
    e.triggerShape = trigger;
    e.otherShape = other;
    e.status = status;
    events.push_back(e);
}

// Reports run after the whole step, on the fetching thread, in the order they happened.
void NxSceneData::deliverEvents()
{
    if (events.empty())
        return;
    std::vector<NxEvent> pending;
    pending.swap(events);
    std::vector<NxVec3> points;
    points.swap(eventPoints);
    // Copies: a report that (wrongly) released the scene must not take them along.
    NxScene* scene = owner;
    NxUserTriggerReport* triggers = triggerReport;
    NxUserContactReport* contacts = contactReport;
    for (NxEvent& e : pending) {
        // A report may release actors; skip events whose actors are gone.
        if (!scene->m_d)
            break;
        if (e.trigger) {
            if (!e.triggerShape->getActor().isAlive() || !e.otherShape->getActor().isAlive())
                continue;
            if (triggers)
                triggers->onTrigger(*e.triggerShape, *e.otherShape, e.status);
        } else {
            if (!e.actors[0]->isAlive() || !e.actors[1]->isAlive() || !contacts)
                continue;
            NxContactPair pair;
            pair.actors[0] = e.actors[0];
            pair.actors[1] = e.actors[1];
            pair.sumNormalForce = e.normalForce;
            pair.sumFrictionForce = e.frictionForce;
            pair.points = e.nbPoints ? &points[e.firstPoint] : nullptr;
            pair.nbPoints = NxU32(e.nbPoints);
            contacts->onContactNotify(pair, e.flags);
        }
    }
}

// A released actor leaves no report state behind; it reports no leave.
void NxSceneData::forgetActor(NxActor* a)
{
    const NxU32 serial = a->m_d->serial;
    for (auto it = touches.begin(); it != touches.end();)
        it = (it->first.first == serial || it->first.second == serial) ? touches.erase(it) : std::next(it);
    for (auto it = overlaps.begin(); it != overlaps.end();) {
        const NxShape* ts = it->second.trigger;
        const NxShape* os = it->second.other;
        if (&ts->getActor() == a || &os->getActor() == a) {
            nodeLeaves(ts, os);
            it = overlaps.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- ray casts

namespace {
struct KitRayCallback : btCollisionWorld::ClosestRayResultCallback {
    KitRayCallback(const btVector3& from, const btVector3& to, NxU32 groups, NxShapesType types)
        : ClosestRayResultCallback(from, to), m_groups(groups), m_types(types)
    {
    }
    NxU32 m_groups;
    NxShapesType m_types;
    NxShape* m_shape = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != KIND_ACTOR)
            return false;
        const NxActorData* d = NxKit::data(static_cast<NxActor*>(o->getUserPointer()));
        if (d->actorFlags & NX_AF_DISABLE_COLLISION)
            return false;
        bool isStatic = !d->dynamic;
        if (!((m_types & NX_STATIC_SHAPES) && isStatic) && !((m_types & NX_DYNAMIC_SHAPES) && !isStatic))
            return false;
        for (const NxShape* s : d->shapes)
            if (!s->isTrigger() && ((m_groups >> s->getGroup()) & 1u))
                return true;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const NxActor* a = static_cast<const NxActor*>(r.m_collisionObject->getUserPointer());
        const NxActorData* d = NxKit::data(a);
        const auto& shapes = d->shapes;
        NxShape* hit = nullptr;
        if (!d->compound) {
            hit = shapes[0];
        } else if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) {
            int i = r.m_localShapeInfo->m_triangleIndex;
            if (i >= 0 && i < int(shapes.size()))
                hit = shapes[i];
        } else {
            // A triangle inside a compound: the first mesh shape that qualifies.
            for (NxShape* s : shapes)
                if (s->getType() == NX_SHAPE_MESH && !s->isTrigger() && ((m_groups >> s->getGroup()) & 1u)) {
                    hit = s;
                    break;
                }
        }
        // A shape that does not collide still stops rays, as the SDK's do.
        if (!hit || hit->isTrigger() || !((m_groups >> hit->getGroup()) & 1u))
            return m_closestHitFraction;
        m_shape = hit;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}

NxShape* NxScene::raycastClosestShape(const NxRay& ray, NxShapesType types, NxRaycastHit& hit, NxU32 groups,
                                      NxReal maxDist) const
{
    hit = NxRaycastHit();
    if (!m_d || !ray.orig.isFinite() || !ray.dir.isFinite() || !(maxDist > 0))
        return nullptr;
    NxVec3 dir = ray.dir;
    if (dir.normalize() == 0)
        return nullptr;
    NxReal length = std::min(maxDist, 1.0e5f);
    btVector3 from = toBt(ray.orig);
    btVector3 to = toBt(ray.orig + dir * length);
    KitRayCallback cb(from, to, groups, types);
    m_d->world->rayTest(from, to, cb);
    // The callback keeps the closest fraction: the second world only adds what is nearer.
    m_d->rayWorld->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.m_shape)
        return nullptr;
    hit.shape = cb.m_shape;
    hit.worldImpact = toNx(cb.m_hitPointWorld);
    hit.worldNormal = toNx(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * length;
    return cb.m_shape;
}

NxUtilLib* NxGetUtilLib()
{
    static NxUtilLib lib;
    return &lib;
}
