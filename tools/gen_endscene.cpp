// Generates the end scene's dining room under "Models/EndScene/": the laid table, the
// chairs, the two owners at dinner, plates, glasses, candles, the dessert, flowers and the
// screen frame, as .obj meshes centred on their origins, with their material file and
// small pictures in "Textures/".
#include "ToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the end scene's dining-room models as Wavefront .obj text files, plus the pictures and
// the EndScene.mtl file they refer to, all in one folder named on the command line. Obj holds
// vertices, texture coordinates, per-face normals and face lines in memory. quad, triangle, box
// and cylinder add geometry under the material chosen last, and write emits it all with a
// reference to EndScene.mtl. Each mesh function builds its Obj and passes it to save, which folds
// the outcome into g_ok. main must set g_dir before any of them runs, because every file path
// starts from it.
const float kPi = 3.14159265f;
// The output folder, set by main before any mesh or picture is written.
std::string g_dir;
// Cleared by any failed write and never set back, so it becomes main's exit status.
bool g_ok = true;

struct V3 {
    float x, y, z;
};

// A mesh being written: faces grouped by material, each face with its own normal.
class Obj {
public:
    // The comment becomes the "# ..." first line of the written file.
    explicit Obj(const std::string& comment) : m_comment(comment) {}

    // Faces written from now on repeat their picture every `size` units (0: once per face).
    void tile(float size) { m_tile = size; }

    // Goes straight into the face stream, so it applies to the faces added after it, in call
    // order.
    void material(const std::string& name) { m_faces << "usemtl " << name << "\n"; }

    // A quad given counter-clockwise as seen from outside.
    void quad(V3 a, V3 b, V3 c, V3 d)
    {
        // One normal from the first three corners serves all four, so the four points are taken to
        // lie in one plane.
        const V3 n = normal(a, b, c);
        // OBJ indices count from 1, hence base + i with i running 1..4 below.
        const int base = int(m_v.size());
        m_v.push_back(a);
        m_v.push_back(b);
        m_v.push_back(c);
        m_v.push_back(d);
        // By default the picture is stretched once over the face.
        float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        if (m_tile > 0.f) {
            // Repeats along a→b and a→d; e.g. the floor's 40-unit faces with tile 8 give u = v =
            // 5.
            const float u = length(b, a) / m_tile, v = length(d, a) / m_tile;
            const float scaled[4][2] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
            std::copy(&scaled[0][0], &scaled[0][0] + 8, &uv[0][0]);
        }
        for (int i = 0; i < 4; ++i)
            m_t.push_back({uv[i][0], uv[i][1], 0});
        // Each face gets its own normal, shared by its corners, which gives flat shading.
        m_n.push_back(n);
        const int ni = int(m_n.size());
        // Positions and texture coordinates grow together, so one index serves both.
        m_faces << "f";
        for (int i = 1; i <= 4; ++i)
            m_faces << " " << base + i << "/" << base + i << "/" << ni;
        m_faces << "\n";
    }

    void triangle(V3 a, V3 b, V3 c)
    {
        const V3 n = normal(a, b, c);
        const int base = int(m_v.size());
        m_v.push_back(a);
        m_v.push_back(b);
        m_v.push_back(c);
        // Triangles keep this fixed mapping and ignore the tile size.
        m_t.push_back({0, 0, 0});
        m_t.push_back({1, 0, 0});
        m_t.push_back({0.5f, 1, 0});
        m_n.push_back(n);
        const int ni = int(m_n.size());
        m_faces << "f";
        for (int i = 1; i <= 3; ++i)
            m_faces << " " << base + i << "/" << base + i << "/" << ni;
        m_faces << "\n";
    }

