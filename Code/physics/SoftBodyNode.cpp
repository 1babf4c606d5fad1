/*
 * Turns a text tetrahedral file into a cooked soft body and makes a drawn mesh follow it. The
 * constructor reads the file into a mesh descriptor, and `init` then cooks it, links each vertex
 * of the render mesh's first buffer to one tetrahedron, frees the descriptor's arrays, sizes the
 * receive buffers the physics kit writes into, and creates the soft body. Each frame `render`
 * moves the linked vertices from those buffers. Without a render mesh, it draws the tetrahedra
 * themselves. `createSoftBodyLeg` fills in the leg's descriptor and ties the result to a foot and
 * the torso.
 */
#include "physics/SoftBodyNode.h"

#include "physics/MemoryStream.h"
#include "physics/MeshHash.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace irr;

// `buildTetraLinks` reads the descriptor's float array as an `NxVec3` array, which is only right
// with no padding.
static_assert(sizeof(NxVec3) == 12, "tetrahedral vertices are read as packed NxVec3");

const char* const SoftLegTetFile = "Content/Models/Tidelin/TidelinLegFoot.tet";
const char* const SoftLegMeshRight = "Content/Models/Tidelin/TidelinLegFoot.obj";
const char* const SoftLegMeshLeft = "Content/Models/Tidelin/TidelinLegFootRight.obj";
const char* const SoftLegTexture = "Content/Models/Tidelin/Tidelin.png";

SoftBodyNode::SoftBodyNode(scene::ISceneNode* parent, scene::ISceneManager* sceneManager, NxScene* scene,
                           NxSoftBodyDesc& desc, scene::IAnimatedMesh* mesh, const io::path& tetFile)
    : TideSceneNode(parent, sceneManager, -1), m_initialised(false), m_scene(nullptr), m_softBody(nullptr),
      m_softBodyMesh(nullptr), m_mesh(mesh)
{
    // Held like an engine mesh node holds its mesh: the cache may let go first.
    if (m_mesh)
        m_mesh->grab();
    NxSoftBodyMeshDesc meshDesc;
    meshDesc.vertexMassStrideBytes = 4;
    meshDesc.vertexFlagStrideBytes = 4;
    generateTetMeshDesc(meshDesc, tetFile);
    init(scene, desc, meshDesc, mesh);
}

// The soft body was created from the cooked mesh, so it is released first. The receive buffers go
// last, once nothing is left to write into them.
SoftBodyNode::~SoftBodyNode()
{
    if (m_initialised) {
        if (m_scene && m_softBody)
            m_scene->releaseSoftBody(*m_softBody);
        if (m_scene && m_softBodyMesh)
            m_scene->getPhysicsSDK().releaseSoftBodyMesh(*m_softBodyMesh);
        releaseReceiveBuffers();
    }
    if (m_mesh)
        m_mesh->drop();
}

// ---------------------------------------------------------------- the file

namespace {
// Prints the one line that refuses a file.
bool refuseTetFile(const io::path& file, int line, const std::string& why)
{
    if (line > 0)
        std::printf("Error: bad tetrahedral mesh file %s, line %d: %s\n", file.c_str(), line, why.c_str());
    else
        std::printf("Error: bad tetrahedral mesh file %s: %s\n", file.c_str(), why.c_str());
    std::fflush(stdout);
    // Returns false so that callers can return its result directly.
    return false;
}
}

