#include "ObjMesh.h"

#include <cmath>
#include <cstdio>

namespace tool {

namespace {
const float kPi = 3.14159265358979f;

Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalised(const Vec3& v)
{
    float l = std::sqrt(dot(v, v));
    // A zero-length vector is returned unchanged rather than divided by zero, so a missing normal
    // stays zero instead of becoming NaN.
    return l > 0.f ? v * (1.f / l) : v;
}
}

// Every material gets white ambient and diffuse factors plus a map_Kd path under Textures/. The
// rename happens only when fclose succeeds, and false comes back if the open, the close or the
// rename fails.
bool writeMtl(const std::string& file, const std::vector<ObjMaterial>& materials)
{
    const std::string tmp = file + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out)
        return false;
    std::fprintf(out, "# Materials of the house; the pictures are generated at build time.\n");
    for (const ObjMaterial& m : materials)
        std::fprintf(out, "\nnewmtl %s\nKa 1 1 1\nKd 1 1 1\nmap_Kd Textures/%s\n", m.name.c_str(), m.texture.c_str());
    bool ok = std::fclose(out) == 0;
    return ok && std::rename(tmp.c_str(), file.c_str()) == 0;
}

// triangle appends to m_groups.back(), so everything added after this call lands here. A repeated
// name makes a second, separate group.
void ObjMesh::group(const std::string& name, const std::string& material)
{
    m_groups.push_back(Group{name, material, {}});
}

// Builds m_rot = Y * P * R (row-major), so a point is rolled first, then pitched, then yawed, then
// shifted by offset. It affects only triangles added later; stored vertices keep their positions.
// Example: pitch 90 gives P rows {1,0,0},{0,0,-1},{0,1,0}, which takes (0,1,0) to (0,0,1).
void ObjMesh::place(const Vec3& offset, float yawDegrees, float pitchDegrees, float rollDegrees)
{
    m_offset = offset;
    const float y = yawDegrees * kPi / 180.f, p = pitchDegrees * kPi / 180.f, r = rollDegrees * kPi / 180.f;
    const float cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p), cr = std::cos(r),
                sr = std::sin(r);
    // Yaw * pitch * roll; a yaw of +90 degrees takes +z to +x.
    const float Y[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    const float P[9] = {1, 0, 0, 0, cp, -sp, 0, sp, cp};
    const float R[9] = {cr, -sr, 0, sr, cr, 0, 0, 0, 1};
    // First YP = Y * P; the second product multiplies by R on the right, which keeps the
    // roll-pitch-yaw order.
    float YP[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            YP[i * 3 + j] = 0.f;
            for (int k = 0; k < 3; ++k)
                YP[i * 3 + j] += Y[i * 3 + k] * P[k * 3 + j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m_rot[i * 3 + j] = 0.f;
            for (int k = 0; k < 3; ++k)
                m_rot[i * 3 + j] += YP[i * 3 + k] * R[k * 3 + j];
        }
}

// Rotation only, with no offset. Because m_rot is a product of rotations, directions keep their
// lengths and angles; triangle still renormalises the result.
Vec3 ObjMesh::transformNormal(const Vec3& n) const
{
    return {m_rot[0] * n.x + m_rot[1] * n.y + m_rot[2] * n.z, m_rot[3] * n.x + m_rot[4] * n.y + m_rot[5] * n.z,
            m_rot[6] * n.x + m_rot[7] * n.y + m_rot[8] * n.z};
}

// A point is rotated about the local origin, then moved by the offset.
Vec3 ObjMesh::transformPoint(const Vec3& p) const { return transformNormal(p) + m_offset; }

// Vertices arrive in local coordinates and are placed here, once each. A triangle whose placed
// corners span no area is dropped; otherwise it is stored.
void ObjMesh::triangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    // With no group yet, a "mesh" group using material "default" is made on demand.
    if (m_groups.empty())
        group("mesh", "default");
    Vertex v[3] = {a, b, c};
    for (Vertex& x : v) {
        x.p = transformPoint(x.p);
        x.n = normalised(transformNormal(x.n));
    }
    // The edge cross product is the face normal; its squared length below 1e-12 means the corners
    // are (nearly) coincident or collinear.
    Vec3 face = cross(v[1].p - v[0].p, v[2].p - v[0].p);
    if (dot(face, face) < 1e-12f)
        return; // collapsed at a pole
    // Front faces turn their numeric normal the way the vertex normals point.
    if (dot(face, v[0].n + v[1].n + v[2].n) < 0.f)
        std::swap(v[1], v[2]);
    // Three consecutive vertices per triangle, which write relies on. Bounds use placed positions;
    // the ±1e30 start values are replaced by the first vertex.
    std::vector<Vertex>& out = m_groups.back().vertices;
    for (const Vertex& x : v) {
        out.push_back(x);
        m_min = {std::fmin(m_min.x, x.p.x), std::fmin(m_min.y, x.p.y), std::fmin(m_min.z, x.p.z)};
        m_max = {std::fmax(m_max.x, x.p.x), std::fmax(m_max.y, x.p.y), std::fmax(m_max.z, x.p.z)};
    }
}

