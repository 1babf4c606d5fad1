#pragma once
#include <string>
#include <utility>
#include <vector>

// Builds meshes out of boxes, cylinders and turned profiles and writes them as
// Wavefront .obj files the engine's loader reads. Coordinates are the game's
// (y up, x right, z forward, one unit as in the levels); the writer turns them
// into the file's right-handed form, which the loader turns back.
namespace tool {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

// One .mtl material: a picture under the material file's "Textures/" folder.
struct ObjMaterial {
    std::string name;
    std::string texture; // file name inside Textures/
};

// Writes "<file>" with one material per entry.
bool writeMtl(const std::string& file, const std::vector<ObjMaterial>& materials);

class ObjMesh {
public:
    // Everything added from now on goes into a group of its own: the engine
    // makes one mesh buffer of it (one convex hull, one piece when it breaks).
    void group(const std::string& name, const std::string& material);

    // Placement of the following primitives: a turn about z (roll), then about x
    // (pitch), then about y (yaw), in degrees; then a shift.
    void place(const Vec3& offset, float yawDegrees = 0.f, float pitchDegrees = 0.f, float rollDegrees = 0.f);
    void resetPlacement() { place(Vec3()); }

    // An axis-aligned box (before placement). Textures repeat every `tile` units.
    void box(const Vec3& min, const Vec3& max, float tile = 2.f);
    // An upright cylinder from `base` up `height`, with caps.
    void cylinder(const Vec3& base, float radius, float height, int sides, float tile = 2.f);
    // A turned shape: the profile runs from bottom to top as (radius, height)
    // pairs around the y axis through `base`; a radius of 0 closes the shape there.
    void lathe(const Vec3& base, const std::vector<std::pair<float, float>>& profile, int sides,
               float tile = 2.f);
    // Part of a turned shape, from angle `fromDegrees` to `toDegrees` (0 is +x, 90 is +z);
    // both cut faces are closed, so the profile must start and end on the axis.
    void latheSector(const Vec3& base, const std::vector<std::pair<float, float>>& profile, int sides,
                     float fromDegrees, float toDegrees, float tile = 2.f);
    // A box whose every face shows the whole picture once (labels, doors, windows).
    void pictureBox(const Vec3& min, const Vec3& max);
    // A flat rectangle with the whole picture on it once, facing +x (0), -x (-1),
    // +y (1), -y (-3), +z (2) or -z (-2).
    void panel(const Vec3& center, float width, float height, int normalAxis);

    // Moves everything so that the bounds are centred on the origin; answers the shift.
    Vec3 recentre();

    bool empty() const { return m_groups.empty(); }
    size_t groupCount() const { return m_groups.size(); }
    std::vector<std::string> materials() const;
    // The bounds of everything added so far, after placement.
    Vec3 boundsMin() const { return m_min; }
    Vec3 boundsMax() const { return m_max; }

    // Writes the mesh; `mtlFile` is the material library's name beside it.
    bool write(const std::string& file, const std::string& mtlFile, const std::string& comment) const;

private:
    struct Vertex {
        Vec3 p, n;
        float u = 0, v = 0;
    };
    struct Group {
        std::string name, material;
        std::vector<Vertex> vertices; // three per triangle
    };
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 transformNormal(const Vec3& n) const;
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void sweep(const Vec3& base, const std::vector<std::pair<float, float>>& profile, int sides, float a0, float a1,
               float tile);
    void quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

    std::vector<Group> m_groups;
    Vec3 m_offset;
    float m_rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // row-major
    Vec3 m_min{1e30f, 1e30f, 1e30f}, m_max{-1e30f, -1e30f, -1e30f};
};

}
