#include "HouseModels.h"

#include <cmath>

namespace tool {

namespace {

using Profile = std::vector<std::pair<float, float>>;

// A table top on four legs; the top's upper face at `height`.
void table(ObjMesh& m, float width, float depth, float height, float top, float leg, const std::string& material)
{
    m.group("top", material);
    m.box({-width / 2, height - top, -depth / 2}, {width / 2, height, depth / 2});
    const float ix = width / 2 - leg, iz = depth / 2 - leg;
    int n = 0;
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
            m.group("leg" + std::to_string(++n), material);
            m.box({sx * ix - leg / 2, 0.f, sz * iz - leg / 2}, {sx * ix + leg / 2, height - top, sz * iz + leg / 2});
        }
}

// A bowl turned from its outside and inside walls: a floor, a rim and a hollow.
Profile bowlProfile(float radius, float height, float wall)
{
    return {{0.f, 0.f},
            {radius * 0.55f, 0.f},
            {radius * 0.92f, height * 0.45f},
            {radius, height},
            {radius - wall, height},
            {radius * 0.92f - wall, height * 0.5f},
            {radius * 0.55f - wall, wall},
            {0.f, wall}};
}

// ---------------------------------------------------------------- the kitchen

void kitchenWalls(ObjMesh& m)
{
    // In level coordinates: the kitchen x -15..15, z -12..12, the pantry to the
    // east x 16..25, z -1..12, walls a unit thick and 10 high; the pantry door
    // (4 wide) stands in the middle of its doorway, z 3.5..8.5.
    auto wall = [&](const char* name, Vec3 lo, Vec3 hi) {
        m.group(name, "wall_kitchen");
        m.box(lo, hi, 4.f);
    };
    wall("west", {-16, 0, -13}, {-15, 10, 13});
    wall("south", {-16, 0, -13}, {16, 10, -12});
    wall("north", {-16, 0, 12}, {26, 10, 13});
    // The pantry's doorway: half a unit of room beside its door on either side
    // (the door's hinge stands in one) and above it.
    wall("east_south", {15, 0, -13}, {16, 10, 3.5f});
    wall("east_north", {15, 0, 8.5f}, {16, 10, 12});
    wall("east_lintel", {15, 7.5f, 3.5f}, {16, 10, 8.5f});
    wall("pantry_south", {16, 0, -2}, {26, 10, -1});
    wall("pantry_east", {25, 0, -2}, {26, 10, 12});
    m.group("backsplash", "wall_tiles");
    m.box({-15, 3.6f, 11.9f}, {15, 6.4f, 12}, 2.f);
    m.group("window", "window_night");
    m.pictureBox({-10.5f, 4.6f, 11.8f}, {-5.5f, 8.2f, 11.9f});
    // The door Tidelin came in by, and the one to the living room.
    m.group("door_in", "door_wood");
    m.pictureBox({-12, 0, -12}, {-8, 7, -11.9f});
    m.group("door_out", "door_wood");
    m.pictureBox({8, 0, -12}, {12, 7, -11.9f});
}

void kitchenFloor(ObjMesh& m)
{
    m.group("floor", "floor_tiles");
    m.box({-16, -1, -13}, {26, 0, 13}, 4.f);
}

// A run of base cabinets with a worktop; a sink when `sinkAt` is inside it.
void counter(ObjMesh& m, float width, float sinkAt)
{
    const float h = 3.6f, d = 3.f;
    m.group("cabinets", "cabinet");
    m.box({-width / 2, 0.f, -d / 2 + 0.1f}, {width / 2, h - 0.2f, d / 2}, 2.5f);
    m.group("worktop", "countertop");
    m.box({-width / 2, h - 0.2f, -d / 2}, {width / 2, h, d / 2}, 3.f);
    if (sinkAt > -width / 2 && sinkAt < width / 2) {
        // Flush with the worktop: a box object takes its size from the mesh's bounds.
        m.group("sink", "steel");
        m.box({sinkAt - 2.f, h - 0.1f, -1.f}, {sinkAt + 2.f, h + 0.001f, 1.f}, 2.f);
    }
}

void stove(ObjMesh& m)
{
    m.group("body", "enamel");
    m.box({-2, 0, -1.4f}, {2, 3.4f, 1.5f}, 4.f);
    m.group("oven_door", "plastic_dark");
    m.box({-1.6f, 0.6f, -1.5f}, {1.6f, 2.8f, -1.4f}, 4.f);
    m.group("hob", "stove_top");
    m.pictureBox({-2, 3.4f, -1.5f}, {2, 3.6f, 1.5f});
}

void fridge(ObjMesh& m)
{
    m.group("body", "enamel");
    m.box({-1.75f, 0, -2}, {1.75f, 8, 2}, 4.f);
    m.group("handle", "steel");
    m.box({1.75f, 3.5f, 1.2f}, {1.95f, 6.5f, 1.4f}, 1.f);
}

void upperCabinets(ObjMesh& m)
{
    m.group("cabinets", "cabinet");
    m.box({-5, 0, -0.8f}, {5, 3, 0.8f}, 2.5f);
}

void kitchenTable(ObjMesh& m) { table(m, 8.f, 5.f, 3.6f, 0.4f, 0.4f, "wood_light"); }

void chair(ObjMesh& m)
{
    const float seat = 2.2f, leg = 0.25f;
    m.group("seat", "wood_dark");
    m.box({-1, seat - 0.3f, -1}, {1, seat, 1});
    int n = 0;
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
            m.group("leg" + std::to_string(++n), "wood_dark");
            m.box({sx * 0.85f - leg / 2, 0, sz * 0.85f - leg / 2}, {sx * 0.85f + leg / 2, seat - 0.3f, sz * 0.85f + leg / 2});
        }
    m.group("back", "wood_dark");
    m.box({-1, seat, 0.75f}, {1, seat + 2.4f, 1});
}