// Split along the a–c diagonal, so the corners must go round the quad in order; the direction of
// travel does not matter because triangle fixes each half's turn.
void ObjMesh::quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    triangle(a, b, c);
    triangle(a, c, d);
}

// For each face, c is the face centre and t, b are half-extents along the picture's right and up.
// Texture coordinates come from the unplaced corner positions projected on those axes and divided
// by tile, so neighbouring boxes line up. Example: on the +x face of a box up to z = 4 with tile
// 2, the z = 4 corners get u = 2.
void ObjMesh::box(const Vec3& lo, const Vec3& hi, float tile)
{
    const Vec3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    // Each face: outward normal, then the picture's right and up as someone
    // facing the face sees them (the game's axes are left-handed).
    struct Face {
        Vec3 n, t, b;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
    };
    // Scales a unit direction component-wise by the half-extents, turning it into an offset from
    // the centre.
    auto scaled = [&](const Vec3& v) { return Vec3(v.x * half.x, v.y * half.y, v.z * half.z); };
    for (const Face& f : faces) {
        Vec3 c = centre + scaled(f.n), t = scaled(f.t), b = scaled(f.b);
        Vertex q[4];
        // Corners in the order (-t,-b), (+t,-b), (+t,+b), (-t,+b), which quad needs to go round
        // the face.
        const Vec3 corners[4] = {c - t - b, c + t - b, c + t + b, c - t + b};
        for (int i = 0; i < 4; ++i) {
            q[i].p = corners[i];
            q[i].n = f.n;
            q[i].u = dot(corners[i], f.t) / tile;
            // v is negated so that the picture's up runs towards smaller v; write stores 1 - v.
            q[i].v = -dot(corners[i], f.b) / tile;
        }
        quad(q[0], q[1], q[2], q[3]);
    }
}

// Profile from the axis out to the rim, up the wall, and back in to the axis. The sweep gives the
// bottom cap, the wall and the top cap; cap triangles that meet at radius 0 collapse there and are
// dropped by triangle.
void ObjMesh::cylinder(const Vec3& base, float radius, float height, int sides, float tile)
{
    lathe(base, {{0.f, 0.f}, {radius, 0.f}, {radius, height}, {0.f, height}}, sides, tile);
}

void ObjMesh::lathe(const Vec3& base, const std::vector<std::pair<float, float>>& profile, int sides, float tile)
{
    // A full turn, 0 to 2π.
    sweep(base, profile, sides, 0.f, 2.f * kPi, tile);
}

// The sweep makes the curved surface; each cut face is then closed by a triangle fan from
// profile[0]. Fewer than three points cannot enclose an area, so no cut faces are made.
void ObjMesh::latheSector(const Vec3& base, const std::vector<std::pair<float, float>>& profile, int sides,
                          float fromDegrees, float toDegrees, float tile)
{
    const float a0 = fromDegrees * kPi / 180.f, a1 = toDegrees * kPi / 180.f;
    sweep(base, profile, sides, a0, a1, tile);
    if (profile.size() < 3)
        return;
    // The two cut faces: the profile's polygon against the axis, as a fan.
    for (float a : {a0, a1}) {
        // The tangent of (cos a, sin a) is (-sin a, cos a). The end face points along it at a1 and
        // against it at a0. Example: a0 = 0 gives (0,0,-1).
        const Vec3 n = a == a0 ? Vec3(std::sin(a), 0.f, -std::cos(a)) : Vec3(-std::sin(a), 0.f, std::cos(a));
        auto vertex = [&](const std::pair<float, float>& p) {
            Vertex v;
            v.p = base + Vec3(p.first * std::cos(a), p.second, p.first * std::sin(a));
            v.n = n;
            // On a cut face the picture runs outwards with radius and upwards with height, both in
            // tile units.
            v.u = p.first / tile;
            v.v = -p.second / tile;
            return v;
        };
        for (size_t k = 1; k + 1 < profile.size(); ++k)
            triangle(vertex(profile[0]), vertex(profile[k]), vertex(profile[k + 1]));
    }
}

