// Two soft-body legs hanging between a torso and two feet, stepped 1/60 s per
// frame: the cost of a step with the legs' drawn meshes bent onto the soft
// bodies, against the kit's step of the same two soft bodies alone.
// Prints median and p99 step times of both and their ratio.
#include "BenchUtil.h"

#include "physics/MemoryStream.h"
#include "physics/PhysicsManager.h"
#include "physics/SoftBodyNode.h"
#include "shell/Game.h"

#include <irrlicht.h>

#include <cstdio>
#include <vector>

using namespace irr;

namespace {

const int kWarmUp = 60;
const int kFrames = 600;
const float kStep = 1.f / 60.f;

struct Stand {
    NxActor* torso;
    NxActor* feet[2];
};

// A foot: a capsule that is nearly a sphere.
NxActor* footAt(PhysicsManager* pm, const NxVec3& at)
{
    NxActor* foot = pm->CreateCapsule(0.5f, 0.01f, 5.97f, 0.f, 1.f, false, false);
    foot->setGlobalPosition(at);
    return foot;
}

// A new scene of the manager with a floor, the torso and both feet, as the
// player stands at the origin. The previous scene stays alive.
Stand freshStand(PhysicsManager* pm)
{
    pm->CreateScene();
    pm->CreateBox(NxVec3(0, -2.5f, 0), NxVec3(5, 1, 5), 0.f);
    Stand s;
    s.torso = pm->CreateBox(NxVec3(0, 2.2f, 0), NxVec3(0.55f, 1.5f, 0.5f), 0.f);
    s.feet[0] = footAt(pm, NxVec3(0.3f, 0, 0));
    s.feet[1] = footAt(pm, NxVec3(-0.3f, 0, 0));
    for (NxActor* foot : s.feet)
        foot->getShapes()[0]->setGroup(COLLISION_GROUP_FOOT);
    return s;
}

// The feet shuffle back and forth so the legs keep bending.
void stepOnce(NxScene* scene, const Stand& s, int frame)
{
    const float v = (frame / 30) % 2 ? 1.f : -1.f;
    s.feet[0]->setLinearVelocity(NxVec3(0, 0, v));
    s.feet[1]->setLinearVelocity(NxVec3(0, 0, -v));
    scene->simulate(kStep);
    scene->checkResults(NX_RIGID_BODY_FINISHED, true);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
}

// Reads the ".tet" file into a cooked kit mesh, the way the node does.
NxSoftBodyMesh* cookLegMesh(NxScene* scene, SoftBodyNode* reader, NxU32& vertices, NxU32& tetrahedra)
{
    NxSoftBodyMeshDesc md;
    if (!reader->generateTetMeshDesc(md, SoftLegTetFile))
        return nullptr;
    vertices = md.numVertices;
    tetrahedra = md.numTetrahedra;
    MemoryWriteBuffer written;
    NxSoftBodyMesh* mesh = nullptr;
    if (NxCookSoftBodyMesh(md, written))
        mesh = scene->getPhysicsSDK().createSoftBodyMesh(MemoryReadBuffer(written.m_data));
    delete[] static_cast<const float*>(md.vertices);
    delete[] static_cast<const NxU32*>(md.tetrahedra);
    return mesh;
}

void report(const char* name, const std::vector<double>& ms)
{
    std::printf("%-34s median %8.4f ms   p99 %8.4f ms\n", name, bench::median(ms), bench::percentile(ms, 0.99));
}

} // namespace