void pantryShelves(ObjMesh& m)
{
    // Against a wall on the +x side; 1.6 deep, 11 long, boards at 1.2, 3.2 and 5.2.
    const float d = 1.6f, len = 11.f, h = 7.f;
    int n = 0;
    for (float z : {-len / 2, 0.f, len / 2}) {
        m.group("upright" + std::to_string(++n), "wood_light");
        m.box({-d / 2, 0, z - 0.15f}, {d / 2, h, z + 0.15f});
    }
    n = 0;
    for (float y : {1.2f, 3.2f, 5.2f}) {
        m.group("board" + std::to_string(++n), "wood_light");
        m.box({-d / 2, y - 0.2f, -len / 2}, {d / 2, y, len / 2});
    }
}

void door(ObjMesh& m)
{
    m.group("door", "door_wood");
    m.pictureBox({-2, 0, -0.15f}, {2, 7, 0.15f});
}

void bananas(ObjMesh& m)
{
    // Three bananas lying side by side, one hull for the hand.
    m.group("bunch", "banana");
    const Profile spindle = {{0.f, 0.f}, {0.07f, 0.05f}, {0.17f, 0.35f}, {0.2f, 0.8f}, {0.17f, 1.25f},
                             {0.07f, 1.55f}, {0.f, 1.6f}};
    for (int i = 0; i < 3; ++i) {
        m.place({-0.8f, 0.2f + 0.05f * float(i), -0.38f + 0.38f * float(i)}, 0.f, 0.f, -90.f + 6.f * float(i - 1));
        m.lathe({0, 0, 0}, spindle, 10, 1.f);
    }
    m.resetPlacement();
}

void fruitBowl(ObjMesh& m)
{
    // A shallow dish: the bananas lie above its rim, so a hand coming over the
    // table sees them instead of the rim.
    m.group("bowl", "ceramic_blue");
    m.lathe({0, 0, 0}, bowlProfile(1.3f, 0.22f, 0.06f), 24, 1.f);
}

void petBowl(ObjMesh& m)
{
    m.group("bowl", "steel");
    m.lathe({0, 0, 0}, bowlProfile(0.6f, 0.3f, 0.05f), 16, 1.f);
}

void mixingBowl(ObjMesh& m)
{
    m.group("bowl", "ceramic_white");
    m.lathe({0, 0, 0}, bowlProfile(1.4f, 1.1f, 0.12f), 24, 1.f);
}

void apple(ObjMesh& m)
{
    m.group("apple", "apple");
    m.lathe({0, 0, 0}, {{0, 0}, {0.2f, 0.03f}, {0.3f, 0.2f}, {0.28f, 0.45f}, {0.15f, 0.56f}, {0, 0.52f}}, 12, 1.f);
}

