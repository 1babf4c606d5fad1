// Soft bodies from tetrahedral meshes: particles, tetrahedra, unique edge
// links and outward boundary faces (without faces the volume would be 0),
// colliding against rigid bodies by their distance fields.
#include "physics/kit/NxInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using namespace nxkit;

// Broadphase group bit under which soft bodies are added to the world; their mask is AllFilter, so
// they may meet any group.
static const int kSoftFilter = 1 << 6;

// Rejects zero counts, null arrays and strides too narrow for the data: a vertex needs three
// 4-byte floats, and a tetrahedron needs four indices of 2 or 4 bytes each.
bool NxSoftBodyMeshDesc::isValid() const
{
    if (!numVertices || !numTetrahedra || !vertices || !tetrahedra || vertexStrideBytes < 12)
        return false;
    bool small = (flags & NX_SOFTBODY_MESH_16_BIT_INDICES) != 0;
    // With 16-bit indices the vertex count must fit in 0xffff and the stride must hold 4 × 2 = 8
    // bytes; with 32-bit indices it must hold 4 × 4 = 16 bytes.
    if (small ? (numVertices > 0xffff || tetrahedronStrideBytes < 8) : tetrahedronStrideBytes < 16)
        return false;
    // The optional per-vertex mass and flag arrays are checked only when given, and each entry
    // needs at least 4 bytes.
    if (vertexMasses && vertexMassStrideBytes < 4)
        return false;
    if (vertexFlags && vertexFlagStrideBytes < 4)
        return false;
    return true;
}

// Every stiffness, damping and friction value must lie in [0, 1], with stretching stiffness
// strictly above 0. Density must be finite and positive, and the collision group must be a bit
// index below 32.
bool NxSoftBodyDesc::isValid() const
{
    return softBodyMesh && validTransform(globalPose) && density > 0 && std::isfinite(density) &&
           particleRadius >= 0 && volumeStiffness >= 0 && volumeStiffness <= 1 && stretchingStiffness > 0 &&
           stretchingStiffness <= 1 && dampingCoefficient >= 0 && dampingCoefficient <= 1 && friction >= 0 &&
           friction <= 1 && solverIterations > 0 && externalAcceleration.isFinite() && collisionGroup < 32;
}

// ---------------------------------------------------------------- cooking

static const NxU32 kSoftMagic = 0x314d4253; // "SBM1"

bool NxCookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return false;
    std::vector<btScalar> pts;
    std::vector<NxU32> idx;
    if (!readPoints(desc.vertices, desc.numVertices, desc.vertexStrideBytes, pts) ||
        !readIndices(desc.tetrahedra, desc.numTetrahedra, 4, desc.tetrahedronStrideBytes,
                     (desc.flags & NX_SOFTBODY_MESH_16_BIT_INDICES) != 0, desc.numVertices, idx))
        return false;
    // Stores points and indices under the soft-body tag with four indices per element, the same
    // count createSoftBodyMesh passes when loading; nothing is written unless validation and both
    // reads succeeded.
    storeIndexedMesh(stream, kSoftMagic, pts, idx, 4);
    return true;
}