bool SoftBodyNode::generateTetMeshDesc(NxSoftBodyMeshDesc& meshDesc, const io::path& tetFile)
{
    FILE* f = std::fopen(tetFile.c_str(), "r");
    if (!f)
        return false;

    std::vector<float> vertices;
    std::vector<long long> indices;
    std::vector<int> indexLines; // the line of each tetrahedron, for the message
    char line[256];
    int lineNumber = 0;
    // With a 256-byte buffer, a 300-character line comes back in two pieces, and only the first
    // piece counts as a new line number.
    bool continued = false; // the rest of a line longer than the buffer
    while (std::fgets(line, sizeof line, f)) {
        if (!continued)
            ++lineNumber;
        size_t len = std::strlen(line);
        continued = len == sizeof line - 1 && line[len - 1] != '\n';
        if (line[0] == 'v' && line[1] == ' ') {
            float x, y, z;
            // `%f` also accepts "inf" and "nan", which is why the finiteness check follows.
            if (std::sscanf(line + 2, "%f %f %f", &x, &y, &z) != 3) {
                std::fclose(f);
                return refuseTetFile(tetFile, lineNumber, "a vertex needs three numbers");
            }
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
                std::fclose(f);
                return refuseTetFile(tetFile, lineNumber, "vertex coordinate is not a finite number");
            }
            vertices.insert(vertices.end(), {x, y, z});
        } else if (line[0] == 't' && line[1] == ' ') {
            long long a, b, c, d;
            // `%lli` takes its base from a prefix, so "010" reads as 8 and "0x10" as 16. Reading
            // into `long long` lets negative and oversized numbers reach the range check below
            // instead of wrapping.
            if (std::sscanf(line + 2, "%lli %lli %lli %lli", &a, &b, &c, &d) != 4) {
                std::fclose(f);
                return refuseTetFile(tetFile, lineNumber, "a tetrahedron needs four vertex numbers");
            }
            indices.insert(indices.end(), {a, b, c, d});
            indexLines.push_back(lineNumber);
        }
    }
    std::fclose(f);

    const size_t numVertices = vertices.size() / 3;
    if (numVertices == 0)
        return refuseTetFile(tetFile, 0, "no vertex");
    if (indices.empty())
        return refuseTetFile(tetFile, 0, "no tetrahedron");
    // The cap keeps later products such as 6 × vertices floats and 4 × tetrahedra indices well
    // inside `NxU32` and `int`.
    if (numVertices > (1u << 24) || indices.size() / 4 > (1u << 24))
        return refuseTetFile(tetFile, 0, "too many vertices or tetrahedra");
    // `indexLines[i / 4]` gives the tetrahedron's own line: for example, index 5 belongs to
    // tetrahedron 1.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || (unsigned long long)indices[i] >= numVertices)
            return refuseTetFile(tetFile, indexLines[i / 4],
                                 "vertex number " + std::to_string(indices[i]) + " is out of range (" +
                                     std::to_string(numVertices) + " vertices)");

    // These arrays are allocated with `new[]` because `init` frees them with `delete[]`.
    float* v = new float[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), v);
    NxU32* t = new NxU32[indices.size()];
    for (size_t i = 0; i < indices.size(); ++i)
        t[i] = NxU32(indices[i]);
    meshDesc.numVertices = NxU32(numVertices);
    meshDesc.numTetrahedra = NxU32(indices.size() / 4);
    // Vertices are 3 floats (12 bytes) and tetrahedra 4 `NxU32` (16 bytes), packed.
    meshDesc.vertexStrideBytes = 12;
    meshDesc.tetrahedronStrideBytes = 16;
    meshDesc.vertices = v;
    meshDesc.tetrahedra = t;
    meshDesc.flags = 0;
    meshDesc.vertexMassStrideBytes = 4;
    meshDesc.vertexFlagStrideBytes = 4;
    // There are no per-vertex masses or flags, so `init`'s `delete[]` on these pointers does
    // nothing.
    meshDesc.vertexMasses = nullptr;
    meshDesc.vertexFlags = nullptr;
    return true;
}

// ---------------------------------------------------------------- building