void plate(ObjMesh& m)
{
    // Four quarters: it breaks into them.
    const Profile p = {{0, 0}, {0.6f, 0}, {0.9f, 0.1f}, {0.9f, 0.14f}, {0.6f, 0.06f}, {0, 0.06f}};
    for (int q = 0; q < 4; ++q) {
        m.group("quarter" + std::to_string(q + 1), "ceramic_blue");
        m.latheSector({0, 0, 0}, p, 6, 90.f * float(q), 90.f * float(q + 1), 1.f);
    }
}

void teapot(ObjMesh& m)
{
    m.group("body", "ceramic_white");
    m.lathe({0, 0, 0}, {{0, 0}, {0.5f, 0}, {0.75f, 0.4f}, {0.7f, 0.8f}, {0.4f, 1.0f}, {0, 1.0f}}, 16, 1.f);
    m.group("lid", "ceramic_white");
    m.lathe({0, 1.0f, 0}, {{0, 0}, {0.38f, 0}, {0.2f, 0.2f}, {0.08f, 0.3f}, {0, 0.32f}}, 12, 1.f);
    m.group("spout", "ceramic_white");
    m.place({0.7f, 0.45f, 0}, 0.f, 0.f, -50.f);
    m.lathe({0, 0, 0}, {{0, 0}, {0.14f, 0}, {0.08f, 0.6f}, {0, 0.6f}}, 8, 1.f);
    m.resetPlacement();
}

void creamCarton(ObjMesh& m)
{
    m.group("carton", "carton_cream");
    m.pictureBox({-0.4f, 0, -0.4f}, {0.4f, 1.4f, 0.4f});
}

// Tall and narrow: a "Cylinder" body is a capsule inside two crossed boxes, and
// stands on its flat ends only while its radius is at most 0.3 of its height.
void sugarJar(ObjMesh& m)
{
    m.group("jar", "sugar_jar");
    m.cylinder({0, 0, 0}, 0.4f, 1.2f, 16, 2.5f);
    m.group("lid", "brass");
    m.cylinder({0, 1.2f, 0}, 0.36f, 0.2f, 16, 1.f);
}

void kettle(ObjMesh& m)
{
    m.group("body", "kettle_enamel");
    m.lathe({0, 0, 0}, {{0, 0}, {0.75f, 0}, {0.8f, 0.5f}, {0.6f, 1.05f}, {0.2f, 1.2f}, {0, 1.2f}}, 16, 1.f);
    m.group("spout", "kettle_enamel");
    m.place({0.7f, 0.5f, 0}, 0.f, 0.f, -55.f);
    m.lathe({0, 0, 0}, {{0, 0}, {0.15f, 0}, {0.08f, 0.7f}, {0, 0.7f}}, 8, 1.f);
    m.resetPlacement();
    m.group("handle", "plastic_dark");
    m.box({-0.5f, 1.2f, -0.1f}, {0.5f, 1.55f, 0.1f}, 1.f);
}

void radio(ObjMesh& m)
{
    m.group("case", "radio");
    m.pictureBox({-0.9f, 0, -0.45f}, {0.9f, 1.2f, 0.45f});
    m.group("handle", "plastic_dark");
    m.box({-0.6f, 1.2f, -0.08f}, {0.6f, 1.4f, 0.08f}, 1.f);
}

void rollingPin(ObjMesh& m)
{
    // Upright; a level lays it down by turning it.
    m.group("pin", "wood_light");
    m.lathe({0, 0, 0}, {{0, 0}, {0.1f, 0}, {0.1f, 0.3f}, {0.22f, 0.35f}, {0.22f, 1.85f}, {0.1f, 1.9f}, {0.1f, 2.2f}, {0, 2.2f}},
            12, 1.f);
}

void tin(ObjMesh& m)
{
    m.group("tin", "steel");
    m.cylinder({0, 0, 0}, 0.45f, 0.9f, 14, 1.f);
}

void jar(ObjMesh& m)
{
    m.group("jar", "ceramic_blue");
    m.cylinder({0, 0, 0}, 0.4f, 0.9f, 14, 1.f);
}

void flourSack(ObjMesh& m)
{
    m.group("sack", "linen");
    m.lathe({0, 0, 0}, {{0, 0}, {0.7f, 0}, {0.8f, 0.6f}, {0.65f, 1.4f}, {0.3f, 1.7f}, {0, 1.7f}}, 10, 1.f);
}


// ---------------------------------------------------------------- the living room