// Rebuilds the mesh from a cooked stream, then derives from the tetrahedra the edge links and
// boundary faces the soft body needs. Returns null if the stream does not load; the caller owns
// the result and frees it with releaseSoftBodyMesh.
NxSoftBodyMesh* NxPhysicsSDK::createSoftBodyMesh(const NxStream& stream)
{
    std::vector<btScalar> pts;
    std::vector<int> idx;
    if (!loadIndexedMesh(stream, kSoftMagic, 4, pts, idx))
        return nullptr;
    auto* m = new NxSoftBodyMesh();
    m->vertices.resize(pts.size() / 3);
    for (size_t i = 0; i < m->vertices.size(); ++i)
        m->vertices[i] = btVector3(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    m->tetrahedra.resize(idx.size() / 4);
    for (size_t t = 0; t < m->tetrahedra.size(); ++t)
        for (int k = 0; k < 4; ++k)
            m->tetrahedra[t][k] = idx[t * 4 + k];
    // Unique edges, and the faces that belong to one tetrahedron only.
    std::map<std::array<int, 2>, int> edges;
    // Keyed by the sorted corner triple, so a face shared by two tetrahedra maps to one entry. The
    // value counts the face's owners and keeps its outward-wound corners.
    std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> faces;
    // Each row names three corners of one face followed by the opposite corner, so the four rows
    // cover all faces of a tetrahedron.
    static const int kFace[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
    for (const auto& tet : m->tetrahedra) {
        // Sorting the pair makes an edge shared by neighbouring tetrahedra a single key, so each
        // link is appended once; the stored value is never read.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                edges[{std::min(tet[a], tet[b]), std::max(tet[a], tet[b])}] = 1;
        for (const auto& f : kFace) {
            std::array<int, 3> tri = {tet[f[0]], tet[f[1]], tet[f[2]]};
            const btVector3& p0 = m->vertices[tri[0]];
            // Example: corners (0,0,0), (1,0,0), (0,1,0) with opposite corner (0,0,1) give n =
            // (0,0,1). Its dot with the opposite corner is 1 > 0, so the face is swapped to 0,2,1
            // and its normal becomes (0,0,-1), pointing out.
            btVector3 n = (m->vertices[tri[1]] - p0).cross(m->vertices[tri[2]] - p0);
            // Wind it so the normal points away from the fourth corner.
            if (n.dot(m->vertices[tet[f[3]]] - p0) > 0)
                std::swap(tri[1], tri[2]);
            std::array<int, 3> key = tri;
            std::sort(key.begin(), key.end());
            auto& e = faces[key];
            e.first++;
            e.second = tri;
        }
    }
    for (const auto& e : edges)
        m->links.push_back(e.first);
    // A count of 1 marks a surface face; interior faces, counted twice, are dropped. The map's
    // ordering makes links and faces come out sorted by corner index.
    for (const auto& f : faces)
        if (f.second.first == 1)
            m->faces.push_back(f.second.second);
    return m;
}

void NxPhysicsSDK::releaseSoftBodyMesh(NxSoftBodyMesh& mesh) { delete &mesh; }

// ---------------------------------------------------------------- soft body

NxSoftBody* NxScene::createSoftBody(const NxSoftBodyDesc& desc)
{
    if (!m_d || !desc.isValid())
        return nullptr;
    const NxSoftBodyMesh& mesh = *desc.softBodyMesh;
    btTransform pose = toBt(desc.globalPose);
    // Particles start at the mesh vertices moved by the global pose, so the shared mesh itself
    // stays in its local frame.
    std::vector<btVector3> x(mesh.vertices.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = pose * mesh.vertices[i];
    // With no mass array Bullet gives each node mass 1; setVolumeDensity replaces these masses
    // below.
    auto* sb = new btSoftBody(&m_d->worldInfo, int(x.size()), x.data(), nullptr);
    // The body's default material is shared by every link, face and tetrahedron, so one stiffness
    // setting covers them all.
    btSoftBody::Material* mat = sb->m_materials[0];
    mat->m_kLST = desc.stretchingStiffness;
    mat->m_kAST = desc.stretchingStiffness;
    mat->m_kVST = desc.volumeStiffness;
    for (const auto& l : mesh.links)
        sb->appendLink(l[0], l[1], mat);
    for (const auto& f : mesh.faces)
        sb->appendFace(f[0], f[1], f[2], mat);
    for (const auto& t : mesh.tetrahedra)
        sb->appendTetra(t[0], t[1], t[2], t[3], mat);
    // Must follow appendTetra, since node masses are derived from the tetrahedra's volumes and the
    // density.
    sb->setVolumeDensity(desc.density);
    btSoftBody::Config& cfg = sb->m_cfg;
    cfg.piterations = int(desc.solverIterations);
    // Attachments hold their particles where they were tied; Bullet's default
    // anchor hardness (0.7) lets a heavy leg sag off the body it hangs from.
    cfg.kAHR = 1;
    // Bullet damps every particle's whole velocity by kDP each sub-step, which
    // would make a falling leg float down; only a trace of the coefficient.
    cfg.kDP = (desc.flags & NX_SBF_DAMPING) ? desc.dampingCoefficient * btScalar(0.02) : 0;
    cfg.kDF = desc.friction;
    // Volume conservation acts only with its flag set, and it reuses volumeStiffness as its
    // coefficient.
    cfg.kVC = (desc.flags & NX_SBF_VOLUME_CONSERVATION) ? desc.volumeStiffness : 0;
    // Distance-field collision against rigid bodies; cluster collision gave NaN.
    cfg.collisions = btSoftBody::fCollision::SDF_RS | btSoftBody::fCollision::VF_SS;
    // The kit's particle radius is a contact thickness; a thin margin keeps
    // anchored particles from fighting the floor.
    sb->getCollisionShape()->setMargin(std::min(desc.particleRadius, 0.05f));
    // Records the present node positions as the rest pose, with volume tracking on (which kVC
    // uses) and frame matching off.
    sb->setPose(true, false);
    sb->setUserIndex(KIND_SOFT);

    NxSoftBody* s = new NxSoftBody();
    s->m_scene = this;
    // The generation copied here lets releaseSoftBody ignore handles from a scene generation other
    // than the current one.
    s->m_generation = m_generation;
    s->userData = desc.userData;
    s->m_d = new NxSoftBodyData();
    s->m_d->body = sb;
    s->m_d->meshData = desc.meshData;
    s->m_d->group = desc.collisionGroup;
    s->m_d->flags = desc.flags;
    s->m_d->externalAcceleration = toBt(desc.externalAcceleration);
    // Clamped to [0, 1], so a coefficient of 1.5 is stored as 1.
    s->m_d->attachmentResponse = btMax(btScalar(0), btMin(btScalar(1), desc.attachmentResponseCoefficient));
    // Flattened at four indices per tetrahedron for writeSoftBodyBuffers, so 10 tetrahedra give 40
    // indices.
    for (const auto& t : mesh.tetrahedra)
        s->m_d->tetIndices.insert(s->m_d->tetIndices.end(), t.begin(), t.end());
    // Snapshot of each node's inverse mass after the density pass. unpin restores it once a pin
    // that set the mass to 0 is removed.
    for (int i = 0; i < sb->m_nodes.size(); ++i)
        s->m_d->freeInverseMass.push_back(sb->m_nodes[i].m_im);
    sb->setUserPointer(s);
    m_d->world->addSoftBody(sb, kSoftFilter, btBroadphaseProxy::AllFilter);
    m_d->softBodies.push_back(s);
    // Refreshes the buffers of all soft bodies, so the new body's mesh data is filled at once.
    m_d->writeSoftBodyBuffers();
    return s;
}

void NxScene::releaseSoftBody(NxSoftBody& softBody)
{
    // Ignores handles from another scene, from an older generation, or for a body that was already
    // released.
    if (!m_d || softBody.m_scene != this || softBody.m_generation != m_generation || !softBody.m_d)
        return;
    btSoftBody* sb = softBody.m_d->body;
    // Actors holding this body through anchors or pins each list it in anchoredBy. The lists of
    // live holders are purged so none keeps a dangling pointer, and removing by value also covers
    // an actor gathered more than once.
    std::vector<NxActor*> holders;
    for (int i = 0; i < sb->m_anchors.size(); ++i)
        holders.push_back(static_cast<NxActor*>(sb->m_anchors[i].m_body->getUserPointer()));
    for (const NxSoftBodyData::Pin& pin : softBody.m_d->pins)
        holders.push_back(pin.actor);
    for (NxActor* a : holders)
        if (a && a->isAlive()) {
            auto& list = NxKit::data(a)->anchoredBy;
            list.erase(std::remove(list.begin(), list.end(), &softBody), list.end());
        }
    m_d->world->removeSoftBody(sb);
    auto& list = m_d->softBodies;
    list.erase(std::remove(list.begin(), list.end(), &softBody), list.end());
    delete sb;
    delete softBody.m_d;
    // Clearing m_d makes the accessors below treat this handle as released.
    softBody.m_d = nullptr;
    bury(&softBody);
}

// Copies each soft body's node positions and normals into the caller's buffers at the caller's
// byte strides, then writes the flattened tetrahedron indices.
void NxSceneData::writeSoftBodyBuffers()
{
    for (NxSoftBody* s : softBodies) {
        NxSoftBodyData* d = s->m_d;
        const NxMeshData& md = d->meshData;
        const btSoftBody::tNodeArray& nodes = d->body->m_nodes;
        // The count is capped by the buffer size: 100 nodes with maxVertices of 64 write 64
        // vertices and report 64.
        NxU32 nv = std::min<NxU32>(NxU32(nodes.size()), md.maxVertices);
        for (NxU32 i = 0; i < nv; ++i) {
            if (md.verticesPosBegin) {
                float* p = reinterpret_cast<float*>(static_cast<char*>(md.verticesPosBegin) + i * md.verticesPosByteStride);
                p[0] = nodes[i].m_x.x(), p[1] = nodes[i].m_x.y(), p[2] = nodes[i].m_x.z();
            }
            if (md.verticesNormalBegin) {
                float* p = reinterpret_cast<float*>(static_cast<char*>(md.verticesNormalBegin) + i * md.verticesNormalByteStride);
                p[0] = nodes[i].m_n.x(), p[1] = nodes[i].m_n.y(), p[2] = nodes[i].m_n.z();
            }
        }
        if (md.numVerticesPtr)
            *md.numVerticesPtr = nv;
        NxU32 ni = std::min<NxU32>(NxU32(d->tetIndices.size()), md.maxIndices);
        if (md.indicesBegin) {
            char* base = static_cast<char*>(md.indicesBegin);
            for (NxU32 i = 0; i < ni; ++i) {
                // memcpy writes each index whatever the stride's alignment. The index width
                // follows the buffer's flag, not the mesh's.
                if (md.flags & NX_MDF_16_BIT_INDICES) {
                    NxU16 v = NxU16(d->tetIndices[i]);
                    std::memcpy(base + i * md.indicesByteStride, &v, 2);
                } else {
                    NxU32 v = NxU32(d->tetIndices[i]);
                    std::memcpy(base + i * md.indicesByteStride, &v, 4);
                }
            }
        }
        if (md.numIndicesPtr)
            *md.numIndicesPtr = md.indicesBegin ? ni : 0;
    }
}

// Whether a world point lies inside (or within tolerance of) a shape.
static bool pointInShape(const NxShape* s, const btVector3& p, btScalar tolerance)
{
    NxMat34 g = s->getGlobalPose();
    btTransform t = toBt(g);
    // The test is done in the shape's local frame, where its dimensions apply directly.
    btVector3 l = t.invXform(p);
    NxVec3 d = s->getDimensions();
    switch (s->getType()) {
    // Dimensions act as half extents here: a point passes when each local coordinate is within its
    // half extent plus the tolerance.
    case NX_SHAPE_BOX:
        return std::fabs(l.x()) <= d.x + tolerance && std::fabs(l.y()) <= d.y + tolerance &&
               std::fabs(l.z()) <= d.z + tolerance;
    case NX_SHAPE_SPHERE: return l.length() <= d.x + tolerance;
    // The capsule axis runs along local y, with d.y its full length and d.x the radius. Example: d
    // = (0.5, 2) and local point (0.3, 1.4, 0) give h = 1, nearest axis point (0, 1, 0) and
    // distance 0.5, so the point passes.
    case NX_SHAPE_CAPSULE: {
        btScalar h = d.y * btScalar(0.5);
        btVector3 axisPoint(0, std::clamp(l.y(), -h, h), 0);
        return (l - axisPoint).length() <= d.x + tolerance;
    }
    case NX_SHAPE_CONVEX: {
        const NxActorData* ad = NxKit::data(&s->getActor());
        const btCollisionShape* bt = nullptr;
        btTransform wt = ad->body->getWorldTransform();
        // In a compound, the Bullet child is found by the shape's index in the actor's shape list,
        // and its child transform is appended to the body transform.
        if (ad->compound) {
            for (size_t i = 0; i < ad->shapes.size(); ++i)
                if (ad->shapes[i] == s) {
                    bt = ad->compound->getChildShape(int(i));
                    wt = wt * ad->compound->getChildTransform(int(i));
                }
        } else {
            bt = ad->root;
        }
        if (!bt || !bt->isConvex())
            return false;
        btGjkEpaSolver2::sResults r;
        // The GJK-EPA signed distance from the point (radius 0) to the convex shape is negative
        // inside. So points inside, and points up to the tolerance outside, pass.
        return btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(bt), wt, r) <= tolerance;
    }
    default:
        return false;
    }
}

void NxSoftBody::attachToShape(const NxShape* shape, NxU32 attachmentFlags)
{
    if (!m_d || !shape || !shape->getActor().isAlive() || &shape->getActor().getScene() != m_scene)
        return;
    NxActor* actor = &shape->getActor();
    btRigidBody* body = NxKit::data(actor)->body;
    btSoftBody* sb = m_d->body;
    bool any = false;
    for (int i = 0; i < sb->m_nodes.size(); ++i) {
        btSoftBody::Node& node = sb->m_nodes[i];
        // The 0.02 tolerance also catches particles lying just outside the shape's surface.
        if (!pointInShape(shape, node.m_x, btScalar(0.02)))
            continue;
        any = true;
        if (!m_d->pinsParticles()) {
            // Bullet anchor with full influence; true turns off collision between the soft body
            // and this rigid body.
            sb->appendAnchor(i, body, true, 1);
            continue;
        }
        // One-way: the particle is carried with the body (NxSceneData::carryPinnedParticles).
        m_d->pins.push_back({i, actor, body->getWorldTransform().inverse() * node.m_x});
        // Zero mass gives the node inverse mass 0, so the solver does not move it; freeInverseMass
        // keeps the value to restore later.
        sb->setMass(i, 0);
        node.m_battach = 1;
        // Contact with the carrying body is switched off. The body is added only once, since
        // findLinearSearch returns the size when it is absent.
        if (sb->m_collisionDisabledObjects.findLinearSearch(body) == sb->m_collisionDisabledObjects.size())
            sb->m_collisionDisabledObjects.push_back(body);
    }
    // The actor lists this soft body once, so releaseSoftBody can later remove it from the actor's
    // list.
    if (any) {
        auto& list = NxKit::data(actor)->anchoredBy;
        if (std::find(list.begin(), list.end(), this) == list.end())
            list.push_back(this);
    }
}

void NxSoftBody::setGroup(NxCollisionGroup group)
{
    // Groups of 32 or more are ignored, matching the descriptor check.
    if (m_d && group < 32)
        m_d->group = group;
}

NxCollisionGroup NxSoftBody::getGroup() const { return m_d ? m_d->group : 0; }
NxU32 NxSoftBody::getNumberOfParticles() const { return m_d ? NxU32(m_d->body->m_nodes.size()) : 0; }
NxU32 NxSoftBody::getNbAttachments() const
{
    return m_d ? NxU32(m_d->body->m_anchors.size()) + NxU32(m_d->pins.size()) : 0;
}

// Removes every pin held by the actor and frees each node that no other actor still pins. A node
// inside two actors' shapes has a pin for each, so it stays fixed until both pins are gone.
void NxSoftBodyData::unpin(const NxActor* actor)
{
    std::vector<int> freed;
    for (const Pin& pin : pins)
        if (pin.actor == actor)
            freed.push_back(pin.node);
    pins.erase(std::remove_if(pins.begin(), pins.end(), [&](const Pin& p) { return p.actor == actor; }), pins.end());
    for (int node : freed) {
        bool stillPinned = false;
        for (const Pin& pin : pins)
            stillPinned = stillPinned || pin.node == node;
        if (stillPinned)
            continue;
        const btScalar im = freeInverseMass[size_t(node)];
        // The mass comes back as the inverse of the saved inverse mass, so 0.25 gives 4; a saved 0
        // keeps the node fixed.
        body->setMass(node, im > 0 ? 1 / im : 0);
        body->m_nodes[node].m_battach = 0;
    }
}

void NxSoftBody::getPositions(std::vector<NxVec3>& out) const
{
    out.clear();
    if (!m_d)
        return;
    for (int i = 0; i < m_d->body->m_nodes.size(); ++i)
        out.push_back(toNx(m_d->body->m_nodes[i].m_x));
}
