// The physics kit against plain Bullet on the same scene: 300 boxes falling
// into a pile on a box floor, plus two soft bodies, stepped 1/60 s per frame.
// Prints median and p99 step times of both and their ratio.
#include "BenchUtil.h"

#include "physics/kit/NxPhysics.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// 600 frames of 1/60 s make the 10 s runs that main reports.
const int kFrames = 600;
const float kStep = 1.f / 60.f;
// Both engines get the same gravity, so the pile forms at the same pace in each.
const float kGravity = -18.8f;
// 300 boxes fill twelve layers of 25 in boxStart.
const int kBoxes = 300;

// Box i's starting centre: twelve staggered 5 x 5 layers that fall into one pile.
btVector3 boxStart(int i)
{
    // For example, i = 37 is layer 1, cell 12, shift 0.2, which gives (0.2, 1.6, -0.1). Cells sit
    // 0.55 apart for boxes 0.5 wide, and layers 0.6 apart for boxes 0.5 high, so no two boxes
    // start overlapping.
    int layer = i / 25, cell = i % 25;
    float shift = (layer % 2) ? 0.2f : -0.1f;
    return btVector3(float(cell % 5) * 0.55f - 1.1f + shift, 1.f + float(layer) * 0.6f,
                     float(cell / 5) * 0.55f - 1.1f - shift * 0.5f);
}

// A bar of stacked cubes (3 x 3 nodes across, 9 down), six tetrahedra per cube.
struct Bar {
    // nodes holds positions. tets, links and faces hold indices into nodes.
    std::vector<btVector3> nodes;
    std::vector<std::array<int, 4>> tets;
    std::vector<std::array<int, 2>> links;
    std::vector<std::array<int, 3>> faces;
};

Bar makeBar(const btVector3& top)
{
    Bar b;
    // 3 x 3 x 9 gives 81 nodes. They are spaced 0.15 apart and run downward from top.
    const int n = 3, levels = 9;
    // Node (i, j, k) has index (j*3 + i)*3 + k. This matches the push order below, with j
    // outermost and k innermost, so the top layer j = 0 is nodes 0 to 8.
    auto index = [&](int i, int j, int k) { return (j * n + i) * n + k; };
    for (int j = 0; j < levels; ++j)
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k)
                b.nodes.push_back(top + btVector3(i * 0.15f, -j * 0.15f, k * 0.15f));
    // Each permutation is an order in which the three axes are stepped, one at a time, from a
    // cube's low corner to its opposite corner. The six orders give six tetrahedra that all share
    // that diagonal. For 8 x 2 x 2 = 32 cubes this makes 192 tetrahedra.
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int j = 0; j + 1 < levels; ++j)
        for (int i = 0; i + 1 < n; ++i)
            for (int k = 0; k + 1 < n; ++k)
                for (const auto& p : perms) {
                    int c[3] = {i, j, k};
                    std::array<int, 4> t;
                    t[0] = index(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        // c holds (i, j, k), so p = {1, 0, 2} steps j first, then i, then k.
                        c[p[s]] += 1;
                        t[s + 1] = index(c[0], c[1], c[2]);
                    }
                    b.tets.push_back(t);
                }
    // Unique edges and outward boundary faces, as the kit builds them.
    std::map<std::array<int, 2>, int> edges;
    // A face is keyed by its sorted indices and maps to how many tetrahedra use it and one
    // oriented copy of it.
    std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> faces;
    // Each row lists three corners of a face, then the fourth corner, which lies opposite that
    // face.
    static const int kFace[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
    for (const auto& t : b.tets) {
        for (int x = 0; x < 4; ++x)
            for (int y = x + 1; y < 4; ++y)
                edges[{std::min(t[x], t[y]), std::max(t[x], t[y])}] = 1;
        for (const auto& f : kFace) {
            std::array<int, 3> tri = {t[f[0]], t[f[1]], t[f[2]]};
            btVector3 nrm = (b.nodes[tri[1]] - b.nodes[tri[0]]).cross(b.nodes[tri[2]] - b.nodes[tri[0]]);
            // When the normal points toward the opposite corner, swapping two indices flips it, so
            // every stored triangle faces out of its tetrahedron.
            if (nrm.dot(b.nodes[t[f[3]]] - b.nodes[tri[0]]) > 0)
                std::swap(tri[1], tri[2]);
            std::array<int, 3> key = tri;
            std::sort(key.begin(), key.end());
            // A face shared by two tetrahedra is counted twice and is interior. Only a count of 1
            // reaches b.faces below.
            faces[key].first++;
            faces[key].second = tri;
        }
    }
    // Because the keys are sorted, the links and faces come out in the same order on every call.
    for (const auto& e : edges)
        b.links.push_back(e.first);
    for (const auto& f : faces)
        if (f.second.first == 1)
            b.faces.push_back(f.second.second);
    return b;
}