void SoftBodyNode::init(NxScene* scene, NxSoftBodyDesc& desc, NxSoftBodyMeshDesc& meshDesc,
                        scene::IAnimatedMesh* mesh)
{
    setAutomaticCulling(scene::EAC_OFF);
    m_material.Wireframe = false;
    m_material.Lighting = true;
    m_scene = scene;

    // A tearable body needs a mesh cooked as tearable.
    if (desc.flags & NX_SBF_TEARABLE)
        meshDesc.flags |= NX_SOFTBODY_MESH_TEARABLE;
    // The cooking session spans only this one cook. If cooking fails, `m_softBodyMesh` stays null,
    // so no links are built and no soft body is made.
    if (m_scene && meshDesc.isValid()) {
        NxInitCooking();
        cookMesh(meshDesc);
        NxCloseCooking();
    }
    // Links need indices the cooker has checked: no mesh, nothing to follow.
    if (mesh) {
        // The new mesh is grabbed before the old one is dropped, and a mesh equal to the held one
        // is left alone, so its count does not change.
        if (mesh != m_mesh) {
            mesh->grab();
            if (m_mesh)
                m_mesh->drop();
            m_mesh = mesh;
        }
        if (m_softBodyMesh)
            buildTetraLinks(static_cast<const NxVec3*>(meshDesc.vertices),
                            static_cast<const NxU32*>(meshDesc.tetrahedra), meshDesc.numTetrahedra);
    }
    // The descriptor's arrays came from generateTetMeshDesc.
    delete[] static_cast<const float*>(meshDesc.vertices);
    delete[] static_cast<const NxU32*>(meshDesc.tetrahedra);
    delete[] static_cast<const float*>(meshDesc.vertexMasses);
    delete[] static_cast<const NxU32*>(meshDesc.vertexFlags);
    meshDesc.vertices = meshDesc.tetrahedra = meshDesc.vertexMasses = meshDesc.vertexFlags = nullptr;

    // The counts are read before the arrays are gone; only the counts remain in the descriptor.
    allocateReceiveBuffers(int(meshDesc.numVertices), int(meshDesc.numTetrahedra));
    desc.softBodyMesh = m_softBodyMesh;
    desc.meshData = m_receiveBuffers;
    // If this fails, `m_softBody` stays null, which `createSoftBodyLeg` checks. `m_initialised` is
    // still set, so the destructor still frees the buffers.
    if (m_scene && desc.isValid())
        m_softBody = m_scene->createSoftBody(desc);
    m_initialised = true;
    setIsDebugObject(true);
}

// Room is made for twice the cooked vertex count, so 100 vertices give 600 floats per array and
// `maxVertices` 200. Indices get exactly 4 per tetrahedron. The kit reports how much it filled
// through `m_numVertices` and `m_numIndices`.
void SoftBodyNode::allocateReceiveBuffers(int vertices, int tetrahedra)
{
    releaseReceiveBuffers();
    // Negative counts are treated as 0 and leave the arrays null.
    const NxU32 n = NxU32(vertices > 0 ? vertices : 0);
    const NxU32 t = NxU32(tetrahedra > 0 ? tetrahedra : 0);
    m_receiveBuffers = NxMeshData();
    m_receiveBuffers.verticesPosBegin = n ? new float[2 * 3 * n]() : nullptr;
    m_receiveBuffers.verticesNormalBegin = n ? new float[2 * 3 * n]() : nullptr;
    m_receiveBuffers.verticesPosByteStride = 12;
    m_receiveBuffers.verticesNormalByteStride = 12;
    m_receiveBuffers.maxVertices = 2 * n;
    m_numVertices = 0;
    m_receiveBuffers.numVerticesPtr = &m_numVertices;
    m_receiveBuffers.indicesBegin = t ? new NxU32[4 * t]() : nullptr;
    m_receiveBuffers.indicesByteStride = 4;
    m_receiveBuffers.maxIndices = 4 * t;
    m_numIndices = 0;
    m_receiveBuffers.numIndicesPtr = &m_numIndices;
}

void SoftBodyNode::releaseReceiveBuffers()
{
    delete[] static_cast<float*>(m_receiveBuffers.verticesPosBegin);
    delete[] static_cast<float*>(m_receiveBuffers.verticesNormalBegin);
    delete[] static_cast<NxU32*>(m_receiveBuffers.indicesBegin);
    // The counters are reset with the descriptor so no count outlives its arrays.
    m_receiveBuffers = NxMeshData();
    m_numVertices = m_numIndices = 0;
}

// The mesh is cooked into memory and read straight back to create the kit's mesh. False when there
// is no scene, or cooking or creation fails.
bool SoftBodyNode::cookMesh(NxSoftBodyMeshDesc& meshDesc)
{
    MemoryWriteBuffer written;
    if (!m_scene || !NxCookSoftBodyMesh(meshDesc, written))
        return false;
    m_softBodyMesh = m_scene->getPhysicsSDK().createSoftBodyMesh(MemoryReadBuffer(written.m_data));
    return m_softBodyMesh != nullptr;
}