    void box(float x0, float y0, float z0, float x1, float y1, float z1)
    {
        // Corners run counter-clockwise from outside, so normal() points outward; e.g. +z:
        // (x1-x0,0,0) × (x1-x0,y1-y0,0) has a positive z.
        quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}); // +z
        quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}); // -z
        quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}); // +x
        quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}); // -x
        quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}); // +y
        quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}); // -y
    }

    // An upright cylinder (a cone when the radii differ), closed at both ends.
    void cylinder(float cx, float cz, float y0, float y1, float r0, float r1, int segments)
    {
        // Step i covers the angles 2π·i/segments to 2π·(i+1)/segments. The order b1, b0, t0 makes
        // the side normal point away from the axis, and the caps face +y on top and -y below.
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2.f * kPi * float(i) / float(segments), a1 = 2.f * kPi * float(i + 1) / float(segments);
            const V3 b0{cx + r0 * std::cos(a0), y0, cz + r0 * std::sin(a0)};
            const V3 b1{cx + r0 * std::cos(a1), y0, cz + r0 * std::sin(a1)};
            const V3 t0{cx + r1 * std::cos(a0), y1, cz + r1 * std::sin(a0)};
            const V3 t1{cx + r1 * std::cos(a1), y1, cz + r1 * std::sin(a1)};
            quad(b1, b0, t0, t1);
            // With r1 = 0 the top narrows to a point (the candle flame's tip), so no top cap is
            // added.
            if (r1 > 0.f)
                triangle({cx, y1, cz}, t1, t0);
            if (r0 > 0.f)
                triangle({cx, y0, cz}, b0, b1);
        }
    }

    // The object name is the file name up to its first dot, e.g. "DiningFloor.obj" gives
    // "DiningFloor".
    bool write(const std::string& name) const
    {
        std::ofstream out(g_dir + "/" + name);
        out << "# " << m_comment << "\nmtllib EndScene.mtl\no " << name.substr(0, name.find('.')) << "\n";
        for (const V3& v : m_v)
            out << "v " << v.x << " " << v.y << " " << v.z << "\n";
        for (const V3& t : m_t)
            out << "vt " << t.x << " " << t.y << "\n";
        for (const V3& n : m_n)
            out << "vn " << n.x << " " << n.y << " " << n.z << "\n";
        out << m_faces.str();
        out.close();
        // Checked after close, so a file that could not be opened also ends up here, because every
        // write to it fails.
        if (!out) {
            std::fprintf(stderr, "gen_endscene: cannot write %s\n", name.c_str());
            return false;
        }
        return true;
    }

private:
    static float length(V3 a, V3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
    // Cross product (b-a)×(c-a), made unit length; a zero-length result is returned as it is.
    static V3 normal(V3 a, V3 b, V3 c)
    {
        const V3 u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        V3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (l > 0.f)
            n = {n.x / l, n.y / l, n.z / l};
        return n;
    }

    std::string m_comment;
    float m_tile = 0.f;
    // m_t uses only x and y; it always holds as many entries as m_v.
    std::vector<V3> m_v, m_t, m_n;
    std::ostringstream m_faces;
};

// write runs before g_ok is tested, so every file is still attempted after an earlier failure.
void save(Obj& obj, const std::string& name) { g_ok = obj.write(name) && g_ok; }

// ---------------------------------------------------------------- meshes

void room()
{
    Obj floor("The dining room's floor: a slab 40 x 1 x 40 of parquet, centred on its origin.");
    floor.material("parquet");
    floor.tile(8.f);
    // The top face sits at y = 0.5; with tile 8 the parquet repeats 5 times each way.
    floor.box(-20, -0.5f, -20, 20, 0.5f, 20);
    save(floor, "DiningFloor.obj");

    Obj wall("A papered wall 40 long, 10 high, 1 thick, centred on its origin.");
    wall.material("wallpaper");
    wall.tile(5.f);
    wall.box(-20, -5, -0.5f, 20, 5, 0.5f);
    save(wall, "DiningWall.obj");
}