// The bars hang 10 apart, on either side of the pile.
const btVector3 kBarTops[2] = {btVector3(-5, 4, 0), btVector3(5, 4, 0)};

// ---------------------------------------------------------------- through the kit

std::vector<double> runKit()
{
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc sd;
    sd.gravity = NxVec3(0, kGravity, 0);
    NxScene* scene = sdk->createScene(sd);
    // Material 0 is the default one, so the floor and the boxes both use it.
    scene->getMaterialFromIndex(0)->setRestitution(0.5f);
    scene->getMaterialFromIndex(0)->setDynamicFriction(0.5f);
    // The game's report settings: dynamic against dynamic and static.
    struct Count : NxUserContactReport {
        // n goes up once per contact pair the scene reports, which the end of runKit prints.
        void onContactNotify(NxContactPair&, NxU32) override { ++n; }
        int n = 0;
    } report;
    scene->setUserContactReport(&report);
    // Start-of-touch reports are asked for between boxes (group 2) and between boxes and the floor
    // (group 1).
    scene->setActorGroupPairFlags(2, 2, NX_NOTIFY_ON_START_TOUCH);
    scene->setActorGroupPairFlags(2, 1, NX_NOTIFY_ON_START_TOUCH);

    NxBoxShapeDesc floorShape;
    // PhysX box dimensions are half extents, so the floor is 40 x 1 x 40, and its pose puts the
    // top face at y = 0. The Bullet floor below matches it.
    floorShape.dimensions = NxVec3(20, 0.5f, 20);
    NxActorDesc floor;
    floor.shapes.push_back(&floorShape);
    floor.globalPose.t = NxVec3(0, -0.5f, 0);
    scene->createActor(floor)->setGroup(1);

    NxBoxShapeDesc boxShape;
    boxShape.dimensions = NxVec3(0.25f, 0.25f, 0.25f);
    boxShape.group = 6;
    NxBodyDesc body;
    body.mass = 1.f;
    for (int i = 0; i < kBoxes; ++i) {
        NxActorDesc d;
        d.shapes.push_back(&boxShape);
        d.body = &body;
        btVector3 p = boxStart(i);
        d.globalPose.t = NxVec3(p.x(), p.y(), p.z());
        // Every box uses the same shape and body description, so each has mass 1.
        scene->createActor(d)->setGroup(2);
    }

    for (const btVector3& top : kBarTops) {
        Bar bar = makeBar(btVector3(0, 0, 0));
        std::vector<float> verts;
        for (const btVector3& v : bar.nodes)
            verts.insert(verts.end(), {v.x(), v.y(), v.z()});
        std::vector<NxU32> tets;
        for (const auto& t : bar.tets)
            tets.insert(tets.end(), t.begin(), t.end());
        NxSoftBodyMeshDesc md;
        md.numVertices = NxU32(bar.nodes.size());
        md.numTetrahedra = NxU32(bar.tets.size());
        md.vertexStrideBytes = 12;
        md.tetrahedronStrideBytes = 16;
        md.vertices = verts.data();
        md.tetrahedra = tets.data();
        // The stream is held in memory. Each store appends bytes, and reads walk forward from at.
        // The read methods are const, so at is mutable. NxCookSoftBodyMesh writes into it and
        // createSoftBodyMesh reads the same bytes back from the start.
        struct Bytes : NxStream {
            std::vector<NxU8> data;
            mutable size_t at = 0;
            NxU8 readByte() const override { return data[at++]; }
            NxU16 readWord() const override { NxU16 v; readBuffer(&v, 2); return v; }
            NxU32 readDword() const override { NxU32 v; readBuffer(&v, 4); return v; }
            NxF32 readFloat() const override { NxF32 v; readBuffer(&v, 4); return v; }
            NxF64 readDouble() const override { NxF64 v; readBuffer(&v, 8); return v; }
            void readBuffer(void* d, NxU32 n) const override { std::memcpy(d, &data[at], n); at += n; }
            NxStream& storeByte(NxU8 b) override { return storeBuffer(&b, 1); }
            NxStream& storeWord(NxU16 w) override { return storeBuffer(&w, 2); }
            NxStream& storeDword(NxU32 d) override { return storeBuffer(&d, 4); }
            NxStream& storeFloat(NxF32 f) override { return storeBuffer(&f, 4); }
            NxStream& storeDouble(NxF64 f) override { return storeBuffer(&f, 8); }
            NxStream& storeBuffer(const void* s, NxU32 n) override
            {
                data.insert(data.end(), static_cast<const NxU8*>(s), static_cast<const NxU8*>(s) + n);
                return *this;
            }
        } bytes;
        NxCookSoftBodyMesh(md, bytes);
        NxSoftBodyDesc sbd;
        sbd.softBodyMesh = sdk->createSoftBodyMesh(bytes);
        sbd.globalPose.t = NxVec3(top.x(), top.y(), top.z());
        sbd.particleRadius = 0.3f;
        sbd.density = 10.5f;
        sbd.dampingCoefficient = 0.5f;
        sbd.friction = 1.f;
        sbd.solverIterations = 4;
        sbd.flags = 1048800;
        sbd.collisionGroup = 5;
        NxSoftBody* sb = scene->createSoftBody(sbd);
        // Hung from a static box round its top layer.
        NxBoxShapeDesc holdShape;
        holdShape.dimensions = NxVec3(0.3f, 0.05f, 0.3f);
        NxActorDesc hold;
        hold.shapes.push_back(&holdShape);
        // The top layer spans 0 to 0.3 in x and z from top, so a centre 0.15 in from top on both
        // axes puts the 0.6 x 0.1 x 0.6 hold box round it.
        hold.globalPose.t = NxVec3(top.x() + 0.15f, top.y(), top.z() + 0.15f);
        // Attaching two-way lets the bar and the hold box act on each other.
        sb->attachToShape(scene->createActor(hold)->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
    }

    std::vector<double> times;
    for (int f = 0; f < kFrames; ++f) {
        double t0 = bench::nowMs();
        // A step is timed from simulate through the blocking fetchResults, flush included.
        scene->simulate(kStep);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        times.push_back(bench::nowMs() - t0);
    }
    std::printf("  kit: %d start-of-touch reports\n", report.n);
    // Releasing the scene ends each run, so the next run starts a new scene.
    sdk->releaseScene(*scene);
    return times;
}

// ---------------------------------------------------------------- plain Bullet

std::vector<double> runBullet()
{
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The solver, broadphase and dispatcher live on the stack and are declared before the world,
    // so the world is destroyed first.
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, kGravity, 0));
    world.getSolverInfo().m_restitutionVelocityThreshold = 2.f;
    // gDeactivationTime is Bullet's global time a body must stay below its sleeping thresholds
    // before it sleeps. Here that time is 0.4 s.
    gDeactivationTime = 0.4f;
    btSoftBodyWorldInfo info;
    info.m_broadphase = &broadphase;
    info.m_dispatcher = &dispatcher;
    info.m_gravity = world.getGravity();
    // The sparse SDF must be initialised before soft bodies using SDF_RS collisions step.
    info.m_sparsesdf.Initialize();

    // shapes is declared before bodies and softs, so the bodies and soft bodies are freed before
    // the shapes they use.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Friction and restitution whose products match the kit's averages of 0.5.
    const btScalar material = btScalar(0.70710678);
    auto add = [&](btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Static bodies, with mass 0, keep zero inertia.
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        // There is no motion state, so the start position comes from m_startWorldTransform.
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform.setOrigin(at);
        ci.m_friction = material;
        ci.m_restitution = material;
        ci.m_angularDamping = 0.05f;
        auto* b = new btRigidBody(ci);
        b->setSleepingThresholds(0.15f, 0.14f);
        world.addRigidBody(b);
        // bodies owns every rigid body created, statics included, so they are freed with the
        // vector.
        bodies.emplace_back(b);
        return b;
    };
    shapes.emplace_back(new btBoxShape(btVector3(20, 0.5f, 20)));
    add(shapes.back().get(), 0, btVector3(0, -0.5f, 0));
    shapes.emplace_back(new btBoxShape(btVector3(0.25f, 0.25f, 0.25f)));
    // One shape is shared by all 300 boxes.
    btCollisionShape* boxShape = shapes.back().get();
    for (int i = 0; i < kBoxes; ++i)
        add(boxShape, 1.f, boxStart(i));

    std::vector<std::unique_ptr<btSoftBody>> softs;
    for (const btVector3& top : kBarTops) {
        Bar bar = makeBar(top);
        // A null mass array leaves the node masses to setVolumeDensity below.
        auto* sb = new btSoftBody(&info, int(bar.nodes.size()), bar.nodes.data(), nullptr);
        btSoftBody::Material* m = sb->m_materials[0];
        for (const auto& l : bar.links)
            sb->appendLink(l[0], l[1], m);
        for (const auto& f : bar.faces)
            sb->appendFace(f[0], f[1], f[2], m);
        for (const auto& t : bar.tets)
            sb->appendTetra(t[0], t[1], t[2], t[3], m);
        // The density, 4 iterations and friction of 1 set here match the kit's density,
        // solverIterations and friction.
        sb->setVolumeDensity(10.5f);
        sb->m_cfg.piterations = 4;
        sb->m_cfg.kDP = 0.01f;
        sb->m_cfg.kDF = 1.f;
        sb->m_cfg.kVC = 1.f;
        // SDF_RS handles soft against rigid through the signed distance field, and VF_SS handles
        // soft against soft, vertex against face.
        sb->m_cfg.collisions = btSoftBody::fCollision::SDF_RS | btSoftBody::fCollision::VF_SS;
        sb->getCollisionShape()->setMargin(0.05f);
        sb->setPose(true, false);
        world.addSoftBody(sb);
        shapes.emplace_back(new btBoxShape(btVector3(0.3f, 0.05f, 0.3f)));
        btRigidBody* hold = add(shapes.back().get(), 0, top + btVector3(0.15f, 0, 0.15f));
        // Nodes 0 to 8 are the bar's top layer, so they are pinned to the hold box at the same
        // place as the kit's attachment.
        for (int i = 0; i < 9; ++i)
            sb->appendAnchor(i, hold, true, 1);
        softs.emplace_back(sb);
    }

    std::vector<double> times;
    for (int f = 0; f < kFrames; ++f) {
        double t0 = bench::nowMs();
        // With a time step equal to the fixed step, each call advances exactly one 1/60 s substep.
        world.stepSimulation(kStep, 8, kStep);
        times.push_back(bench::nowMs() - t0);
    }
    // The world is destroyed after these vectors, so every body is taken out of it first.
    for (auto& sb : softs)
        world.removeSoftBody(sb.get());
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
    return times;
}

} // namespace

