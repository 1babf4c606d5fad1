// Generates the player's two skinned arm meshes in "Models/Tidelin/" as text .x:
//   TidelinArm10.x   the short arm (feet mode), 10 chained bones,
//   TidelinArm15.x   the long arm (arms mode), 15 chained bones;
// and the ink drop the held object leaves, "Models/House/Particles/inkParticle.png".
// The arms put the player's skin on the meshes themselves.
// Coordinates are the arm's own, with the shoulder at the origin: bone 1 reaches
// forward out of the torso, the rest hang straight down, one bone every 0.25.
// Each bone carries one square block of the arm, fully weighted to it, so the
// drawn arm follows the physics segments the program lays its bones onto.
#include "ToolUtil.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const float kSpacing = 0.25f;
const float kForward = 0.9f;
const float kDrop = 0.1f;
const float kHalfWidth = 0.09f;
// The hand: the arm's last blocks, drawn stouter and in the boots' brown.
const int kHandBlocks = 2;

struct V3 {
    float x, y, z;
};

// Bone positions in the arm's space.
std::vector<V3> bonePositions(int count)
{
    std::vector<V3> out;
    out.push_back({0, 0, 0});
    for (int i = 1; i < count; ++i)
        out.push_back({0, -kDrop - (i - 1) * kSpacing, kForward});
    return out;
}

void writeMatrix(FILE* f, const V3& t, const char* indent)
{
    std::fprintf(f, "%s1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,%.6f,%.6f,%.6f,1.0;;\n", indent, t.x, t.y, t.z);
}