void table()
{
    // 12 x 3 x 5: a cloth-covered top at the top of its box and four legs.
    Obj t("The dinner table, 12 x 3 x 5 with its cloth, centred on its origin.");
    t.material("cloth");
    // The top is 0.3 thick, spanning 1.2 to 1.5. Two thin skirts at the z ends hang down to 0.5.
    t.box(-6, 1.2f, -2.5f, 6, 1.5f, 2.5f);
    t.box(-6, 0.5f, -2.5f, 6, 1.2f, -2.45f);
    t.box(-6, 0.5f, 2.45f, 6, 1.2f, 2.5f);
    t.material("darkwood");
    // Legs at x = ±5.5, z = ±2, 0.5 square, rising from -1.5 to 0.5 where the skirts end.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            t.box(float(sx) * 5.5f - 0.25f, -1.5f, float(sz) * 2.f - 0.25f, float(sx) * 5.5f + 0.25f, 0.5f,
                  float(sz) * 2.f + 0.25f);
    save(t, "DiningTable.obj");
}

void chair()
{
    // Seat at 1.8 above the floor, the back towards -z; 2.2 x 4.2 x 2.2.
    Obj c("A dining chair 2.2 x 4.2 x 2.2, its back towards -z, centred on its origin.");
    c.material("darkwood");
    // The seat slab spans -0.4 to -0.1. Legs at x, z = ±1 run down to -2.1, and the back panel
    // fills z from -1.1 to -0.8 up to 2.1.
    c.box(-1.1f, -0.4f, -1.1f, 1.1f, -0.1f, 1.1f);
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            c.box(float(sx) - 0.15f, -2.1f, float(sz) - 0.15f, float(sx) + 0.15f, -0.4f, float(sz) + 0.15f);
    c.box(-1.1f, -0.1f, -1.1f, 1.1f, 2.1f, -0.8f);
    c.material("cushion");
    // The cushion rises 0.15 above the seat and stops at the back panel's front (z = -0.8).
    c.box(-1.f, -0.1f, -0.8f, 1.f, 0.05f, 1.f);
    save(c, "Chair.obj");
}

// A seated diner facing +z: about 3.4 wide, 8 high, 4 deep, centred on its origin
// (the seat is 1.8 above the floor, so the origin stands 4 above it).
void diner(const std::string& file, const std::string& clothes, const std::string& hair, bool jacket)
{
    // jacket chooses the comment, the shins' material and the shirt front.
    Obj p(jacket ? "The owner at dinner, in his anniversary suit, seated and facing +z."
                 : "The owner at dinner, in her red dress, seated and facing +z.");
    p.material("skin");
    p.cylinder(0, 0.2f, 2.4f, 3.1f, 0.8f, 0.75f, 14); // head
    p.cylinder(0, 0.2f, 1.9f, 2.4f, 0.28f, 0.28f, 8); // neck
    p.box(-1.65f, -0.95f, 1.6f, -1.25f, -0.7f, 2.3f); // hands on the table (its top is 1 below the origin)
    p.box(1.25f, -0.95f, 1.6f, 1.65f, -0.7f, 2.3f);
    p.material(hair);
    // The hair cone starts at 3.0, inside the head's top at 3.1, and at radius 0.82 sits just
    // wider than the head, so no gap shows.
    p.cylinder(0, 0.15f, 3.0f, 3.45f, 0.82f, 0.4f, 14);
    p.material(clothes);
    p.box(-1.2f, -2.2f, -0.6f, 1.2f, 1.9f, 0.9f);     // body
    p.box(-1.7f, -0.9f, -0.3f, -1.2f, 1.8f, 0.4f);    // arms down to the elbows
    p.box(1.2f, -0.9f, -0.3f, 1.7f, 1.8f, 0.4f);
    p.box(-1.7f, -0.95f, 0.4f, -1.2f, -0.5f, 1.6f);   // forearms along the table
    p.box(1.2f, -0.95f, 0.4f, 1.7f, -0.5f, 1.6f);
    p.box(-1.1f, -2.2f, 0.9f, -0.1f, -1.6f, 2.0f);    // thighs over the seat
    p.box(0.1f, -2.2f, 0.9f, 1.1f, -1.6f, 2.0f);
    // Suit trousers for him; bare skin for her, below the dress.
    p.material(jacket ? "suit" : "skin");
    p.box(-1.0f, -4.0f, 1.5f, -0.2f, -2.2f, 2.0f);    // shins down to the floor
    p.box(0.2f, -4.0f, 1.5f, 1.0f, -2.2f, 2.0f);
    if (jacket) {
        p.material("shirt");
        // A shirt front 0.02 thick, just ahead of the body's front at z = 0.9.
        p.box(-0.35f, -0.2f, 0.9f, 0.35f, 1.85f, 0.92f);
    }
    save(p, file);
}