int main()
{
    std::printf("physics: %d boxes onto a box floor and 2 soft bodies, %d frames of 1/60 s\n", kBoxes, kFrames);
    std::vector<double> kit, plain;
    // Alternate the two, twice, so neither runs only on a quiet or a busy machine.
    for (int round = 0; round < 2; ++round) {
        std::vector<double> b = runBullet();
        plain.insert(plain.end(), b.begin(), b.end());
        std::vector<double> k = runKit();
        kit.insert(kit.end(), k.begin(), k.end());
    }
    // The ratios are kit over plain Bullet, for the median and for the 99th percentile.
    auto report = [](const char* what, const std::vector<double>& k, const std::vector<double>& b) {
        double km = bench::median(k), bm = bench::median(b);
        double kp = bench::percentile(k, 0.99), bp = bench::percentile(b, 0.99);
        std::printf("  %s\n", what);
        std::printf("    plain Bullet: median %.3f ms, p99 %.3f ms per step\n", bm, bp);
        std::printf("    kit:          median %.3f ms, p99 %.3f ms per step\n", km, kp);
        std::printf("    ratio kit / plain Bullet: median %.3f, p99 %.3f\n", km / bm, kp / bp);
    };
    // The first two seconds of each run: the boxes fall and pile up, nothing sleeps yet.
    std::vector<double> kitFall, plainFall;
    // Run r's frames start at r * 600, so for example run 1, frame 5 is index 605. Frames 0 to 119
    // are the first 2 s of each run.
    for (int run = 0; run < 2; ++run)
        for (int f = 0; f < 120; ++f) {
            kitFall.push_back(kit[size_t(run * kFrames + f)]);
            plainFall.push_back(plain[size_t(run * kFrames + f)]);
        }
    report("whole runs (10 s each; the pile falls asleep)", kit, plain);
    report("falling and piling (first 2 s of each run)", kitFall, plainFall);
    // The targets are only printed, and the exit status does not depend on them.
    std::printf("  targets: ratio of medians <= 1.15, kit p99 < 4 ms\n");
    return 0;
}