NxVec3 SoftBodyNode::computeBaryCoords(const NxVec3& v, const NxVec3& p0, const NxVec3& p1, const NxVec3& p2,
                                       const NxVec3& p3)
{
    const NxVec3 q0 = p0 - p3, q1 = p1 - p3, q2 = p2 - p3, w = v - p3;
    const float det = q0.dot(q1.cross(q2));
    NxVec3 b(w.dot(q1.cross(q2)), q0.dot(w.cross(q2)), q0.dot(q1.cross(w)));
    if (det != 0.f)
        b = b * (1.f / det);
    return b;
}

void SoftBodyNode::buildTetraLinks(const NxVec3* vertices, const NxU32* tetrahedra, NxU32 numTetrahedra)
{
    // Links are built once: any missing input leaves none, and `updateTetraLinks` then finds the
    // count mismatched and does nothing.
    if (!m_tetraLinks.empty() || !m_mesh || !vertices || !tetrahedra || numTetrahedra == 0)
        return;
    scene::IMesh* frame = m_mesh->getMesh(0);
    scene::IMeshBuffer* buffer = frame && frame->getMeshBufferCount() ? frame->getMeshBuffer(0) : nullptr;
    if (!buffer)
        return;

    // Each tetrahedron's box goes into the hash; `all` spans them all and bounds how fine the grid
    // may be.
    std::vector<NxBounds3> bounds(numTetrahedra);
    NxBounds3 all;
    all.min = all.max = vertices[tetrahedra[0]];
    for (NxU32 i = 0; i < numTetrahedra; ++i) {
        const NxU32* t = tetrahedra + 4 * i;
        NxBounds3& b = bounds[i];
        b.min = b.max = vertices[t[0]];
        for (int k = 1; k < 4; ++k) {
            const NxVec3& p = vertices[t[k]];
            b.min = NxVec3(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
            b.max = NxVec3(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
        }
        all.min = NxVec3(std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y), std::min(all.min.z, b.min.z));
        all.max = NxVec3(std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y), std::max(all.max.z, b.max.z));
    }
    // A tenth of the drawn mesh's size; but never so fine that one tetrahedron
    // spans more than 64 cells a side (a flat or tiny drawn mesh would make
    // the grid endless).
    const core::aabbox3df box = m_mesh->getBoundingBox();
    // For example, a drawn mesh 2 units across gives 0.2, and tetrahedra spanning 6.4 give 0.1, so
    // the spacing is 0.2.
    const float spacing = std::max(0.1f * (box.MaxEdge - box.MinEdge).getLength(),
                                   (all.max - all.min).magnitude() / 64.f);
    // Coordinates so far apart that no grid fits them (their span overflows):
    // no hash, every vertex tries every tetrahedron.
    MeshHash hash;
    const bool hashed = spacing > 0.f && std::isfinite(spacing);
    if (hashed) {
        hash.setGridSpacing(spacing);
        for (NxU32 i = 0; i < numTetrahedra; ++i)
            hash.add(bounds[i], int(i));
    }

    std::vector<int> candidates;
    const u32 count = buffer->getVertexCount();
    m_tetraLinks.reserve(count);
    m_vertexDone.reserve(count);
    for (u32 vi = 0; vi < count; ++vi) {
        m_vertexDone.push_back(0);
        const NxVec3 v = ToNxVec3(buffer->getPosition(vi));
        candidates.clear();
        if (hashed)
            hash.queryUnique(v, candidates, -1);
        // A vertex whose grid cell holds no tetrahedron, or an unhashed mesh, tries every
        // tetrahedron.
        if (candidates.empty())
            for (NxU32 i = 0; i < numTetrahedra; ++i)
                candidates.push_back(int(i));

        TetraLink best = {0, 0.f, 0.f, 0.f};
        float bestDistance = 0.f;
        for (size_t c = 0; c < candidates.size(); ++c) {
            const NxU32* t = tetrahedra + 4 * candidates[c];
            const NxVec3 b = computeBaryCoords(v, vertices[t[0]], vertices[t[1]], vertices[t[2]], vertices[t[3]]);
            const TetraLink link = {NxU32(candidates[c]), b.x, b.y, b.z};
            const float sum = b.x + b.y + b.z;
            // All three coordinates non-negative with a sum of at most 1 means the fourth weight
            // is non-negative too, so the vertex is inside. The first such tetrahedron wins.
            if (b.x >= 0.f && b.y >= 0.f && b.z >= 0.f && sum <= 1.f) {
                best = link;
                break;
            }
            // How far the coordinates leave [0, 1].
            float distance = sum > 1.f ? sum - 1.f : 0.f;
            distance = std::max(distance, -b.x);
            distance = std::max(distance, -b.y);
            distance = std::max(distance, -b.z);
            // The first candidate seeds the best, so a vertex outside every tetrahedron still gets
            // the nearest one.
            if (c == 0 || distance < bestDistance) {
                best = link;
                bestDistance = distance;
            }
        }
        // Links are pushed in vertex order, so link i drives buffer vertex i.
        m_tetraLinks.push_back(best);
    }
}