void tableware()
{
    Obj plate("A dinner plate, 1.8 across, centred on its origin.");
    plate.material("porcelain");
    // Widens from 0.7 to 0.9, so the rim sits higher than the base.
    plate.cylinder(0, 0, -0.06f, 0.06f, 0.7f, 0.9f, 20);
    save(plate, "Plate.obj");

    Obj glass("A wine glass 0.9 high, centred on its origin.");
    glass.material("glass");
    // Foot disc, thin stem, then a bowl widening from 0.12 to 0.28.
    glass.cylinder(0, 0, -0.45f, -0.41f, 0.25f, 0.25f, 12);
    glass.cylinder(0, 0, -0.41f, 0.05f, 0.05f, 0.05f, 6);
    glass.cylinder(0, 0, 0.05f, 0.45f, 0.12f, 0.28f, 12);
    glass.material("wine");
    // The wine follows the bowl's slope: at y = 0.2 the bowl is 0.12 + 0.16·0.15/0.4 = 0.18 wide,
    // the wine's top radius.
    glass.cylinder(0, 0, 0.05f, 0.2f, 0.12f, 0.18f, 12);
    save(glass, "Glass.obj");

    Obj candle("A short candle in its holder with its flame, 1.2 high, centred on its origin.");
    candle.material("brass");
    candle.cylinder(0, 0, -0.6f, -0.45f, 0.35f, 0.3f, 14);
    candle.material("wax");
    candle.cylinder(0, 0, -0.45f, 0.2f, 0.16f, 0.16f, 10);
    candle.material("flame");
    // A cone widening upwards, then one narrowing to a point.
    candle.cylinder(0, 0, 0.2f, 0.4f, 0.02f, 0.09f, 8);
    candle.cylinder(0, 0, 0.4f, 0.6f, 0.09f, 0.f, 8);
    save(candle, "Candle.obj");

    Obj dessert("The banana cream dessert in its bowl, 1.4 across, centred on its origin.");
    dessert.material("porcelain");
    dessert.cylinder(0, 0, -0.35f, 0.15f, 0.4f, 0.7f, 16);
    dessert.material("cream");
    dessert.cylinder(0, 0, 0.15f, 0.35f, 0.66f, 0.2f, 16);
    dessert.material("banana");
    // Five slices on a circle of radius 0.35. There the cream's surface is near y = 0.285, so the
    // slices (0.2 to 0.32) stick out of it.
    for (int i = 0; i < 5; ++i) {
        const float a = 2.f * kPi * float(i) / 5.f;
        dessert.cylinder(0.35f * std::cos(a), 0.35f * std::sin(a), 0.2f, 0.32f, 0.1f, 0.1f, 8);
    }
    save(dessert, "Dessert.obj");

    Obj flowers("A vase of the owners' flowers, 2.6 high, centred on its origin.");
    flowers.material("vase");
    flowers.cylinder(0, 0, -1.3f, 0.f, 0.3f, 0.4f, 14);
    flowers.material("stem");
    // Each head's position; its stem stands at half that offset, inside the vase's 0.4 mouth.
    const float heads[6][2] = {{0.3f, 0.1f}, {-0.25f, 0.2f}, {0.05f, -0.3f}, {0.35f, -0.25f}, {-0.3f, -0.2f}, {0, 0.35f}};
    for (auto& h : heads)
        flowers.cylinder(h[0] * 0.5f, h[1] * 0.5f, 0.f, 0.9f, 0.03f, 0.03f, 5);
    flowers.material("petals");
    for (auto& h : heads)
        flowers.cylinder(h[0], h[1], 0.9f, 1.3f, 0.22f, 0.08f, 10);
    save(flowers, "Flowers.obj");
}

