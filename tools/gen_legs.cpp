// Generates the player's soft legs in "Models/Tidelin/":
//   TidelinLegFoot.tet        the tetrahedra the soft body is made of (both legs),
//   TidelinLegFoot.obj        the drawn tube of the right leg,
//   TidelinLegFootRight.obj   its mirror image, drawn for the left leg.
// Coordinates are the leg's own: the top at y 0.3 sits inside the torso, the
// bottom near y -2.6 inside the foot, whose centre is 0.1 off the axis
// towards the outside of the body.
#include "ToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The tetrahedral block: 3 x 3 cells across, 20 down.
const int kCellsX = 3, kCellsY = 20, kCellsZ = 3;
const float kHalfWidth = 0.24f;
const float kTop = 0.3f, kBottom = -2.6f;

int gridIndex(int i, int j, int k) { return (j * (kCellsX + 1) + i) * (kCellsZ + 1) + k; }

bool writeTet(const std::string& file)
{
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "# soft leg: %d x %d x %d cubes of six tetrahedra each\n", kCellsX, kCellsY, kCellsZ);
    const float dx = 2 * kHalfWidth / kCellsX, dz = 2 * kHalfWidth / kCellsZ, dy = (kTop - kBottom) / kCellsY;
    for (int j = 0; j <= kCellsY; ++j)
        for (int i = 0; i <= kCellsX; ++i)
            for (int k = 0; k <= kCellsZ; ++k)
                std::fprintf(f, "v %.5f %.5f %.5f\n", -kHalfWidth + i * dx, kTop - j * dy, -kHalfWidth + k * dz);
    // Every cube split the same way along its main diagonal, so neighbours share faces.
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int j = 0; j < kCellsY; ++j)
        for (int i = 0; i < kCellsX; ++i)
            for (int k = 0; k < kCellsZ; ++k)
                for (const auto& p : perms) {
                    int c[3] = {i, j, k};
                    int v[4];
                    v[0] = gridIndex(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        c[p[s]] += 1;
                        v[s + 1] = gridIndex(c[0], c[1], c[2]);
                    }
                    std::fprintf(f, "t %d %d %d %d\n", v[0], v[1], v[2], v[3]);
                }
    return std::fclose(f) == 0;
}

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// The drawn tube, in engine coordinates. side is +1 for the right leg, -1 for the left.
void buildTube(float side, std::vector<Vertex>& vertices, std::vector<int>& triangles)
{
    const int around = 16;
    const float pi = 3.14159265f;
    // Profile from the top down: height, radius, sideways shift towards the foot.
    struct Ring {
        float y, r, shift;
    };
    std::vector<Ring> rings;
    const float legTop = 0.25f, ankle = -2.2f;
    for (int s = 0; s <= 16; ++s) {
        float t = s / 16.f;
        float y = legTop + (ankle - legTop) * t;
        float r = 0.2f - 0.025f * std::sin(pi * t); // slimmer at the knee
        rings.push_back({y, r, 0.f});
    }
    // The foot: a rounded bulge leaning outwards, closed by a cap.
    for (int s = 1; s <= 6; ++s) {
        float a = s / 6.f * pi * 0.5f;
        rings.push_back({ankle - 0.3f * std::sin(a), 0.21f * std::cos(a) + 0.001f, 0.02f * side});
    }
    const int nRings = int(rings.size());
    for (int r = 0; r < nRings; ++r) {
        const Ring& ring = rings[r];
        // Normals tilt with the slope of the profile.
        const Ring& up = rings[r > 0 ? r - 1 : r];
        const Ring& down = rings[r + 1 < nRings ? r + 1 : r];
        float slope = (up.r - down.r) / std::max(1e-4f, up.y - down.y);
        for (int a = 0; a <= around; ++a) { // the seam column repeats for its texture coordinate
            float ang = 2 * pi * a / around;
            float c = std::cos(ang), s = std::sin(ang);
            float n = std::sqrt(1 + slope * slope);
            vertices.push_back({ring.shift + ring.r * c, ring.y, ring.r * s, c / n, slope / n, s / n,
                                float(a) / around, float(r) / (nRings - 1)});
        }
    }
    const int row = around + 1;
    for (int r = 0; r + 1 < nRings; ++r)
        for (int a = 0; a < around; ++a) {
            int v00 = r * row + a, v01 = v00 + 1, v10 = v00 + row, v11 = v10 + 1;
            // Counter-clockwise seen from outside.
            triangles.insert(triangles.end(), {v00, v01, v10, v01, v11, v10});
        }
    // Top and bottom closed by fans round a centre vertex.
    const int topCentre = int(vertices.size());
    vertices.push_back({0, rings.front().y, 0, 0, 1, 0, 0.5f, 0});
    const int bottomCentre = int(vertices.size());
    vertices.push_back({rings.back().shift, rings.back().y - 0.001f, 0, 0, -1, 0, 0.5f, 1});
    const int last = (nRings - 1) * row;
    for (int a = 0; a < around; ++a) {
        triangles.insert(triangles.end(), {topCentre, a + 1, a});
        triangles.insert(triangles.end(), {bottomCentre, last + a, last + a + 1});
    }
}

// Writes the tube as ".obj": the engine negates x and reverses the winding
// when it reads the file, so both are turned here.
bool writeObj(const std::string& file, const std::vector<Vertex>& vertices, const std::vector<int>& triangles)
{
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "# soft leg tube\n");
    for (const Vertex& v : vertices)
        std::fprintf(f, "v %.5f %.5f %.5f\n", -v.x, v.y, v.z);
    for (const Vertex& v : vertices)
        std::fprintf(f, "vt %.5f %.5f\n", v.u, 1.f - v.v);
    for (const Vertex& v : vertices)
        std::fprintf(f, "vn %.5f %.5f %.5f\n", -v.nx, v.ny, v.nz);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t] + 1, b = triangles[t + 2] + 1, c = triangles[t + 1] + 1;
        std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
    }
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/Models/Tidelin";
    if (!tool::makeDirs(dir))
        return 1;
    if (!writeTet(dir + "/TidelinLegFoot.tet")) {
        std::fprintf(stderr, "could not write TidelinLegFoot.tet\n");
        return 1;
    }
    const struct {
        const char* name;
        float side;
    } legs[] = {{"TidelinLegFoot.obj", 1.f}, {"TidelinLegFootRight.obj", -1.f}};
    for (const auto& leg : legs) {
        std::vector<Vertex> vertices;
        std::vector<int> triangles;
        buildTube(leg.side, vertices, triangles);
        if (!writeObj(dir + "/" + leg.name, vertices, triangles)) {
            std::fprintf(stderr, "could not write %s\n", leg.name);
            return 1;
        }
    }
    return 0;
}