// ---------------------------------------------------------------- every frame

bool SoftBodyNode::updateTetraLinks(const NxMeshData& meshData)
{
    scene::IMesh* frame = m_mesh ? m_mesh->getMesh(0) : nullptr;
    scene::IMeshBuffer* buffer = frame && frame->getMeshBufferCount() ? frame->getMeshBuffer(0) : nullptr;
    // The links index the buffer's vertices one for one, so a buffer of another size is left
    // untouched.
    if (!buffer || m_tetraLinks.size() != buffer->getVertexCount())
        return false;
    const NxU32 numVertices = meshData.numVerticesPtr ? *meshData.numVerticesPtr : 0;
    const NxU32 numIndices = meshData.numIndicesPtr ? *meshData.numIndicesPtr : 0;
    const char* positions = static_cast<const char*>(meshData.verticesPosBegin);
    const char* indices = static_cast<const char*>(meshData.indicesBegin);
    // Each index is read as 4 bytes, so a narrower stride would read into the next one.
    if (!positions || !indices || meshData.indicesByteStride < 4)
        return false;
    auto index = [&](NxU32 i) {
        NxU32 value;
        // `memcpy` reads the index whatever the buffer's alignment.
        std::memcpy(&value, indices + size_t(i) * size_t(meshData.indicesByteStride), 4);
        return value;
    };
    auto position = [&](NxU32 i) {
        const float* p = reinterpret_cast<const float*>(positions + size_t(i) * size_t(meshData.verticesPosByteStride));
        return NxVec3(p[0], p[1], p[2]);
    };

    for (size_t i = 0; i < m_tetraLinks.size(); ++i) {
        if (m_vertexDone[i])
            continue;
        const TetraLink& link = m_tetraLinks[i];
        // The kit has not written this tetrahedron (yet): leave the vertex.
        if (size_t(link.tetraIndex) * 4 + 3 >= numIndices)
            continue;
        const NxU32 base = link.tetraIndex * 4;
        const NxU32 i0 = index(base), i1 = index(base + 1), i2 = index(base + 2), i3 = index(base + 3);
        // Once marked done, the vertex is skipped on every later frame and keeps its last
        // position.
        if (i0 == i1) { // a removed tetrahedron: its vertices stay put from now on
            m_vertexDone[i] = 1;
            continue;
        }
        // An index past the kit's current vertex count would read beyond what it wrote.
        if (i0 >= numVertices || i1 >= numVertices || i2 >= numVertices || i3 >= numVertices)
            continue;
        const float b3 = 1.f - link.b0 - link.b1 - link.b2;
        const NxVec3 p = position(i0) * link.b0 + position(i1) * link.b1 + position(i2) * link.b2 + position(i3) * b3;
        buffer->getPosition(u32(i)) = ToVector3df(p);
    }
    // The normals of the whole frame are recomputed, smoothed and angle-weighted, after the moves.
    SceneManager->getMeshManipulator()->recalculateNormals(frame, true, true);
    buffer->recalculateBoundingBox();
    // Marks the vertices changed so any hardware copy is refreshed, and the mesh box follows the
    // moved vertices.
    buffer->setDirty(scene::EBT_VERTEX);
    m_mesh->setBoundingBox(buffer->getBoundingBox());
    return true;
}