void sideboard()
{
    Obj b("A low sideboard 6 x 3 x 2 for the flowers, centred on its origin.");
    b.material("darkwood");
    b.box(-3, -1.2f, -1, 3, 1.5f, 1);
    for (int sx = -1; sx <= 1; sx += 2)
        b.box(float(sx) * 2.7f - 0.2f, -1.5f, -0.8f, float(sx) * 2.7f + 0.2f, -1.2f, 0.8f);
    b.material("brass");
    // Brass handles stand 0.08 in front of the front face at z = 1.
    b.box(-1.6f, 0.1f, 1.f, -1.2f, 0.25f, 1.08f);
    b.box(1.2f, 0.1f, 1.f, 1.6f, 0.25f, 1.08f);
    save(b, "Sideboard.obj");
}

void screenFrame()
{
    // Around a 16 x 9 picture; open in the middle, 0.4 deep.
    Obj f("The frame around the dining room's picture screen: 17 x 10 outside, 16 x 9 inside, centred on its origin.");
    f.material("darkwood");
    // Four bars 0.5 wide. Top and bottom span the full 17, and the sides fill the gap between them
    // at |x| 8 to 8.5, leaving the 16 x 9 opening.
    f.box(-8.5f, 4.5f, -0.2f, 8.5f, 5.f, 0.2f);
    f.box(-8.5f, -5.f, -0.2f, 8.5f, -4.5f, 0.2f);
    f.box(-8.5f, -4.5f, -0.2f, -8.f, 4.5f, 0.2f);
    f.box(8.f, -4.5f, -0.2f, 8.5f, 4.5f, 0.2f);
    save(f, "ScreenFrame.obj");
}

// ---------------------------------------------------------------- pictures and materials

float noise(int x, int y, int seed)
{
    // Unsigned arithmetic wraps, and the same inputs always give the same value, so the pictures
    // repeat from run to run; the low 16 bits map to 0..1.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// A flat colour with a little grain.
tool::Image plain(std::uint32_t c, float grain, int seed)
{
    tool::Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.px[size_t(y * 32 + x)] = tool::mix(c, 0xff000000u, grain * noise(x, y, seed));
    return img;
}

tool::Image parquet()
{
    tool::Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Blocks of 32 pixels alternate grain direction like a checkerboard. E.g. (40, 10):
            // block 1, so along = 40 and across = 10; 10 % 8 ≠ 0, so no board line there.
            const int block = ((x / 32) + (y / 32)) % 2;
            const int along = block ? x : y, across = block ? y : x;
            // The noise is taken per 8-pixel board, shifting each board's grain phase so
            // neighbouring boards differ.
            const float grain = 0.5f + 0.5f * std::sin(float(along) * 0.2f + 2.f * noise(across / 8, 0, 5));
            std::uint32_t c = tool::mix(0xffa0663cu, 0xff6e4024u, 0.4f * grain + 0.2f * noise(x, y, 6));
            // Board seams every 8 pixels across the grain and the block edges are darkened by 35%.
            if (across % 8 == 0 || x % 32 == 0 || y % 32 == 0)
                c = tool::mix(c, 0xff000000u, 0.35f);
            img.px[size_t(y * 128 + x)] = c;
        }
    return img;
}

tool::Image wallpaper()
{
    tool::Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Stripes 16 pixels wide, alternating two close tones.
            const bool stripe = (x / 16) % 2 == 0;
            std::uint32_t c = stripe ? 0xffc9a98au : 0xffbf9c7cu;
            c = tool::mix(c, 0xff000000u, 0.05f * noise(x, y, 7));
            img.px[size_t(y * 128 + x)] = c;
        }
    // Small leaves along the stripes.
    for (int i = 0; i < 8; ++i)
        img.disc(float(8 + (i % 4) * 32), float(16 + (i / 4) * 64 + (i % 2) * 32), 3.f, 0xff8a6a4cu);
    return img;
}

tool::Image cloth()
{
    tool::Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A diagonal weave with a period of 4 pixels, inside a 3-pixel darker border on every
            // edge.
            std::uint32_t c = ((x + y) % 4 < 2) ? 0xfff6f3eau : 0xffebe6d8u;
            if (x < 3 || y < 3 || x > 60 || y > 60)
                c = 0xffd8c89au;
            img.px[size_t(y * 64 + x)] = c;
        }
    return img;
}