void livingWalls(ObjMesh& m)
{
    // In level coordinates: the room x -18..18, z -14..14, walls a unit thick and 10 high.
    auto wall = [&](const char* name, Vec3 lo, Vec3 hi) {
        m.group(name, "wall_living");
        m.box(lo, hi, 4.f);
    };
    wall("west", {-19, 0, -15}, {-18, 10, 15});
    wall("east", {18, 0, -15}, {19, 10, 15});
    wall("south", {-19, 0, -15}, {19, 10, -14});
    wall("north", {-19, 0, 14}, {19, 10, 15});
    m.group("window", "window_night");
    m.pictureBox({2, 3.8f, 13.8f}, {10, 8.6f, 13.9f});
    m.group("curtain_left", "fabric_sofa");
    m.box({0.6f, 3.2f, 13.3f}, {2.2f, 9.4f, 13.8f}, 2.f);
    m.group("curtain_right", "fabric_sofa");
    m.box({9.8f, 3.2f, 13.3f}, {11.4f, 9.4f, 13.8f}, 2.f);
    m.group("painting", "painting_sea");
    m.pictureBox({-17.9f, 5.2f, 7}, {-17.8f, 8.2f, 11});
    // The door from the kitchen, and the one to the stairs.
    m.group("door_in", "door_wood");
    m.pictureBox({17.9f, 0, -10}, {18, 7, -6});
    m.group("door_out", "door_wood");
    m.pictureBox({-14, 0, 13.9f}, {-10, 7, 14});
}

void livingFloor(ObjMesh& m)
{
    m.group("floor", "floor_oak");
    m.box({-19, -1, -15}, {19, 0, 15}, 8.f);
}

void rug(ObjMesh& m)
{
    m.group("rug", "rug");
    m.pictureBox({-4, 0, -3}, {4, 0.06f, 3});
}

void fireplace(ObjMesh& m)
{
    // Against a wall on the -x side: 1.6 deep, 8 wide, the mantel shelf at 5.
    m.group("hearth", "countertop");
    m.box({-0.8f, 0, -4}, {1.6f, 0.3f, 4}, 2.f);
    m.group("pillar_south", "skirting");
    m.box({-0.8f, 0, -4}, {0.8f, 4.6f, -2.6f}, 2.f);
    m.group("pillar_north", "skirting");
    m.box({-0.8f, 0, 2.6f}, {0.8f, 4.6f, 4}, 2.f);
    m.group("lintel", "skirting");
    m.box({-0.8f, 3.4f, -2.6f}, {0.8f, 4.6f, 2.6f}, 2.f);
    m.group("mantel", "wood_dark");
    m.box({-0.8f, 4.6f, -4.3f}, {1.1f, 5.f, 4.3f}, 2.f);
    m.group("back", "plastic_dark");
    m.box({-0.8f, 0.3f, -2.6f}, {-0.5f, 3.4f, 2.6f}, 2.f);
}

void sofa(ObjMesh& m)
{
    // Facing -z: the back on the +z side.
    m.group("base", "fabric_sofa");
    m.box({-4.5f, 0, -1.6f}, {4.5f, 2.f, 1.6f}, 2.f);
    m.group("back", "fabric_sofa");
    m.box({-4.5f, 2.f, 0.8f}, {4.5f, 4.6f, 1.6f}, 2.f);
    m.group("arm_left", "fabric_sofa");
    m.box({-4.5f, 2.f, -1.6f}, {-3.7f, 3.2f, 0.8f}, 2.f);
    m.group("arm_right", "fabric_sofa");
    m.box({3.7f, 2.f, -1.6f}, {4.5f, 3.2f, 0.8f}, 2.f);
}

void armchair(ObjMesh& m)
{
    m.group("base", "fabric_sofa");
    m.box({-1.8f, 0, -1.6f}, {1.8f, 2.f, 1.6f}, 2.f);
    m.group("back", "fabric_sofa");
    m.box({-1.8f, 2.f, 0.8f}, {1.8f, 4.6f, 1.6f}, 2.f);
    // The arms stand wider apart than the folded jacket laid between them:
    // exactly as wide, it was wedged there and would not lift.
    m.group("arm_left", "fabric_sofa");
    m.box({-1.8f, 2.f, -1.6f}, {-1.3f, 3.2f, 0.8f}, 2.f);
    m.group("arm_right", "fabric_sofa");
    m.box({1.3f, 2.f, -1.6f}, {1.8f, 3.2f, 0.8f}, 2.f);
}