// Each profile segment becomes a band of `sides` quads between angles a0 and a1. u wraps a whole
// number of times, and v follows the distance along the profile.
void ObjMesh::sweep(const Vec3& base, const std::vector<std::pair<float, float>>& profile, int sides, float a0,
                    float a1, float tile)
{
    // Fewer than two points or no sides produce nothing.
    if (profile.size() < 2 || sides < 1)
        return;
    float maxR = 0.f;
    for (const auto& p : profile)
        maxR = std::fmax(maxR, p.first);
    // The number of texture repeats round the sweep is the arc length at the largest radius
    // divided by tile, rounded and at least 1, so the pattern meets itself at a full-turn seam.
    // Example: 2π at radius 1, tile 2 gives round(3.14) = 3.
    const float around = std::fmax(1.f, std::round((a1 - a0) * maxR / tile));
    // Texture rows follow the profile's length.
    std::vector<float> along(profile.size(), 0.f);
    // Running length of the profile, e.g. (0,0),(1,0),(1,2) gives 0, 1, 3.
    for (size_t k = 1; k < profile.size(); ++k)
        along[k] = along[k - 1] + std::hypot(profile[k].first - profile[k - 1].first,
                                             profile[k].second - profile[k - 1].second);
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        float r0 = profile[k].first, y0 = profile[k].second, r1 = profile[k + 1].first, y1 = profile[k + 1].second;
        float dr = r1 - r0, dy = y1 - y0;
        float len = std::hypot(dr, dy);
        // Repeated points give an empty segment and are skipped; they would also make len zero in
        // the division below.
        if (len <= 0.f)
            continue;
        // The profile's outward side: right of its direction of travel.
        float nr = dy / len, ny = -dr / len;
        for (int i = 0; i < sides; ++i) {
            float u0 = float(i) / float(sides), u1 = float(i + 1) / float(sides);
            float b0 = a0 + (a1 - a0) * u0, b1 = a0 + (a1 - a0) * u1;
            auto vertex = [&](float r, float y, float a, float uFrac, float vAlong) {
                Vertex v;
                v.p = base + Vec3(r * std::cos(a), y, r * std::sin(a));
                // All vertices of a band share the segment's normal, so each segment is shaded
                // flat across the profile, with a crease at every profile corner.
                v.n = Vec3(nr * std::cos(a), ny, nr * std::sin(a));
                v.u = uFrac * around;
                v.v = -vAlong / tile;
                return v;
            };
            quad(vertex(r0, y0, b0, u0, along[k]), vertex(r0, y0, b1, u1, along[k]),
                 vertex(r1, y1, b1, u1, along[k + 1]), vertex(r1, y1, b0, u0, along[k + 1]));
        }
    }
}

// e holds the full extents. The x faces take width from z, and the y faces take height from z.
void ObjMesh::pictureBox(const Vec3& lo, const Vec3& hi)
{
    const Vec3 c = (lo + hi) * 0.5f, e = hi - lo;
    panel(c + Vec3(0, 0, e.z * 0.5f), e.x, e.y, 2);
    panel(c - Vec3(0, 0, e.z * 0.5f), e.x, e.y, -2);
    panel(c + Vec3(e.x * 0.5f, 0, 0), e.z, e.y, 0);
    panel(c - Vec3(e.x * 0.5f, 0, 0), e.z, e.y, -1);
    panel(c + Vec3(0, e.y * 0.5f, 0), e.x, e.z, 1);
    panel(c - Vec3(0, e.y * 0.5f, 0), e.x, e.z, -3);
}

