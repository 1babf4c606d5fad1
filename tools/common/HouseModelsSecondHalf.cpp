// The house's second half: the kids' room, the dining room and the front hall.
#include "HouseModels.h"

#include <cmath>

namespace tool {

namespace {

using Profile = std::vector<std::pair<float, float>>;

const float kPi = 3.14159265f;

// A ball turned from a half circle; `squash` flattens it top to bottom.
void sphere(ObjMesh& m, const Vec3& centre, float radius, int sides, float squash = 1.f)
{
    Profile p;
    const int rings = sides / 2;
    for (int i = 0; i <= rings; ++i) {
        const float a = -kPi / 2 + kPi * float(i) / float(rings);
        p.push_back({radius * std::cos(a), radius * squash * (1.f + std::sin(a))});
    }
    p.front().first = 0.f;
    p.back().first = 0.f;
    m.lathe({centre.x, centre.y - radius * squash, centre.z}, p, sides, 1.f);
}

// An upright capsule: two half balls `straight` apart.
void capsule(ObjMesh& m, const Vec3& base, float radius, float straight, int sides)
{
    Profile p;
    const int steps = 4;
    for (int i = 0; i <= steps; ++i) {
        const float a = -kPi / 2 + kPi / 2 * float(i) / float(steps);
        p.push_back({radius * std::cos(a), radius * (1.f + std::sin(a))});
    }
    for (int i = 0; i <= steps; ++i) {
        const float a = kPi / 2 * float(i) / float(steps);
        p.push_back({radius * std::cos(a), radius + straight + radius * std::sin(a)});
    }
    p.front().first = 0.f;
    p.back().first = 0.f;
    m.lathe(base, p, sides, 1.f);
}

// A room's four walls, a unit thick and 10 high, round x0..x1, z0..z1.
void walls(ObjMesh& m, const char* material, float x0, float x1, float z0, float z1, bool eastWall = true)
{
    m.group("west", material);
    m.box({x0 - 1, 0, z0 - 1}, {x0, 10, z1 + 1}, 4.f);
    if (eastWall) {
        m.group("east", material);
        m.box({x1, 0, z0 - 1}, {x1 + 1, 10, z1 + 1}, 4.f);
    }
    m.group("south", material);
    m.box({x0 - 1, 0, z0 - 1}, {x1 + 1, 10, z0}, 4.f);
    m.group("north", material);
    m.box({x0 - 1, 0, z1}, {x1 + 1, 10, z1 + 1}, 4.f);
}

// ---------------------------------------------------------------- the kids' room

void kidsFloor(ObjMesh& m)
{
    m.group("floor", "floor_oak");
    m.box({-19, -1, -17}, {19, 0, 17}, 8.f);
}

void kidsWalls(ObjMesh& m)
{
    // In level coordinates: the room x -18..18, z -16..16.
    walls(m, "wall_nursery", -18, 18, -16, 16);
    // The window on the west wall the neighbours watch, its sill and curtains.
    m.group("window", "window_night");
    m.pictureBox({-18, 3.7f, -3}, {-17.9f, 8.7f, 3});
    m.group("sill", "skirting");
    m.box({-18, 3.2f, -3.5f}, {-16, 3.6f, 3.5f}, 2.f);
    m.group("curtain_south", "curtain_kids");
    m.box({-17.8f, 3.2f, -4.8f}, {-17.5f, 9.4f, -3.f}, 2.f);
    m.group("curtain_north", "curtain_kids");
    m.box({-17.8f, 3.2f, 3.f}, {-17.5f, 9.4f, 4.8f}, 2.f);
    // The door from the landing, and the one to the dining room.
    m.group("door_in", "door_wood");
    m.pictureBox({-2, 0, -16}, {2, 7, -15.9f});
    m.group("door_out", "door_wood");
    m.pictureBox({17.9f, 0, 0}, {18, 7, 4});
}

void kidsBed(ObjMesh& m)
{
    // 5 wide, 10.8 long; the head at +z; the mattress top at 2.6.
    int n = 0;
    for (float x : {-2.4f, 2.1f})
        for (float z : {-4.9f, 4.6f}) {
            m.group("leg" + std::to_string(++n), "wood_light");
            m.box({x, 0, z}, {x + 0.3f, 1.4f, z + 0.3f});
        }
    m.group("frame", "wood_light");
    m.box({-2.5f, 1.0f, -5.0f}, {2.5f, 1.6f, 5.0f});
    m.group("quilt", "bedding");
    m.box({-2.4f, 1.6f, -4.9f}, {2.4f, 2.6f, 2.9f}, 2.5f);
    m.group("sheet", "linen");
    m.box({-2.4f, 1.6f, 2.9f}, {2.4f, 2.6f, 4.9f});
    m.group("pillow", "linen");
    m.box({-2.0f, 2.6f, 3.1f}, {2.0f, 3.2f, 4.7f});
    m.group("headboard", "wood_light");
    m.box({-2.5f, 0, 4.9f}, {2.5f, 5.0f, 5.4f});
    m.group("footboard", "wood_light");
    m.box({-2.5f, 0, -5.4f}, {2.5f, 3.2f, -5.0f});
}

void tableLamp(ObjMesh& m)
{
    // A body of a cylinder 0.5 round and 1.6 high holds it; its shade is an object of its own.
    m.group("foot", "brass");
    m.cylinder({0, 0, 0}, 0.5f, 0.2f, 14, 1.f);
    m.group("stem", "brass");
    m.cylinder({0, 0.2f, 0}, 0.12f, 1.4f, 8, 1.f);
}

void tableLampShade(ObjMesh& m)
{
    m.group("shade", "lampshade");
    m.lathe({0, 0, 0}, {{0, 0}, {0.8f, 0}, {0.45f, 1.f}, {0, 1.f}}, 14, 2.f);
}

void musicBox(ObjMesh& m)
{
    m.group("box", "wood_dark");
    m.box({-0.5f, 0, -0.35f}, {0.5f, 0.6f, 0.35f}, 1.f);
    m.group("crank", "brass");
    m.cylinder({0.5f, 0.25f, 0}, 0.08f, 0.2f, 6, 1.f);
}

void toyBox(ObjMesh& m)
{
    // Open at the top: 6 x 1.8 x 4.5 outside, its floor 0.25 thick; the lid stands open behind.
    // Low and deep: a toy in the hand clears the side after a short lift,
    // and one let go near a side still lands inside.
    const float w = 3.f, d = 2.25f, h = 1.8f, t = 0.25f;
    m.group("bottom", "toy_wood");
    m.box({-w, 0, -d}, {w, t, d});
    m.group("front", "toy_wood");
    m.box({-w, 0, -d}, {w, h, -d + t}, 3.f);
    m.group("back", "toy_wood");
    m.box({-w, 0, d - t}, {w, h, d}, 3.f);
    m.group("left", "toy_wood");
    m.box({-w, 0, -d}, {-w + t, h, d}, 3.f);
    m.group("right", "toy_wood");
    m.box({w - t, 0, -d}, {w, h, d}, 3.f);
    m.group("lid", "toy_wood");
    m.box({-w, h, d - t}, {w, h + 0.2f, d + 0.9f}, 3.f);
}

void wardrobe(ObjMesh& m)
{
    m.group("body", "cabinet");
    m.box({-2, 0, -3}, {2, 10, 3}, 4.f);
    m.group("knobs", "brass");
    m.box({-2.1f, 4.5f, -0.3f}, {-2.f, 5.5f, -0.1f}, 1.f);
    m.box({-2.1f, 4.5f, 0.1f}, {-2.f, 5.5f, 0.3f}, 1.f);
}

void trainTrack(ObjMesh& m)
{
    // A ring of rails 3.5 round its centre, flat on the floor.
    m.group("track", "track");
    m.lathe({0, 0, 0}, {{3.05f, 0}, {3.95f, 0}, {3.95f, 0.04f}, {3.05f, 0.04f}}, 40, 1.f);
}

void toyTrain(ObjMesh& m)
{
    // 1.9 long along x; its hand-wound parts are hulls of their own.
    m.group("body", "train_red");
    m.box({-0.9f, 0.3f, -0.45f}, {0.5f, 1.0f, 0.45f}, 1.f);
    m.box({0.5f, 0.3f, -0.5f}, {1.0f, 1.3f, 0.5f}, 1.f);
    m.group("chimney", "plastic_dark");
    m.cylinder({-0.55f, 1.0f, 0}, 0.15f, 0.4f, 8, 1.f);
    m.group("wheels", "plastic_dark");
    for (float x : {-0.6f, 0.7f})
        for (float z : {-0.5f, 0.44f}) {
            m.place({x, 0.25f, z}, 0.f, 90.f, 0.f);
            m.cylinder({0, 0, 0}, 0.25f, 0.06f, 10, 1.f);
        }
    m.resetPlacement();
}

void letterBlock(ObjMesh& m, const char* material)
{
    m.group("block", material);
    m.pictureBox({-0.7f, -0.7f, -0.7f}, {0.7f, 0.7f, 0.7f});
}

void ball(ObjMesh& m)
{
    m.group("ball", "ball");
    sphere(m, {0, 0, 0}, 0.9f, 16);
}

void ballHull(ObjMesh& m)
{
    // The ball's body: few faces, so a knocked ball rolls a little and stops.
    m.group("ball", "ball");
    sphere(m, {0, 0, 0}, 0.93f, 8);
}

void toyDrum(ObjMesh& m)
{
    // Tall for its width, so its cylinder body stands on its end.
    m.group("shell", "drum");
    m.cylinder({0, 0, 0}, 0.6f, 1.9f, 16, 2.5f);
    m.group("skin", "paper");
    m.cylinder({0, 1.9f, 0}, 0.6f, 0.1f, 16, 1.f);
}

void crayon(ObjMesh& m)
{
    // Upright: a capsule of radius 0.2 with 0.8 between its ends' centres.
    m.group("crayon", "crayon");
    capsule(m, {0, 0, 0}, 0.2f, 0.8f, 10);
}

void toyBoat(ObjMesh& m)
{
    m.group("hull", "toy_wood");
    m.lathe({0, 0, 0}, {{0, 0}, {0.9f, 0}, {1.1f, 0.5f}, {0, 0.5f}}, 10, 1.f);
    m.group("mast", "wood_light");
    m.cylinder({0, 0.5f, 0}, 0.05f, 1.2f, 6, 1.f);
    m.group("sail", "paper");
    m.box({0.08f, 0.8f, -0.02f}, {0.8f, 1.6f, 0.02f}, 1.f);
}

void doll(ObjMesh& m)
{
    // 2 high: a skirt and body, a head, hair and arms, each a hull of its own.
    m.group("dress", "doll_dress");
    m.lathe({0, 0, 0}, {{0, 0}, {0.55f, 0}, {0.3f, 0.9f}, {0, 0.9f}}, 12, 1.f);
    m.box({-0.3f, 0.9f, -0.2f}, {0.3f, 1.35f, 0.2f}, 1.f);
    m.group("head", "doll_face");
    sphere(m, {0, 1.62f, 0}, 0.3f, 12);
    m.group("hair", "doll_hair");
    sphere(m, {0, 1.72f, -0.06f}, 0.32f, 12, 0.8f);
    m.group("arms", "doll_face");
    capsule(m, {-0.42f, 0.85f, 0}, 0.09f, 0.3f, 6);
    capsule(m, {0.42f, 0.85f, 0}, 0.09f, 0.3f, 6);
}

void bubble(ObjMesh& m)
{
    m.group("bubble", "bubble");
    sphere(m, {0, 0, 0}, 0.5f, 14);
}

void marble(ObjMesh& m)
{
    m.group("marble", "marble");
    sphere(m, {0, 0, 0}, 0.25f, 8);
}

void playMat(ObjMesh& m)
{
    m.group("mat", "play_mat");
    m.box({-2.5f, 0, -2.5f}, {2.5f, 0.3f, 2.5f}, 2.5f);
}

void trainButton(ObjMesh& m)
{
    m.group("button", "button_red");
    m.pictureBox({-0.8f, 0, -0.8f}, {0.8f, 0.2f, 0.8f});
}

void starSticker(ObjMesh& m)
{
    m.group("star", "star_sticker");
    m.pictureBox({-0.8f, -0.8f, -0.05f}, {0.8f, 0.8f, 0.05f});
}

void bubbleMachine(ObjMesh& m)
{
    m.group("box", "toy_wood");
    m.box({-0.7f, 0, -0.5f}, {0.7f, 1.f, 0.5f}, 1.f);
    m.group("nozzle", "brass");
    m.cylinder({0, 1.f, 0}, 0.3f, 0.4f, 10, 1.f);
}

// ---------------------------------------------------------------- the dining room

void diningFloor(ObjMesh& m)
{
    m.group("floor", "floor_parquet");
    m.box({-21, -1, -17}, {21, 0, 17}, 6.f);
    // The passage to the front hall beyond the east door.
    m.group("passage", "plastic_dark");
    m.box({21, -1, -4}, {28, 0, 4}, 4.f);
}

void diningWalls(ObjMesh& m)
{
    // In level coordinates: the room x -20..20, z -16..16; a doorway 4 wide and
    // 8 high in the east wall, a dark passage beyond it to the front hall.
    walls(m, "wall_dining", -20, 20, -16, 16, false);
    m.group("east_south", "wall_dining");
    m.box({20, 0, -17}, {21, 10, -2}, 4.f);
    m.group("east_north", "wall_dining");
    m.box({20, 0, 2}, {21, 10, 17}, 4.f);
    m.group("east_lintel", "wall_dining");
    m.box({20, 8, -2}, {21, 10, 2}, 4.f);
    m.group("passage_south", "plastic_dark");
    m.box({21, 0, -4.5f}, {28, 10, -4}, 4.f);
    m.group("passage_north", "plastic_dark");
    m.box({21, 0, 4}, {28, 10, 4.5f}, 4.f);
    m.group("passage_end", "plastic_dark");
    m.box({27.5f, 0, -4.5f}, {28, 10, 4.5f}, 4.f);
    // The window on the lane, in the south wall, with its curtains.
    m.group("window", "window_night");
    m.pictureBox({-3, 3.7f, -16}, {3, 8.7f, -15.9f});
    m.group("curtain_west", "fabric_sofa");
    m.box({-4.8f, 2.8f, -15.8f}, {-3.f, 9.4f, -15.5f}, 2.f);
    m.group("curtain_east", "fabric_sofa");
    m.box({3.f, 2.8f, -15.8f}, {4.8f, 9.4f, -15.5f}, 2.f);
    // The door Tidelin came in by, from the kids' room upstairs.
    m.group("door_in", "door_wood");
    m.pictureBox({-20, 0, -8}, {-19.9f, 7, -4});
}

void swingDoor(ObjMesh& m)
{
    // Narrower and lower than its doorway (4 wide, 8 high): flush with both
    // jambs and into the lintel, it stood shut against a body walking into it.
    m.group("door", "door_wood");
    m.pictureBox({-1.8f, -3.9f, -0.15f}, {1.8f, 3.9f, 0.15f});
    m.group("plate", "brass");
    m.box({1.f, -0.3f, -0.3f}, {1.4f, 0.3f, 0.3f}, 1.f);
}

void diningTable(ObjMesh& m)
{
    // 14 x 7 under a cloth that hangs to the floor all round; the cloth's top at 4.
    // Its body is the cloth's box: a hand brought low beside the table meets the
    // cloth instead of lodging under the top, and the body cannot walk in under it.
    int n = 0;
    for (float x : {-6.5f, 6.1f})
        for (float z : {-3.1f, 2.7f}) {
            m.group("leg" + std::to_string(++n), "wood_dark");
            m.box({x, 0, z}, {x + 0.4f, 3.55f, z + 0.4f});
        }
    m.group("top", "wood_dark");
    m.box({-7, 3.55f, -3.5f}, {7, 3.95f, 3.5f}, 2.f);
    m.group("cloth", "linen");
    m.box({-7.3f, 3.95f, -3.8f}, {7.3f, 4.f, 3.8f}, 2.f);
    m.box({-7.3f, 0, -3.85f}, {7.3f, 4.f, -3.8f}, 2.f);
    m.box({-7.3f, 0, 3.8f}, {7.3f, 4.f, 3.85f}, 2.f);
    m.box({-7.35f, 0, -3.85f}, {-7.3f, 4.f, 3.85f}, 2.f);
    m.box({7.3f, 0, -3.85f}, {7.35f, 4.f, 3.85f}, 2.f);
}

void sideboard(ObjMesh& m)
{
    m.group("body", "wood_dark");
    m.box({-5, 0, -1.3f}, {5, 4, 1.3f}, 2.f);
    m.group("handles", "brass");
    m.box({-2.6f, 2.2f, -1.4f}, {-2.2f, 2.4f, -1.3f}, 1.f);
    m.box({2.2f, 2.2f, -1.4f}, {2.6f, 2.4f, -1.3f}, 1.f);
}

void servingTrolley(ObjMesh& m)
{
    // 8 long: two shelves on four posts, panelled round between them; the top
    // shelf at 2.3, about where the hand hangs in arms mode. Its body is its
    // box, so the hand slides off its sides instead of lodging under the top
    // shelf's edge.
    const float top = 2.3f, x = 4.f;
    m.group("shelf_low", "wood_light");
    m.box({-x, 0.3f, -1.3f}, {x, 0.4f, 1.3f}, 2.f);
    m.group("shelf_top", "wood_light");
    m.box({-x, top - 0.1f, -1.3f}, {x, top, 1.3f}, 2.f);
    m.group("panels", "wood_dark");
    m.box({-x + 0.15f, 0.4f, -1.3f}, {x - 0.15f, top - 0.1f, -1.25f}, 2.f);
    m.box({-x + 0.15f, 0.4f, 1.25f}, {x - 0.15f, top - 0.1f, 1.3f}, 2.f);
    m.box({-x, 0.4f, -1.15f}, {-x + 0.05f, top - 0.1f, 1.15f}, 2.f);
    m.box({x - 0.05f, 0.4f, -1.15f}, {x, top - 0.1f, 1.15f}, 2.f);
    int n = 0;
    for (float px : {-x, x - 0.15f})
        for (float z : {-1.3f, 1.15f}) {
            m.group("post" + std::to_string(++n), "brass");
            m.box({px, 0, z}, {px + 0.15f, top, z + 0.15f}, 1.f);
        }
}

// The brass gallery round the trolley's top at the back and the ends: a thing
// knocked over there stays on the trolley instead of falling behind it, where
// no hand can reach.
void trolleyRailBack(ObjMesh& m)
{
    m.group("rail", "brass");
    m.box({-4.f, 0, -0.075f}, {4.f, 1.2f, 0.075f}, 1.f);
}

void trolleyRailEnd(ObjMesh& m)
{
    m.group("rail", "brass");
    m.box({-0.075f, 0, -1.3f}, {0.075f, 0.8f, 1.3f}, 1.f);
}

void wineGlass(ObjMesh& m)
{
    // One group, so its body is one hull from the foot to the rim: it stands
    // where it is set down instead of toppling on its stem.
    m.group("glass", "glass");
    m.cylinder({0, 0, 0}, 0.3f, 0.1f, 12, 1.f);
    m.cylinder({0, 0.1f, 0}, 0.06f, 0.4f, 6, 1.f);
    m.lathe({0, 0.5f, 0}, {{0, 0}, {0.2f, 0}, {0.38f, 0.25f}, {0.4f, 0.7f}, {0, 0.7f}}, 12, 1.f);
}

void dinnerCandle(ObjMesh& m)
{
    m.group("stick", "brass");
    m.lathe({0, 0, 0}, {{0, 0}, {0.35f, 0}, {0.35f, 0.2f}, {0.12f, 0.3f}, {0.12f, 0.8f}, {0.2f, 0.85f}, {0, 0.85f}},
            12, 1.f);
    m.group("candle", "wax");
    m.cylinder({0, 0.85f, 0}, 0.15f, 0.75f, 8, 1.f);
}

void newspaper(ObjMesh& m)
{
    m.group("paper", "newspaper");
    // Folded thick: a thinner one dropped flat sank through the floor.
    m.pictureBox({-1.1f, 0, -0.8f}, {1.1f, 0.3f, 0.8f});
}

void magazineRack(ObjMesh& m)
{
    m.group("rack", "wood_light");
    m.box({-1, 0, -0.6f}, {1, 2, 0.6f}, 1.f);
}

void pictureFrame(ObjMesh& m)
{
    // A frame round a 5 x 3.5 screen, facing -z.
    m.group("frame", "brass");
    m.box({-2.8f, 1.75f, -0.1f}, {2.8f, 2.05f, 0.1f}, 1.f);
    m.box({-2.8f, -2.05f, -0.1f}, {2.8f, -1.75f, 0.1f}, 1.f);
    m.box({-2.8f, -1.75f, -0.1f}, {-2.5f, 1.75f, 0.1f}, 1.f);
    m.box({2.5f, -1.75f, -0.1f}, {2.8f, 1.75f, 0.1f}, 1.f);
}

void placemat(ObjMesh& m)
{
    m.group("mat", "placemat");
    m.box({-1.5f, 0, -1.3f}, {1.5f, 0.03f, 1.3f}, 3.f);
}

void coaster(ObjMesh& m)
{
    m.group("coaster", "placemat");
    m.cylinder({0, 0, 0}, 0.55f, 0.03f, 12, 1.f);
}

// ---------------------------------------------------------------- the front hall

void hallFloor(ObjMesh& m)
{
    m.group("floor", "floor_tiles");
    m.box({-15, -1, -13}, {15, 0, 13}, 4.f);
}

void hallWalls(ObjMesh& m)
{
    // In level coordinates: the hall x -14..14, z -12..12; the front door in the
    // north wall, the lane window beside it.
    walls(m, "wall_hall", -14, 14, -12, 12);
    m.group("front_door", "door_wood");
    m.pictureBox({-2.5f, 0, 11.9f}, {2.5f, 9, 12});
    m.group("window", "window_night");
    m.pictureBox({5, 3.7f, 11.9f}, {10, 8.7f, 12});
    m.group("curtain_west", "fabric_sofa");
    m.box({3.3f, 3.f, 11.4f}, {4.9f, 9.4f, 11.7f}, 2.f);
    m.group("curtain_east", "fabric_sofa");
    m.box({10.1f, 3.f, 11.4f}, {11.7f, 9.4f, 11.7f}, 2.f);
    // The porch light switch between the door and the curtain, where the hand
    // can be seen to reach it: a brass plate and a dark toggle.
    m.group("switch", "brass");
    m.box({2.65f, 2.3f, 11.85f}, {3.2f, 3.3f, 11.95f}, 1.f);
    m.group("switch_toggle", "plastic_dark");
    m.box({2.83f, 2.65f, 11.75f}, {3.02f, 2.95f, 11.85f}, 1.f);
    // The door from the dining room.
    m.group("door_in", "door_wood");
    m.pictureBox({-14, 0, -10}, {-13.9f, 7, -6});
}

void staircase(ObjMesh& m)
{
    // Seven steps 3.5 wide, 2 deep and 1 high, rising north, each solid to the floor.
    for (int k = 0; k < 7; ++k) {
        const float z0 = -7.f + 2.f * float(k);
        m.group("step" + std::to_string(k + 1), "stair_carpet");
        m.box({-1.75f, 0, z0}, {1.75f, float(k + 1), z0 + 2}, 2.f);
    }
}

void coatCupboard(ObjMesh& m)
{
    // Under the landing: 3.5 deep, 7 wide, 7 high, a doorway 3 wide in its front
    // (the -x face); the room's own walls close its back.
    m.group("front_south", "cabinet");
    m.box({-1.75f, 0, -3.5f}, {-1.45f, 7, -1.5f}, 3.f);
    m.group("front_north", "cabinet");
    m.box({-1.75f, 0, 1.5f}, {-1.45f, 7, 3.5f}, 3.f);
    m.group("over_door", "cabinet");
    m.box({-1.75f, 5.5f, -1.5f}, {-1.45f, 7, 1.5f}, 3.f);
    m.group("side", "cabinet");
    m.box({-1.75f, 0, -3.8f}, {1.75f, 7, -3.5f}, 3.f);
    m.group("landing", "stair_carpet");
    m.box({-1.75f, 7, -3.8f}, {1.75f, 7.3f, 3.5f}, 2.f);
}

void cupboardDoor(ObjMesh& m)
{
    // Narrower than its 3-wide doorway: flush with both jambs, its hinged edge
    // swung into the frame and the door would not open for a body leaning on it.
    m.group("door", "door_wood");
    m.pictureBox({-1.35f, -2.7f, -0.1f}, {1.35f, 2.7f, 0.1f});
}

void hallTable(ObjMesh& m)
{
    m.group("top", "wood_dark");
    m.box({-1.25f, 3.2f, -3}, {1.25f, 3.5f, 3}, 2.f);
    int n = 0;
    for (float x : {-1.25f, 0.95f})
        for (float z : {-3.f, 2.7f}) {
            m.group("leg" + std::to_string(++n), "wood_dark");
            m.box({x, 0, z}, {x + 0.3f, 3.2f, z + 0.3f}, 1.f);
        }
    m.group("shelf", "wood_dark");
    m.box({-1.25f, 0.6f, -3}, {1.25f, 0.8f, 3}, 2.f);
}

void hallBench(ObjMesh& m)
{
    m.group("seat", "wood_light");
    m.box({-2.5f, 1.3f, -1.25f}, {2.5f, 1.6f, 1.25f}, 2.f);
    int n = 0;
    for (float x : {-2.5f, 2.2f})
        for (float z : {-1.25f, 0.95f}) {
            m.group("leg" + std::to_string(++n), "wood_light");
            m.box({x, 0, z}, {x + 0.3f, 1.3f, z + 0.3f}, 1.f);
        }
}

void tallVase(ObjMesh& m)
{
    // A wide-mouthed urn: the bouquet is carried lying down, and its whole
    // length (1.6) must drop through the mouth (2.4 across) from any side.
    m.group("vase", "ceramic_blue");
    m.lathe({0, 0, 0},
            {{0, 0}, {0.7f, 0}, {1.1f, 0.6f}, {1.25f, 1.3f}, {1.2f, 1.3f}, {1.03f, 0.6f}, {0.62f, 0.1f}, {0, 0.1f}},
            18, 1.f);
}

void bouquet(ObjMesh& m)
{
    // Upright: stems and a round of blooms, a hull each.
    m.group("stems", "leaves");
    m.lathe({0, 0, 0}, {{0, 0}, {0.15f, 0}, {0.22f, 0.9f}, {0, 0.9f}}, 8, 1.f);
    m.group("blooms", "flowers");
    sphere(m, {0, 1.15f, 0}, 0.45f, 10, 0.8f);
}

void slipper(ObjMesh& m)
{
    m.group("slipper", "slipper");
    m.box({-0.4f, 0, -0.8f}, {0.4f, 0.3f, 0.8f}, 1.f);
    m.box({-0.4f, 0.3f, 0.1f}, {0.4f, 0.5f, 0.8f}, 1.f);
}

void doormat(ObjMesh& m)
{
    m.group("mat", "doormat");
    m.pictureBox({-2.5f, 0, -1.5f}, {2.5f, 0.04f, 1.5f});
}

void umbrellaStand(ObjMesh& m)
{
    // Tall for its width: its cylinder body stands on its end, and fills the mesh.
    m.group("stand", "ceramic_blue");
    m.cylinder({0, 0, 0}, 0.5f, 1.8f, 14, 2.f);
}

void coatStand(ObjMesh& m)
{
    m.group("foot", "wood_dark");
    m.cylinder({0, 0, 0}, 0.8f, 0.2f, 12, 1.f);
    m.group("pole", "wood_dark");
    m.cylinder({0, 0.2f, 0}, 0.12f, 5.4f, 8, 1.f);
    m.group("hooks", "brass");
    m.box({-0.55f, 4.9f, -0.05f}, {0.55f, 5.0f, 0.05f}, 1.f);
    m.box({-0.05f, 4.9f, -0.55f}, {0.05f, 5.0f, 0.55f}, 1.f);
}

void headlightGlow(ObjMesh& m)
{
    // Lit from both sides of the pane, and so given a little depth.
    m.group("glow", "headlights");
    m.panel({0, 0, 0}, 6.f, 3.f, -2);
    m.panel({0, 0, 0.04f}, 6.f, 3.f, 2);
}

}

// A room's ceiling over its floor's whole plan, on the walls' top (10): a slab
// with no top face, so a camera that rises sees plaster, not the night behind
// the walls, and one over the walls still sees into the room through it.
static HouseModel ceilingModel(const char* name, float x0, float x1, float z0, float z1)
{
    return {name,
            [=](ObjMesh& m) {
                const float xc = (x0 + x1) * 0.5f, zc = (z0 + z1) * 0.5f, edge = 0.2f;
                m.group("ceiling", "ceiling");
                m.panel({xc, 10, zc}, x1 - x0, z1 - z0, -3);
                // Its edges stand on the walls' outer faces.
                m.panel({x1, 10 + edge / 2, zc}, z1 - z0, edge, 0);
                m.panel({x0, 10 + edge / 2, zc}, z1 - z0, edge, -1);
                m.panel({xc, 10 + edge / 2, z1}, x1 - x0, edge, 2);
                m.panel({xc, 10 + edge / 2, z0}, x1 - x0, edge, -2);
            },
            false};
}

const std::vector<HouseModel>& secondHalfModels()
{
    static const std::vector<HouseModel> models = {
        // every room's ceiling, the same plan as its floor
        ceilingModel("BedroomCeiling", -21, 21, -21, 21),
        ceilingModel("KitchenCeiling", -16, 26, -13, 13),
        ceilingModel("LivingCeiling", -19, 19, -15, 15),
        ceilingModel("KidsCeiling", -19, 19, -17, 17),
        ceilingModel("DiningCeiling", -21, 28, -17, 17),
        ceilingModel("HallCeiling", -15, 15, -13, 13),
        // the kids' room
        {"KidsFloor", kidsFloor, false},
        {"KidsWalls", kidsWalls, false},
        {"KidsBed", kidsBed},
        {"TableLamp", tableLamp},
        {"TableLampShade", tableLampShade},
        {"MusicBox", musicBox},
        {"ToyBox", toyBox},
        {"Wardrobe", wardrobe},
        {"TrainTrack", trainTrack},
        {"ToyTrain", toyTrain},
        {"LetterBlockA", [](ObjMesh& m) { letterBlock(m, "block_a"); }},
        {"LetterBlockB", [](ObjMesh& m) { letterBlock(m, "block_b"); }},
        {"LetterBlockC", [](ObjMesh& m) { letterBlock(m, "block_c"); }},
        {"Ball", ball},
        {"BallHull", ballHull},
        {"ToyDrum", toyDrum},
        {"Crayon", crayon},
        {"ToyBoat", toyBoat},
        {"Doll", doll},
        {"Bubble", bubble},
        {"Marble", marble},
        {"PlayMat", playMat},
        {"TrainButton", trainButton},
        {"StarSticker", starSticker},
        {"BubbleMachine", bubbleMachine},
        // the dining room
        {"DiningFloor", diningFloor, false},
        {"DiningWalls", diningWalls, false},
        {"SwingDoor", swingDoor},
        {"DiningTable", diningTable},
        {"Sideboard", sideboard},
        {"ServingTrolley", servingTrolley},
        {"TrolleyRailBack", trolleyRailBack},
        {"TrolleyRailEnd", trolleyRailEnd},
        {"WineGlass", wineGlass},
        {"DinnerCandle", dinnerCandle},
        {"Newspaper", newspaper},
        {"MagazineRack", magazineRack},
        {"PictureFrame", pictureFrame},
        {"Placemat", placemat},
        {"Coaster", coaster},
        // the front hall
        {"HallFloor", hallFloor, false},
        {"HallWalls", hallWalls, false},
        {"Staircase", staircase},
        {"CoatCupboard", coatCupboard},
        {"CupboardDoor", cupboardDoor},
        {"HallTable", hallTable},
        {"HallBench", hallBench},
        {"TallVase", tallVase},
        {"Bouquet", bouquet},
        {"Slipper", slipper},
        {"Doormat", doormat},
        {"UmbrellaStand", umbrellaStand},
        {"CoatStand", coatStand},
        {"HeadlightGlow", headlightGlow},
    };
    return models;
}

}