void tvCabinet(ObjMesh& m)
{
    m.group("cabinet", "wood_dark");
    m.box({-3, 0, -1}, {3, 2.4f, 1}, 2.f);
}

void television(ObjMesh& m)
{
    // The screen faces -z; a video plays on a box in front of it.
    m.group("case", "plastic_dark");
    m.box({-2.2f, 0, -0.3f}, {2.2f, 3.f, 0.3f}, 2.f);
    m.group("stand", "plastic_dark");
    m.box({-0.8f, -0.01f, -0.5f}, {0.8f, 0.2f, 0.5f}, 2.f);
}

void ironingBoard(ObjMesh& m)
{
    // Nearly twice as deep as the folded jacket, with a lip all round higher
    // than the jacket's or the brush's middle: let go swinging a little, they
    // slide against it and stay on the top instead of tipping over it.
    const float w = 2.6f, d = 1.5f, top = 3.4f, lip = 0.35f, t = 0.1f;
    m.group("board", "linen");
    m.box({-w, top - 0.2f, -d}, {w, top, d}, 2.f);
    m.group("lip_north", "steel");
    m.box({-w, top, d - t}, {w, top + lip, d}, 1.f);
    m.group("lip_south", "steel");
    m.box({-w, top, -d}, {w, top + lip, -d + t}, 1.f);
    m.group("lip_east", "steel");
    m.box({w - t, top, -d + t}, {w, top + lip, d - t}, 1.f);
    m.group("lip_west", "steel");
    m.box({-w, top, -d + t}, {-w + t, top + lip, d - t}, 1.f);
    m.group("leg_a", "steel");
    m.box({-1.6f, 0, -1.2f}, {-1.4f, top - 0.2f, 1.2f}, 1.f);
    m.group("leg_b", "steel");
    m.box({1.4f, 0, -1.2f}, {1.6f, top - 0.2f, 1.2f}, 1.f);
}

void valetStand(ObjMesh& m)
{
    // A coat stand with square shoulders deeper than the folded jacket: a
    // jacket laid on them stays (on shoulders only as deep it fell off the back).
    m.group("base", "wood_dark");
    m.box({-1, 0, -0.8f}, {1, 0.3f, 0.8f}, 1.f);
    m.group("pole", "wood_dark");
    m.box({-0.15f, 0.3f, -0.15f}, {0.15f, 4.4f, 0.15f}, 1.f);
    m.group("shoulders", "wood_dark");
    m.box({-1.3f, 4.4f, -1.f}, {1.3f, 4.7f, 1.f}, 1.f);
}

void floorLamp(ObjMesh& m)
{
    // A heavy foot, high enough to catch a passing foot.
    m.group("base", "brass");
    m.lathe({0, 0, 0}, {{0, 0}, {0.75f, 0}, {0.75f, 0.3f}, {0.4f, 0.7f}, {0, 0.7f}}, 14, 1.f);
    m.group("pole", "brass");
    m.cylinder({0, 0.7f, 0}, 0.1f, 4.5f, 8, 1.f);
    m.group("shade", "lampshade");
    m.lathe({0, 5.f, 0}, {{0, 0}, {1.1f, 0}, {0.6f, 1.2f}, {0, 1.2f}}, 14, 2.f);
}

void sideTable(ObjMesh& m) { table(m, 2.f, 2.f, 2.6f, 0.2f, 0.2f, "wood_dark"); }

void coffeeTable(ObjMesh& m) { table(m, 5.f, 3.f, 2.2f, 0.25f, 0.25f, "wood_dark"); }

void vase(ObjMesh& m)
{
    const Profile p = {{0, 0}, {0.35f, 0}, {0.5f, 0.5f}, {0.3f, 1.3f}, {0.38f, 1.6f}, {0, 1.6f}};
    for (int q = 0; q < 4; ++q) {
        m.group("shard" + std::to_string(q + 1), "ceramic_blue");
        m.latheSector({0, 0, 0}, p, 4, 90.f * float(q), 90.f * float(q + 1), 1.f);
    }
}