void pictures()
{
    const std::string dir = g_dir + "/Textures/";
    // Its result is not checked; a folder that is missing shows up as failed picture writes in
    // g_ok.
    tool::makeDirs(dir);
    struct { const char* name; tool::Image img; } list[] = {
        {"Parquet.png", parquet()},
        {"Wallpaper.png", wallpaper()},
        {"Cloth.png", cloth()},
        {"DarkWood.png", plain(0xff5a3520u, 0.25f, 1)},
        {"Cushion.png", plain(0xff7a2e3au, 0.15f, 2)},
        {"Skin.png", plain(0xffe8b894u, 0.05f, 3)},
        {"Suit.png", plain(0xff232c44u, 0.15f, 4)},
        {"Dress.png", plain(0xffb02e38u, 0.15f, 5)},
        {"Shirt.png", plain(0xfff4f4f0u, 0.05f, 6)},
        {"HairGrey.png", plain(0xffa8a8a8u, 0.2f, 7)},
        {"HairBrown.png", plain(0xff5b3a22u, 0.2f, 8)},
        {"Porcelain.png", plain(0xfff8f8f4u, 0.03f, 9)},
        {"Glass.png", plain(0xffcfe4eeu, 0.05f, 10)},
        {"Wine.png", plain(0xff6a1024u, 0.05f, 11)},
        {"Brass.png", plain(0xffc8a040u, 0.2f, 12)},
        {"Wax.png", plain(0xfff4ecd0u, 0.05f, 13)},
        {"Flame.png", plain(0xffffd060u, 0.f, 14)},
        {"Cream.png", plain(0xfff6e6a8u, 0.05f, 15)},
        {"Banana.png", plain(0xfff2d050u, 0.1f, 16)},
        {"Vase.png", plain(0xff3a6a8au, 0.1f, 17)},
        {"Stem.png", plain(0xff3e7a30u, 0.1f, 18)},
        {"Petals.png", plain(0xffe84a5au, 0.1f, 19)},
    };
    for (auto& p : list)
        g_ok = tool::writePng(dir + p.name, p.img) && g_ok;

    std::ofstream mtl(g_dir + "/EndScene.mtl");
    mtl << "# Materials of the end scene's dining room; the pictures are generated with it.\n";
    // The first column must match each material name the meshes use, and the second names its
    // picture in Textures/.
    const char* const materials[][2] = {
        {"parquet", "Parquet"}, {"wallpaper", "Wallpaper"}, {"cloth", "Cloth"},   {"darkwood", "DarkWood"},
        {"cushion", "Cushion"}, {"skin", "Skin"},           {"suit", "Suit"},     {"dress", "Dress"},
        {"shirt", "Shirt"},     {"hairgrey", "HairGrey"},   {"hairbrown", "HairBrown"},
        {"porcelain", "Porcelain"}, {"glass", "Glass"},     {"wine", "Wine"},     {"brass", "Brass"},
        {"wax", "Wax"},         {"flame", "Flame"},         {"cream", "Cream"},   {"banana", "Banana"},
        {"vase", "Vase"},       {"stem", "Stem"},           {"petals", "Petals"},
    };
    for (auto& m : materials)
        mtl << "\nnewmtl " << m[0] << "\nKa 1 1 1\nKd 1 1 1\nmap_Kd Textures/" << m[1] << ".png\n";
    mtl.close();
    if (!mtl) {
        std::fprintf(stderr, "gen_endscene: cannot write EndScene.mtl\n");
        g_ok = false;
    }
}

}

int main(int argc, char** argv)
{
    // Empty means the argument was missing or the folder could not be made; outputFolder has
    // already said why.
    g_dir = tool::outputFolder(argc, argv, "Models/EndScene");
    if (g_dir.empty())
        return 1;
    room();
    table();
    chair();
    diner("OwnerHim.obj", "suit", "hairgrey", true);
    diner("OwnerHer.obj", "dress", "hairbrown", false);
    tableware();
    sideboard();
    screenFrame();
    pictures();
    return g_ok ? 0 : 1;
}