bool writeArm(const std::string& file, int count)
{
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        return false;
    const std::vector<V3> bones = bonePositions(count);
    std::fprintf(f, "xof 0303txt 0032\n\n// The player's arm: %d bones from the shoulder down.\n\n", count);

    // The bone chain: each frame placed relative to its parent.
    for (int i = 0; i < count; ++i) {
        std::string indent(size_t(i) * 2, ' ');
        V3 rel = bones[i];
        if (i > 0)
            rel = {bones[i].x - bones[i - 1].x, bones[i].y - bones[i - 1].y, bones[i].z - bones[i - 1].z};
        std::fprintf(f, "%sFrame ArmBone%02d {\n%s  FrameTransformMatrix {\n", indent.c_str(), i, indent.c_str());
        writeMatrix(f, rel, (indent + "    ").c_str());
        std::fprintf(f, "%s  }\n", indent.c_str());
    }
    for (int i = count - 1; i >= 0; --i)
        std::fprintf(f, "%s}\n", std::string(size_t(i) * 2, ' ').c_str());

    // One block per bone, from the bone towards the next (the last one hangs a spacing down).
    std::vector<V3> verts;
    std::vector<V3> normals;
    std::vector<int> tris;
    for (int i = 0; i < count; ++i) {
        V3 a = bones[i];
        V3 b = i + 1 < count ? bones[i + 1] : V3{a.x, a.y - kSpacing, a.z};
        const float w = i >= count - kHandBlocks ? 1.4f * kHalfWidth : kHalfWidth;
        float x0 = (a.x < b.x ? a.x : b.x) - w, x1 = (a.x > b.x ? a.x : b.x) + w;
        float y0 = (a.y < b.y ? a.y : b.y) - w, y1 = (a.y > b.y ? a.y : b.y) + w;
        float z0 = (a.z < b.z ? a.z : b.z) - w, z1 = (a.z > b.z ? a.z : b.z) + w;
        int base = int(verts.size());
        const V3 corners[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                               {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
        V3 centre = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
        for (const V3& c : corners) {
            verts.push_back(c);
            normals.push_back({c.x - centre.x, c.y - centre.y, c.z - centre.z});
        }
        // Clockwise seen from outside: the engine's front faces.
        const int faces[12][3] = {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 4, 7}, {0, 7, 3},
                                  {1, 2, 6}, {1, 6, 5}, {3, 7, 6}, {3, 6, 2}, {0, 1, 5}, {0, 5, 4}};
        for (const auto& t : faces)
            for (int k = 0; k < 3; ++k)
                tris.push_back(base + t[k]);
    }
    std::fprintf(f, "\nMesh TidelinArm {\n  %zu;\n", verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        std::fprintf(f, "  %.6f;%.6f;%.6f;%s\n", verts[i].x, verts[i].y, verts[i].z, i + 1 < verts.size() ? "," : ";");
    std::fprintf(f, "  %zu;\n", tris.size() / 3);
    for (size_t i = 0; i < tris.size(); i += 3)
        std::fprintf(f, "  3;%d,%d,%d;%s\n", tris[i], tris[i + 1], tris[i + 2], i + 3 < tris.size() ? "," : ";");

    std::fprintf(f, "  MeshNormals {\n  %zu;\n", normals.size());
    for (size_t i = 0; i < normals.size(); ++i) {
        V3 n = normals[i];
        float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        std::fprintf(f, "  %.6f;%.6f;%.6f;%s\n", n.x / len, n.y / len, n.z / len, i + 1 < normals.size() ? "," : ";");
    }
    std::fprintf(f, "  %zu;\n", tris.size() / 3);
    for (size_t i = 0; i < tris.size(); i += 3)
        std::fprintf(f, "  3;%d,%d,%d;%s\n", tris[i], tris[i + 1], tris[i + 2], i + 3 < tris.size() ? "," : ";");
    std::fprintf(f, "  }\n");

    // A strip of the skin's knitted cloth along the arm; the hand in the brown
    // of the boots (the picture's lower part). All alike, newcomers could not
    // tell the hand's end of the arm from the shoulder's.
    std::fprintf(f, "  MeshTextureCoords {\n  %zu;\n", verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const int block = int(i / 8);
        const float v = block >= count - kHandBlocks ? 0.8f : 0.1f + 0.55f * float(block) / count;
        std::fprintf(f, "  %.6f;%.6f;%s\n", (i % 2) ? 0.75f : 0.25f, v, i + 1 < verts.size() ? "," : ";");
    }
    std::fprintf(f, "  }\n");

    std::fprintf(f, "  MeshMaterialList {\n  1;\n  %zu;\n", tris.size() / 3);
    for (size_t i = 0; i < tris.size() / 3; ++i)
        std::fprintf(f, "  0%s\n", i + 1 < tris.size() / 3 ? "," : ";");
    std::fprintf(f, "  Material {\n    1.0;1.0;1.0;1.0;;\n    20.0;\n    0.2;0.2;0.2;;\n    0.0;0.0;0.0;;\n"
                    "  }\n  }\n");

    std::fprintf(f, "  XSkinMeshHeader {\n  1;\n  1;\n  %d;\n  }\n", count);
    for (int i = 0; i < count; ++i) {
        std::fprintf(f, "  SkinWeights {\n  \"ArmBone%02d\";\n  8;\n", i);
        for (int k = 0; k < 8; ++k)
            std::fprintf(f, "  %d%s\n", i * 8 + k, k < 7 ? "," : ";");
        for (int k = 0; k < 8; ++k)
            std::fprintf(f, "  1.000000%s\n", k < 7 ? "," : ";");
        // From the mesh into the bone's space: minus the bone's position.
        V3 inv = {-bones[i].x, -bones[i].y, -bones[i].z};
        writeMatrix(f, inv, "  ");
        std::fprintf(f, "  }\n");
    }
    std::fprintf(f, "}\n");
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/Models/Tidelin";
    if (!tool::makeDirs(dir))
        return 1;
    const struct {
        const char* name;
        int bones;
    } arms[] = {{"TidelinArm10.x", 10}, {"TidelinArm15.x", 15}};
    for (const auto& arm : arms)
        if (!writeArm(dir + "/" + arm.name, arm.bones)) {
            std::fprintf(stderr, "could not write %s\n", arm.name);
            return 1;
        }
    const std::string particles = std::string(argv[1]) + "/Models/House/Particles";
    if (!tool::makeDirs(particles))
        return 1;
    tool::Image drop(32, 32, 0x00000000);
    drop.disc(16.f, 16.f, 13.f, 0xe0101828);
    drop.disc(13.f, 12.f, 4.f, 0x60405068);
    if (!tool::writePng(particles + "/inkParticle.png", drop)) {
        std::fprintf(stderr, "could not write inkParticle.png\n");
        return 1;
    }
    return 0;
}