void suitJacket(ObjMesh& m)
{
    // Folded: the body, the collar and a sleeve across it.
    m.group("jacket", "suit");
    m.box({-1.1f, 0, -0.8f}, {1.1f, 0.3f, 0.8f}, 1.f);
    m.box({-0.9f, 0.3f, 0.3f}, {0.9f, 0.45f, 0.75f}, 1.f);
    m.box({-1.0f, 0.3f, -0.7f}, {0.6f, 0.45f, -0.3f}, 1.f);
}

void clothesBrush(ObjMesh& m)
{
    m.group("brush", "brush");
    m.box({-0.55f, 0.15f, -0.2f}, {0.55f, 0.45f, 0.2f}, 1.f);
    m.box({-0.45f, 0, -0.15f}, {0.45f, 0.15f, 0.15f}, 1.f);
}

void cushion(ObjMesh& m)
{
    m.group("cushion", "cushion");
    m.box({-0.7f, 0, -0.7f}, {0.7f, 0.5f, 0.7f}, 1.f);
}

void photoFrame(ObjMesh& m)
{
    m.group("frame", "photo");
    m.pictureBox({-0.45f, 0, -0.08f}, {0.45f, 1.1f, 0.08f});
}

void candlestick(ObjMesh& m)
{
    m.group("stick", "brass");
    m.lathe({0, 0, 0}, {{0, 0}, {0.28f, 0}, {0.28f, 0.08f}, {0.1f, 0.2f}, {0.09f, 0.9f}, {0.16f, 1.0f}, {0, 1.0f}},
            10, 1.f);
}

void tallClock(ObjMesh& m)
{
    m.group("case", "wood_dark");
    m.box({-0.9f, 0, -0.6f}, {0.9f, 7.f, 0.6f}, 2.f);
    m.group("face", "ceramic_white");
    m.cylinder({0, 5.6f, 0}, 0.6f, 0.1f, 16, 1.f);
}

void bookcase(ObjMesh& m)
{
    // Against a wall on the +x side, open towards -x: 1.6 deep, 8 long, 8 high,
    // shelves at 1.5, 3.5 and 5.5 (tops), rows of books on the lower two.
    const float d = 1.6f, len = 8.f, h = 8.f;
    m.group("back", "wood_dark");
    m.box({d / 2 - 0.2f, 0, -len / 2}, {d / 2, h, len / 2}, 2.f);
    m.group("side_south", "wood_dark");
    m.box({-d / 2, 0, -len / 2}, {d / 2, h, -len / 2 + 0.25f}, 2.f);
    m.group("side_north", "wood_dark");
    m.box({-d / 2, 0, len / 2 - 0.25f}, {d / 2, h, len / 2}, 2.f);
    int n = 0;
    for (float y : {0.3f, 1.5f, 3.5f, 5.5f, h}) {
        m.group("shelf" + std::to_string(++n), "wood_dark");
        m.box({-d / 2, y - 0.25f, -len / 2}, {d / 2, y, len / 2}, 2.f);
    }
    m.group("books_low", "books");
    m.box({-0.1f, 0.3f, -len / 2 + 0.3f}, {d / 2 - 0.2f, 1.25f, len / 2 - 0.3f}, 2.f);
    m.group("books_top", "books");
    m.box({-0.1f, 5.5f, -len / 2 + 0.3f}, {d / 2 - 0.2f, 7.2f, len / 2 - 0.3f}, 2.f);
}

// The dog's squeaky bone: flat, so it lies where a foot comes down.
void squeakyToy(ObjMesh& m)
{
    m.group("bone", "toy_wood");
    m.box({-0.5f, 0, -0.12f}, {0.5f, 0.22f, 0.12f}, 1.f);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.16f, 0.16f}) {
            m.place({x, 0, z});
            m.cylinder({0, 0, 0}, 0.14f, 0.22f, 8, 1.f);
        }
    m.resetPlacement();
}

void book(ObjMesh& m)
{
    m.group("book", "books");
    m.box({-0.25f, 0, -0.6f}, {0.25f, 1.4f, 0.6f}, 2.f);
}

// ---- the guest bedroom