int main()
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    if (!device)
        return 1;
    device->getLogger()->setLogLevel(ELL_ERROR);
    game.m_device = device;
    scene::ISceneManager* smgr = device->getSceneManager();
    PhysicsManager* pm = new PhysicsManager();
    game.m_physicsManager = pm;

    // Baseline: the kit alone, two soft bodies with the legs' settings and anchors.
    const Stand kitStand = freshStand(pm);
    NxScene* kitScene = pm->m_pScene;
    NxSoftBodyDesc none;
    auto* reader = new SoftBodyNode(nullptr, smgr, nullptr, none, nullptr, "");
    NxU32 nv = 0, nt = 0;
    NxSoftBodyMesh* mesh = cookLegMesh(kitScene, reader, nv, nt);
    reader->drop();
    if (!mesh) {
        std::printf("could not read %s (run from the build folder)\n", SoftLegTetFile);
        return 1;
    }
    std::vector<std::vector<float>> buffers(2);
    std::vector<std::vector<NxU32>> indices(2);
    NxU32 counts[4] = {};
    for (int leg = 0; leg < 2; ++leg) {
        NxSoftBodyDesc d;
        d.globalPose.t = NxVec3(leg ? -0.2f : 0.2f, 2.3f, 0);
        d.particleRadius = d.selfCollisionThickness = 0.3f;
        d.density = 10.5f;
        d.hardStretchLimitationFactor = 5.f;
        d.friction = 1.f;
        d.collisionResponseCoefficient = 0.01f;
        d.solverIterations = 4;
        d.flags = NX_SBF_GRAVITY | NX_SBF_VOLUME_CONSERVATION | NX_SBF_DAMPING | NX_SBF_HARD_STRETCH_LIMITATION;
        d.softBodyMesh = mesh;
        buffers[leg].assign(2 * 3 * nv, 0.f);
        indices[leg].assign(4 * nt, 0);
        d.meshData.verticesPosBegin = buffers[leg].data();
        d.meshData.verticesPosByteStride = 12;
        d.meshData.maxVertices = 2 * nv;
        d.meshData.numVerticesPtr = &counts[2 * leg];
        d.meshData.indicesBegin = indices[leg].data();
        d.meshData.indicesByteStride = 4;
        d.meshData.maxIndices = NxU32(indices[leg].size());
        d.meshData.numIndicesPtr = &counts[2 * leg + 1];
        NxSoftBody* sb = kitScene->createSoftBody(d);
        sb->attachToShape(kitStand.feet[leg]->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
        sb->attachToShape(kitStand.torso->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
        sb->setGroup(COLLISION_GROUP_LEG);
    }

    // The legs, in a scene of their own: the same step, then both drawn meshes
    // bent onto their soft bodies.
    const Stand legStand = freshStand(pm);
    NxScene* legScene = pm->m_pScene;
    SoftBodyNode* legs[2] = {createSoftBodyLeg(true, NxVec3(0, 0, 0), legStand.torso, legStand.feet[0]),
                             createSoftBodyLeg(false, NxVec3(0, 0, 0), legStand.torso, legStand.feet[1])};
    if (!legs[0] || !legs[1] || !legs[0]->m_mesh || !legs[1]->m_mesh) {
        std::printf("could not build the legs (run from the build folder)\n");
        return 1;
    }

    // Frames alternate between the two, so both see the same machine load.
    std::vector<double> kitMs, legMs, bendMs;
    for (int f = 0; f < kWarmUp + kFrames; ++f) {
        double t0 = bench::nowMs();
        stepOnce(kitScene, kitStand, f);
        double t1 = bench::nowMs();
        stepOnce(legScene, legStand, f);
        double t2 = bench::nowMs();
        for (SoftBodyNode* leg : legs)
            leg->updateTetraLinks(leg->m_receiveBuffers);
        double t3 = bench::nowMs();
        if (f < kWarmUp)
            continue;
        kitMs.push_back(t1 - t0);
        legMs.push_back(t3 - t1);
        bendMs.push_back(t3 - t2);
    }
    std::printf("legs: %u particles, %u tetrahedra, %u drawn vertices each\n",
                legs[0]->m_softBody->getNumberOfParticles(), nt,
                legs[0]->m_mesh->getMesh(0)->getMeshBuffer(0)->getVertexCount());
    for (SoftBodyNode* leg : legs) {
        leg->remove();
        leg->drop();
    }
    pm->m_pPhysicsSDK->releaseScene(*kitScene);
    pm->m_pPhysicsSDK->releaseSoftBodyMesh(*mesh);

    report("kit step, two soft bodies", kitMs);
    report("two soft-body legs (step + bend)", legMs);
    report("  of which bending the meshes", bendMs);
    std::printf("ratio legs / kit: median %.3f   p99 %.3f\n", bench::median(legMs) / bench::median(kitMs),
                bench::percentile(legMs, 0.99) / bench::percentile(kitMs, 0.99));

    game.m_physicsManager = nullptr;
    delete pm;
    game.m_device = nullptr;
    device->drop();
    return 0;
}