// Any normalAxis outside 0, -1, 1, -3 and -2 falls to the +z case. Texture coordinates cover the
// whole picture once, with v = 1 at the bottom edge and 0 at the top.
void ObjMesh::panel(const Vec3& center, float width, float height, int normalAxis)
{
    // The picture's right and up as someone facing the panel sees them.
    Vec3 n, t, b(0, 1, 0);
    switch (normalAxis) {
    case 0: n = {1, 0, 0}; t = {0, 0, 1}; break;
    case -1: n = {-1, 0, 0}; t = {0, 0, -1}; break;
    case 1: n = {0, 1, 0}; t = {1, 0, 0}; b = {0, 0, 1}; break;
    case -3: n = {0, -1, 0}; t = {-1, 0, 0}; b = {0, 0, 1}; break;
    case -2: n = {0, 0, -1}; t = {1, 0, 0}; break;
    default: n = {0, 0, 1}; t = {-1, 0, 0}; break;
    }
    const Vec3 ht = t * (0.5f * width), hb = b * (0.5f * height);
    const Vec3 corners[4] = {center - ht - hb, center + ht - hb, center + ht + hb, center - ht + hb};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        q[i].p = corners[i];
        q[i].n = n;
        q[i].u = uv[i][0];
        q[i].v = uv[i][1];
    }
    quad(q[0], q[1], q[2], q[3]);
}

// One entry per group in group order, including empty groups and repeated materials.
std::vector<std::string> ObjMesh::materials() const
{
    std::vector<std::string> out;
    for (const Group& g : m_groups)
        out.push_back(g.material);
    return out;
}

Vec3 ObjMesh::recentre()
{
    // Bounds still at their start values (min above max) mean nothing was added, so the shift is
    // zero and nothing moves.
    if (m_min.x > m_max.x)
        return Vec3();
    // Minus the bounds centre. Example: bounds (0,0,0)–(4,2,2) give a shift of (-2,-1,-1).
    // m_offset is left alone, so primitives added later are not shifted.
    const Vec3 shift = (m_min + m_max) * -0.5f;
    for (Group& g : m_groups)
        for (Vertex& v : g.vertices)
            v.p = v.p + shift;
    m_min = m_min + shift;
    m_max = m_max + shift;
    return shift;
}

bool ObjMesh::write(const std::string& file, const std::string& mtlFile, const std::string& comment) const
{
    const std::string tmp = file + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out)
        return false;
    std::fprintf(out, "# %s\n# Generated by the content tools.\nmtllib %s\n", comment.c_str(), mtlFile.c_str());
    // .obj indices start at 1 and count across the whole file, so base carries on from group to
    // group.
    size_t base = 1;
    for (const Group& g : m_groups) {
        if (g.vertices.empty())
            continue;
        // Empty groups are skipped and get no g or usemtl line.
        std::fprintf(out, "g %s\nusemtl %s\n", g.name.c_str(), g.material.c_str());
        // The file is right-handed: x is mirrored, and so is every triangle's turn.
        for (const Vertex& v : g.vertices)
            std::fprintf(out, "v %.4f %.4f %.4f\n", -v.p.x, v.p.y, v.p.z);
        // Each vertex writes one v, one vt and one vn, so a single index serves all three in the
        // face lines.
        for (const Vertex& v : g.vertices)
            std::fprintf(out, "vt %.4f %.4f\n", v.u, 1.f - v.v);
        for (const Vertex& v : g.vertices)
            std::fprintf(out, "vn %.4f %.4f %.4f\n", -v.n.x, v.n.y, v.n.z);
        for (size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
            // The second and third corners are swapped to undo the turn reversal caused by
            // negating x.
            size_t a = base + i, b = base + i + 2, c = base + i + 1;
            std::fprintf(out, "f %zu/%zu/%zu %zu/%zu/%zu %zu/%zu/%zu\n", a, a, a, b, b, b, c, c, c);
        }
        base += g.vertices.size();
    }
    // ferror catches earlier buffered write failures; fclose may still fail while flushing, so
    // both results count.
    bool ok = std::ferror(out) == 0;
    ok = std::fclose(out) == 0 && ok;
    return ok && std::rename(tmp.c_str(), file.c_str()) == 0;
}

}