void bedroomWalls(ObjMesh& m)
{
    // In level coordinates: the room x -20..20, z -20..20, walls a unit thick
    // and 10 high, closed at the corners. The way out is the door drawn on the
    // north wall: the level lets the player through it once the room is done.
    auto wall = [&](const char* name, Vec3 lo, Vec3 hi) {
        m.group(name, "wall_bedroom");
        m.box(lo, hi, 4.f);
    };
    wall("west", {-21, 0, -21}, {-20, 10, 21});
    wall("east", {20, 0, -21}, {21, 10, 21});
    wall("south", {-20, 0, -21}, {20, 10, -20});
    wall("north", {-20, 0, 20}, {20, 10, 21});
    m.group("door_out", "door_wood");
    m.pictureBox({-2, 0, 19.9f}, {2, 7, 20});
    // The storm outside, and the neighbours' windows across the lane.
    m.group("window", "window_night");
    m.pictureBox({-20, 4, -10}, {-19.9f, 8, -4});
}

void bedroomFloor(ObjMesh& m)
{
    m.group("floor", "floor_oak");
    m.box({-21, -1, -21}, {21, 0, 21}, 4.f);
}

void guestBed(ObjMesh& m)
{
    // A double bed, 8 wide and 11 long, the head at +z; the mattress top at 2.6.
    int n = 0;
    for (float x : {-3.9f, 3.6f})
        for (float z : {-5.4f, 5.1f}) {
            m.group("leg" + std::to_string(++n), "wood_dark");
            m.box({x, 0, z}, {x + 0.3f, 1.2f, z + 0.3f});
        }
    m.group("frame", "wood_dark");
    m.box({-4, 1.0f, -5.5f}, {4, 1.6f, 5.0f});
    m.group("quilt", "bedding");
    m.box({-3.9f, 1.6f, -5.4f}, {3.9f, 2.6f, 2.6f}, 3.f);
    m.group("sheet", "linen");
    m.box({-3.9f, 1.6f, 2.6f}, {3.9f, 2.6f, 4.9f});
    m.group("pillow_left", "linen");
    m.box({-3.5f, 2.6f, 3.0f}, {-0.3f, 3.2f, 4.7f});
    m.group("pillow_right", "linen");
    m.box({0.3f, 2.6f, 3.0f}, {3.5f, 3.2f, 4.7f});
    m.group("headboard", "wood_dark");
    m.box({-4, 0, 5.0f}, {4, 5.5f, 5.5f});
}

// A chest of drawers: 6 wide, 4 deep and 4 high, solid to the floor.
void dresser(ObjMesh& m)
{
    m.group("body", "cabinet");
    m.box({-3, 0, -2}, {3, 3.8f, 2}, 2.f);
    m.group("top", "wood_dark");
    m.box({-3, 3.8f, -2}, {3, 4.f, 2}, 2.f);
    m.group("knobs", "brass");
    for (float y : {1.f, 2.6f})
        for (float x : {-1.5f, 1.5f})
            m.box({x - 0.15f, y - 0.15f, -2.1f}, {x + 0.15f, y + 0.15f, -2.f}, 1.f);
}

void nightstand(ObjMesh& m)
{
    m.group("body", "wood_dark");
    m.box({-1.2f, 0, -1.2f}, {1.2f, 2.8f, 1.2f}, 2.f);
    m.group("knob", "brass");
    m.box({-0.15f, 1.9f, -1.3f}, {0.15f, 2.2f, -1.2f}, 1.f);
}

// Foot, stem and shade in one: it tips over as one.
void bedsideLamp(ObjMesh& m)
{
    m.group("foot", "brass");
    m.cylinder({0, 0, 0}, 0.45f, 0.2f, 14, 1.f);
    m.group("stem", "brass");
    m.cylinder({0, 0.2f, 0}, 0.1f, 1.3f, 8, 1.f);
    m.group("shade", "lampshade");
    m.lathe({0, 1.3f, 0}, {{0, 0}, {0.75f, 0}, {0.45f, 0.9f}, {0, 0.9f}}, 14, 2.f);
}

void alarmClock(ObjMesh& m)
{
    m.group("case", "steel");
    m.box({-0.4f, 0, -0.2f}, {0.4f, 0.7f, 0.2f}, 1.f);
    m.group("face", "ceramic_white");
    m.box({-0.3f, 0.1f, -0.22f}, {0.3f, 0.6f, -0.2f}, 1.f);
}

// A glass of water: it breaks into four when it falls.
void tumbler(ObjMesh& m)
{
    const Profile p = {{0, 0}, {0.28f, 0}, {0.32f, 0.8f}, {0, 0.8f}};
    for (int q = 0; q < 4; ++q) {
        m.group("shard" + std::to_string(q + 1), "glass");
        m.latheSector({0, 0, 0}, p, 4, 90.f * float(q), 90.f * float(q + 1), 1.f);
    }
}