void SoftBodyNode::OnRegisterSceneNode()
{
    if (IsVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

void SoftBodyNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!m_mesh) {
        renderTetrahedra();
        return;
    }
    // Once per frame: in the shadow pass when shadows are drawn, else here.
    EffectHandler* effects = game.m_effectHandler;
    // Without an effect handler, every render call updates the vertices.
    if (!effects || effects->m_inShadowPass || effects->m_shadowsDisabled)
        updateTetraLinks(m_receiveBuffers);
    scene::IMesh* frame = m_mesh->getMesh(0);
    if (!frame || !frame->getMeshBufferCount() || !driver)
        return;
    driver->setMaterial(m_material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawMeshBuffer(frame->getMeshBuffer(0));
}

void SoftBodyNode::renderTetrahedra()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    // The kit's counts are clamped to the buffers' capacity.
    const NxU32 numIndices = std::min(m_numIndices, m_receiveBuffers.maxIndices);
    const NxU32 numVertices = std::min(m_numVertices, m_receiveBuffers.maxVertices);
    const NxU32 t = numIndices / 4;
    if (!t || !driver)
        return;
    // The arrays are sized once, from the first non-zero count: 12 vertices per tetrahedron (4
    // faces of 3). A later larger count is cut off by the loop's bound, and a later smaller one
    // leaves the earlier triangles in the list.
    if (m_debugVertices.empty()) {
        m_debugVertices.set_used(12 * t);
        m_debugIndices.set_used(12 * t);
        for (u32 i = 0; i < 12 * t; ++i) {
            m_debugVertices[i] = video::S3DVertex(0, 0, 0, 0, 0, 0, video::SColor(255, 255, 255, 255), 0, 0);
            m_debugIndices[i] = i;
        }
    }
    const NxU32* idx = static_cast<const NxU32*>(m_receiveBuffers.indicesBegin);
    const float* pos = static_cast<const float*>(m_receiveBuffers.verticesPosBegin);
    // Each face leaves out one corner: {2,1,0} leaves out 3, {0,1,3} leaves out 2, {1,2,3} leaves
    // out 0, and {2,0,3} leaves out 1.
    static const int kFaces[4][3] = {{2, 1, 0}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    m_box.reset(0, 0, 0);
    bool first = true;
    for (NxU32 k = 0; k < t && 12 * k + 11 < m_debugVertices.size(); ++k) {
        core::vector3df p[4];
        bool inRange = true;
        for (int c = 0; c < 4; ++c) {
            const NxU32 v = idx[4 * k + c];
            // One bad index skips the whole tetrahedron, whose 12 vertices keep what they held
            // before.
            inRange = inRange && v < numVertices;
            if (inRange)
                p[c].set(pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]);
        }
        if (!inRange)
            continue;
        for (int f = 0; f < 4; ++f) {
            const core::vector3df& a = p[kFaces[f][0]];
            const core::vector3df& b = p[kFaces[f][1]];
            const core::vector3df& c = p[kFaces[f][2]];
            core::vector3df n = (b - a).crossProduct(c - a);
            const float len = n.getLength();
            // A face of zero area keeps a zero normal.
            if (len != 0.f)
                n /= len;
            for (int s = 0; s < 3; ++s) {
                video::S3DVertex& out = m_debugVertices[12 * k + 3 * f + s];
                out.Pos = p[kFaces[f][s]];
                out.Normal = n;
                // The first vertex drawn seeds the box; if none is drawn, the box stays at the
                // origin.
                if (first)
                    m_box.reset(out.Pos), first = false;
                else
                    m_box.addInternalPoint(out.Pos);
            }
        }
    }
    driver->setMaterial(m_material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawVertexPrimitiveList(m_debugVertices.const_pointer(), m_debugVertices.size(),
                                    m_debugIndices.const_pointer(), m_debugIndices.size() / 3, video::EVT_STANDARD,
                                    scene::EPT_TRIANGLES, video::EIT_32BIT);
}

const core::aabbox3df& SoftBodyNode::getBoundingBox() const
{
    // The render mesh's box follows its moved vertices; `m_box` is used only for the tetrahedra
    // drawing.
    return m_mesh ? m_mesh->getBoundingBox() : m_box;
}

// ---------------------------------------------------------------- the legs

SoftBodyNode* createSoftBodyLeg(bool right, NxVec3 position, NxActor* torsoActor, NxActor* foot)
{
    PhysicsManager* physics = game.m_physicsManager;
    IrrlichtDevice* device = game.getDevice();
    scene::ISceneManager* smgr = device ? device->getSceneManager() : nullptr;
    if (!physics || !physics->m_pScene || !smgr) {
        std::printf("Error: Unable to create the SoftBody for the current scene.\n");
        return nullptr;
    }

    NxSoftBodyDesc desc;
    // For a torso at y 1.0, the leg's top is at 1.10.
    const float top = torsoActor ? (torsoActor->getGlobalPosition().y + 0.12f) - 0.02f : -0.02f;
    // The right leg sits 0.2 toward +x from the position, the left one 0.2 toward -x.
    desc.globalPose.t = NxVec3(position.x + (right ? 0.2f : -0.2f), top, position.z);
    desc.particleRadius = 0.3f;
    desc.selfCollisionThickness = 0.3f;
    desc.density = 10.5f;
    desc.volumeStiffness = 1.f;
    desc.stretchingStiffness = 1.f;
    desc.hardStretchLimitationFactor = 5.f;
    desc.dampingCoefficient = 0.5f;
    desc.friction = 1.f;
    desc.tearFactor = 1.5f;
    desc.collisionResponseCoefficient = 0.01f;
    desc.attachmentResponseCoefficient = 0.2f;
    desc.attachmentTearFactor = 1.5f;
    desc.toFluidResponseCoefficient = desc.fromFluidResponseCoefficient = desc.minAdhereVelocity = 1.f;
    desc.solverIterations = 4;
    desc.externalAcceleration = NxVec3(0, 0, 0);
    desc.wakeUpCounter = 0.4f;
    desc.sleepLinearVelocity = -1.f;
    desc.relativeGridSpacing = 0.25f;
    desc.flags = NX_SBF_GRAVITY | NX_SBF_VOLUME_CONSERVATION | NX_SBF_DAMPING | NX_SBF_HARD_STRETCH_LIMITATION;

    // The file named ...Right is drawn on the -x side.
    scene::IAnimatedMesh* mesh = smgr->getMesh(right ? SoftLegMeshRight : SoftLegMeshLeft);
    // The constructor does all the work; the result can only be judged by `m_softBody`.
    SoftBodyNode* node = new SoftBodyNode(smgr->getRootSceneNode(), smgr, physics->m_pScene, desc, mesh,
                                          SoftLegTetFile);
    // The node is taken out of the scene, dropping the root's reference, and then the creation
    // reference is dropped.
    if (!node->m_softBody) {
        std::printf("Error: Unable to create the SoftBody for the current scene.\n");
        std::fflush(stdout);
        node->remove();
        node->drop();
        return nullptr;
    }
    if (video::IVideoDriver* driver = smgr->getVideoDriver()) {
        video::ITexture* texture = driver->getTexture(SoftLegTexture);
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
            node->getMaterial(i).setTexture(0, texture);
    }
    // Only the first shape of each actor is attached, both ways, so the leg and the actors pull on
    // each other.
    if (foot && foot->getNbShapes())
        node->m_softBody->attachToShape(foot->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
    if (torsoActor && torsoActor->getNbShapes())
        node->m_softBody->attachToShape(torsoActor->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
    node->m_softBody->setGroup(COLLISION_GROUP_LEG);
    if (game.m_effectHandler)
        game.m_effectHandler->addShadowToNode(node, EFT_SAMPLES_4, ESM_CAST_AND_RECEIVE);
    // The caller keeps the creation reference, the scene root holds the other.
    return node;
}
