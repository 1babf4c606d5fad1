// Convex and triangle mesh cooking into streams, and the SDK's mesh creation
// from them. Convex: the hull of the points. Triangle meshes serve static
// actors only.
#include "physics/kit/NxInternal.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

using namespace nxkit;

static const NxU32 kConvexMagic = 0x31585643;   // "CVX1"
static const NxU32 kTriangleMagic = 0x31495254; // "TRI1"

// Cooking needs no setup: the allocator and output stream are ignored, initialisation always
// reports success, and closing does nothing.
bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*) { return true; }
void NxCloseCooking() {}

bool nxkit::readPoints(const void* points, NxU32 count, NxU32 stride, std::vector<btScalar>& out)
{
    // A stride below 12 bytes cannot hold three floats, so it is rejected along with a null buffer
    // or a zero count.
    if (!points || !count || stride < 12)
        return false;
    out.resize(size_t(count) * 3);
    const auto* base = static_cast<const unsigned char*>(points);
    for (NxU32 i = 0; i < count; ++i) {
        float v[3];
        // memcpy reads each point, so a stride that is not a multiple of 4 or an unaligned buffer
        // still reads correctly.
        std::memcpy(v, base + size_t(i) * stride, sizeof v);
        // Any NaN or infinite coordinate fails the whole read, and out is then left sized but only
        // partly filled.
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
            return false;
        out[i * 3] = v[0], out[i * 3 + 1] = v[1], out[i * 3 + 2] = v[2];
    }
    return true;
}

bool nxkit::readIndices(const void* data, NxU32 items, int perItem, NxU32 stride, bool small, NxU32 numVertices,
                        std::vector<NxU32>& out)
{
    out.resize(size_t(items) * perItem);
    const auto* base = static_cast<const unsigned char*>(data);
    for (NxU32 t = 0; t < items; ++t)
        for (int k = 0; k < perItem; ++k) {
            // Item t starts t*stride bytes in, and index k is 2*k or 4*k bytes past that. For
            // example, with 16-bit triangles and stride 6, triangle 2's index 1 is read from bytes
            // 14 and 15.
            const unsigned char* p = base + size_t(t) * stride;
            NxU32 v;
            if (small) {
                NxU16 s;
                std::memcpy(&s, p + 2 * k, 2);
                v = s;
            } else {
                std::memcpy(&v, p + 4 * k, 4);
            }
            // Every index must name an existing vertex, or the whole read fails.
            if (v >= numVertices)
                return false;
            out[size_t(t) * perItem + k] = v;
        }
    return true;
}

void nxkit::storeIndexedMesh(NxStream& stream, NxU32 magic, const std::vector<btScalar>& points,
                             const std::vector<NxU32>& indices, int perItem)
{
    // The header written here is the magic word, the vertex count (floats / 3) and the item count.
    // The flat float list follows, then all indices, in the order loadIndexedMesh reads them back.
    stream.storeDword(magic).storeDword(NxU32(points.size() / 3)).storeDword(NxU32(indices.size() / perItem));
    for (btScalar f : points)
        stream.storeFloat(f);
    for (NxU32 v : indices)
        stream.storeDword(v);
}

bool nxkit::loadIndexedMesh(const NxStream& stream, NxU32 magic, int perItem, std::vector<btScalar>& points,
                            std::vector<int>& indices)
{
    if (stream.readDword() != magic)
        return false;
    NxU32 nv = stream.readDword();
    NxU32 items = stream.readDword();
    // Zero counts, and counts above 2^24 (16,777,216), are refused before any resize, so a bad
    // header never drives a huge allocation.
    if (!nv || !items || nv > (1u << 24) || items > (1u << 24))
        return false;
    points.resize(size_t(nv) * 3);
    for (btScalar& f : points)
        f = stream.readFloat();
    indices.resize(size_t(items) * perItem);
    for (int& i : indices) {
        NxU32 v = stream.readDword();
        if (v >= nv)
            return false;
        // The indices are stored as int because the Bullet triangle array built in
        // createTriangleMesh reads int indices.
        i = int(v);
    }
    return true;
}

bool NxConvexMeshDesc::isValid() const { return numVertices >= 3 && points && pointStrideBytes >= 12; }

bool NxTriangleMeshDesc::isValid() const
{
    bool small = (flags & NX_MF_16_BIT_INDICES) != 0;
    // With 16-bit indices, a triangle needs at least 6 bytes (three 2-byte indices) and the mesh
    // at most 0x10000 vertices, so the highest index, 0xFFFF, still fits in 16 bits.
    return numVertices && numTriangles && points && triangles && pointStrideBytes >= 12 &&
           triangleStrideBytes >= (small ? 6u : 12u) && !(small && numVertices > 0x10000);
}