// The guest's luggage in the corner: a suitcase lying flat, a round hatbox on it.
// Nothing like the lesson's crates, so the stack to build stays the one stack.
void suitcase(ObjMesh& m)
{
    m.group("case", "leather");
    m.box({-1.7f, 0, -1.1f}, {1.7f, 1.f, 1.1f}, 2.f);
    m.group("straps", "wood_dark");
    for (float x : {-0.9f, 0.9f})
        m.box({x - 0.15f, -0.02f, -1.12f}, {x + 0.15f, 1.02f, 1.12f}, 1.f);
    m.group("handle", "brass");
    m.box({-0.5f, 0.35f, -1.3f}, {0.5f, 0.6f, -1.1f}, 1.f);
}

void hatbox(ObjMesh& m)
{
    m.group("box", "lampshade");
    m.cylinder({0, 0, 0}, 0.8f, 0.85f, 18, 1.f);
    m.group("lid", "fabric_sofa");
    m.cylinder({0, 0.75f, 0}, 0.86f, 0.25f, 18, 1.f);
}

}

const std::vector<HouseModel>& houseModels()
{
    static const std::vector<HouseModel> models = [] {
        std::vector<HouseModel> all = {
        // the kitchen
        {"KitchenWalls", kitchenWalls, false},
        {"KitchenFloor", kitchenFloor},
        {"KitchenCounter", [](ObjMesh& m) { counter(m, 22.f, -4.f); }},
        {"KitchenCounterShort", [](ObjMesh& m) { counter(m, 4.f, 99.f); }},
        {"Stove", stove},
        {"Fridge", fridge},
        {"UpperCabinets", upperCabinets},
        {"KitchenTable", kitchenTable},
        {"Chair", chair},
        {"PantryShelves", pantryShelves},
        {"Door", door},
        {"Bananas", bananas},
        {"FruitBowl", fruitBowl},
        {"MixingBowl", mixingBowl},
        {"PetBowl", petBowl},
        {"Apple", apple},
        {"Plate", plate},
        {"Teapot", teapot},
        {"CreamCarton", creamCarton},
        {"SugarJar", sugarJar},
        {"Kettle", kettle},
        {"Radio", radio},
        {"RollingPin", rollingPin},
        {"Tin", tin},
        {"Jar", jar},
        {"FlourSack", flourSack},
        // the living room
        {"LivingWalls", livingWalls, false},
        {"LivingFloor", livingFloor},
        {"Rug", rug},
        {"Fireplace", fireplace},
        {"Sofa", sofa},
        {"Armchair", armchair},
        {"TVCabinet", tvCabinet},
        {"Television", television},
        {"IroningBoard", ironingBoard},
        {"ValetStand", valetStand},
        {"FloorLamp", floorLamp},
        {"SideTable", sideTable},
        {"CoffeeTable", coffeeTable},
        {"Vase", vase},
        {"SuitJacket", suitJacket},
        {"ClothesBrush", clothesBrush},
        {"Cushion", cushion},
        {"PhotoFrame", photoFrame},
        {"Candlestick", candlestick},
        {"TallClock", tallClock},
        {"Bookcase", bookcase},
        {"Book", book},
        {"SqueakyToy", squeakyToy},
        // the guest bedroom
        {"BedroomWalls", bedroomWalls, false},
        {"BedroomFloor", bedroomFloor},
        {"GuestBed", guestBed},
        {"Dresser", dresser},
        {"Nightstand", nightstand},
        {"BedsideLamp", bedsideLamp},
        {"AlarmClock", alarmClock},
        {"Tumbler", tumbler},
        {"Suitcase", suitcase},
        {"Hatbox", hatbox},
        };
        const std::vector<HouseModel>& more = secondHalfModels();
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }();
    return models;
}

ObjMesh buildHouseModel(const std::string& name)
{
    ObjMesh m;
    for (const HouseModel& model : houseModels())
        if (model.name == name) {
            model.build(m);
            if (model.centred)
                m.recentre();
        }
    return m;
}

Vec3 houseModelSize(const std::string& name)
{
    ObjMesh m = buildHouseModel(name);
    return m.empty() ? Vec3() : m.boundsMax() - m.boundsMin();
}

std::string houseModelFile(const std::string& name) { return "Content/Models/House/" + name + ".obj"; }

}