// Volume of the hull, by a fan of tetrahedra from its first vertex.
static btScalar hullVolume(const btConvexHullComputer& hull)
{
    // With fewer than four vertices the hull is flat and encloses nothing.
    if (hull.vertices.size() < 4)
        return 0;
    const btVector3 o = hull.vertices[0];
    btScalar v = 0;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        // The loop walks the face's edge loop after its first edge and fans triangles (a, source,
        // target). For a square face a→b→c→d it adds abc and acd, then stops when edge d→a returns
        // to a.
        while (e->getTargetVertex() != a) {
            btVector3 p1 = hull.vertices[e->getSourceVertex()] - o;
            btVector3 p2 = hull.vertices[e->getTargetVertex()] - o;
            // The scalar triple product is six times the signed volume of the tetrahedron formed
            // by o and the triangle.
            v += (hull.vertices[a] - o).dot(p1.cross(p2));
            e = e->getNextEdgeOfFace();
        }
    }
    // fabs makes the result independent of the faces' winding, and dividing by 6 turns the summed
    // triple products into a volume.
    return std::fabs(v) / 6;
}

bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    std::vector<btScalar> pts;
    if (!desc.isValid() || !readPoints(desc.points, desc.numVertices, desc.pointStrideBytes, pts))
        return false;
    btConvexHullComputer hull;
    // Shrink and clamp are both 0, so the hull is not shrunk.
    hull.compute(pts.data(), sizeof(btScalar) * 3, int(desc.numVertices), 0, 0);
    // Fewer than three hull points: all in one spot or on one line.
    if (hull.vertices.size() < 3)
        return false;
    // Only the hull's vertices and its volume are written, not its faces. createConvexMesh reads
    // them back in exactly this order.
    stream.storeDword(kConvexMagic).storeDword(NxU32(hull.vertices.size())).storeFloat(hullVolume(hull));
    for (int i = 0; i < hull.vertices.size(); ++i)
        stream.storeFloat(hull.vertices[i].x()).storeFloat(hull.vertices[i].y()).storeFloat(hull.vertices[i].z());
    return true;
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    if (stream.readDword() != kConvexMagic)
        return nullptr;
    NxU32 n = stream.readDword();
    // Vertex counts below 3 or above 2^20 are refused before anything is allocated.
    if (n < 3 || n > (1u << 20))
        return nullptr;
    // The caller owns the returned mesh and hands it back through releaseConvexMesh.
    auto* m = new NxConvexMesh();
    m->volume = stream.readFloat();
    m->points.resize(n);
    for (NxU32 i = 0; i < n; ++i) {
        float x = stream.readFloat(), y = stream.readFloat(), z = stream.readFloat();
        m->points[i] = btVector3(x, y, z);
    }
    return m;
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh) { delete &mesh; }

bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    std::vector<btScalar> pts;
    if (!desc.isValid() || !readPoints(desc.points, desc.numVertices, desc.pointStrideBytes, pts))
        return false;
    std::vector<NxU32> idx;
    if (!readIndices(desc.triangles, desc.numTriangles, 3, desc.triangleStrideBytes,
                     (desc.flags & NX_MF_16_BIT_INDICES) != 0, desc.numVertices, idx))
        return false;
    // Unlike the convex path, triangle cooking keeps the points and indices exactly as given; no
    // hull is computed.
    storeIndexedMesh(stream, kTriangleMagic, pts, idx, 3);
    return true;
}

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream)
{
    auto* m = new NxTriangleMesh();
    // loadIndexedMesh fills the mesh's own vectors directly. If it fails, the half-filled mesh is
    // deleted.
    if (!loadIndexedMesh(stream, kTriangleMagic, 3, m->vertices, m->indices)) {
        delete m;
        return nullptr;
    }
    const int nt = int(m->indices.size() / 3), nv = int(m->vertices.size() / 3);
    // The index array refers to m->indices and m->vertices in place, so those vectors must not be
    // resized while the shape exists. The strides are one triangle of three ints and one vertex of
    // three scalars.
    m->array = new btTriangleIndexVertexArray(nt, m->indices.data(), 3 * sizeof(int), nv,
                                              m->vertices.data(), 3 * sizeof(btScalar));
    m->shape = new btBvhTriangleMeshShape(m->array, true);
    return m;
}

void nxkit::releaseMeshReference(NxTriangleMesh* mesh)
{
    // references starts at 1 for the creator. The mesh is deleted when the count reaches zero or
    // below, and its destructor frees the shape before the array.
    if (mesh && --mesh->references <= 0)
        delete mesh;
}

// Actors built on the mesh keep it until they are released too.
void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh) { releaseMeshReference(&mesh); }
