// The living room: the owner's anniversary suit, brushed and hung ("Suit").
//
// Tidelin comes in from the kitchen by the east door. The suit jacket lies
// crumpled on the armchair by the fire; the clothes brush is on the bookcase
// (a sub-level of its own). Jacket and brush go together on the ironing board,
// then the jacket onto the valet stand by the door to the stairs. The
// television plays a cartoon; the curtains are open and the neighbours look in.
#include "Levels.h"

namespace lvl {

namespace {

enum Objects { Jacket = 11, Brush = 12 };
enum Triggers {
    SuitFound = 100,
    BrushFound,
    SuitBrushed,
    SuitHung,
    SuitReady,
    Quietly,
    DoneCard,
    ExitDoor,
    WelcomeCard = 110,
    BrushCard,
    HangCard,
    WindowWatch,
    WindowCard,
    RattlingVase,
    BrushGold,
    JacketNormal,
    BrushNormal,
    BrushedCheckpoint = 120,
    FireMusic,
    RoomMusic,
    JacketHeld,
    JacketOnFloor,
    BrushHeld,
    BrushOnFloor,
    JacketKept,
    BrushKept,
    JacketSettles,
    JacketSettlesOnTheBoard,
    BrushSettlesOnTheBoard,
    SuitFoundKept,
    BrushFoundKept,
};
enum Emitters { Embers = 201 };

const float SeatTop = 2.f;
const float MantelTop = 5.f;
const float BoardTop = 3.4f;
const Vec3 Bookcase{17.2f, 0, 8};
const float ShelfMiddle = 3.5f;
// The shelf at the height the hand goes at: on the middle shelf the hand had to
// be lifted into a gap a unit and a half high, and the pull drew it under the
// shelf's front edge.
const float ShelfLow = 1.5f;

}

Scene bookcaseCorner()
{
    Scene s;
    s.file = "Content/Levels/Sub/L2Bookcase.irr";
    s.subLevel = true;
    s.comment = "The living room's bookcase: books, and the clothes brush on the low shelf.";
    s.add(physicsObject(at("Bookcase", -1, onTop("Bookcase", 0, 0, 0)),
                        staticBody("Bookcase", Bound::Convex, SoundMaterial::Wood)));
    const Physics brush = backFromTheFloor(goalBody("ClothesBrush", Bound::Box, SoundMaterial::Wood, 0.5f), BrushOnFloor);
    // Across the shelf's front edge, where the hand's pull meets it before the shelf.
    s.add(physicsObject(at("Clothes brush", Brush, onTop("ClothesBrush", -0.55f, ShelfLow, -1.5f), {0, 90, 0}), brush));
    Physics book = looseBody("Book", Bound::Box, SoundMaterial::Soft, 0.6f, 1.f);
    for (int i = 0; i < 3; ++i)
        s.add(physicsObject(at("Book " + std::to_string(i + 1), -1, onTop("Book", -0.1f, ShelfMiddle, 1.f + 0.55f * float(i))),
                            book));
    return s;
}

Scene livingRoom()
{
    Scene s;
    s.file = "Content/Levels/L2LivingRoom.irr";
    s.comment = "The living room: the owner's anniversary suit, found, brushed and hung.";
    s.ambient = 0.45f;

    LevelInfo info;
    info.spawn = {14, 1, -8};
    info.shadowLightPosition = {-80, 400, 60};
    info.objectives = {
        {"Find the suit", "The owner's anniversary suit is somewhere in the room: pick it up."},
        {"A clothes brush", "Find the clothes brush on the bookcase."},
        {"Brush the suit", "Lay the suit and the brush together on the ironing board."},
        {"Hang it up", "Lay the brushed suit on the valet stand by the door."},
        {"Quietly", "Have the suit ready before the neighbours grow suspicious."},
    };
    info.nextLevel = "Content/Levels/L3KidsMain.irr";
    info.videoFile = "Content/Videos/ToKidsRoom.ogg";
    info.videoClip = "to the kids' room";
    s.add(levelInfo("Living room start", info));

    // ---- the room
    s.add(physicsObject(at("Floor", -1, {0, -0.5f, 0}), floorBody("LivingFloor", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Walls", -1, {0, 0, 0}), staticBody("LivingWalls", Bound::Convex, SoundMaterial::Hard)));
    s.add(physicsObject(at("Rug", -1, onTop("Rug", 0, 0, -2)), staticBody("Rug", Bound::Box, SoundMaterial::Soft)));
    s.add(physicsObject(at("Fireplace", -1, onTop("Fireplace", -16.8f, 0, 0)),
                        staticBody("Fireplace", Bound::Convex, SoundMaterial::Hard)));
    s.add(physicsObject(at("Sofa", -1, onTop("Sofa", 0, 0, 5)), staticBody("Sofa", Bound::Convex, SoundMaterial::Soft)));
    s.add(physicsObject(at("Armchair", -1, onTop("Armchair", -11, 0, 6)),
                        staticBody("Armchair", Bound::Convex, SoundMaterial::Soft)));
    s.add(physicsObject(at("Coffee table", -1, onTop("CoffeeTable", 0, 0.06f, -3)),
                        staticBody("CoffeeTable", Bound::Convex, SoundMaterial::Wood)));
    s.add(physicsObject(at("Television cabinet", -1, onTop("TVCabinet", 0, 0, -13)),
                        staticBody("TVCabinet", Bound::Box, SoundMaterial::Wood)));
    const float cabinetTop = size("TVCabinet").y;
    s.add(physicsObject(at("Television", -1, onTop("Television", 0, cabinetTop, -13), {0, 180, 0}),
                        staticBody("Television", Bound::Box, SoundMaterial::Plastic)));
    Video cartoon;
    cartoon.file = "Content/Videos/Cartoon.ogg";
    cartoon.clip = "living room television";
    Place screen = at("Television screen", -1, {0, cabinetTop + 1.6f, -12.66f});
    screen.scale = {3.9f, 2.6f, 0.04f};
    s.add(video(screen, cartoon));
    Physics ironingBoard = staticBody("IroningBoard", Bound::Convex, SoundMaterial::Metal);
    ironingBoard.friction = 1.f;
    s.add(physicsObject(at("Ironing board", -1, onTop("IroningBoard", 11, 0, 1)), ironingBoard));
    s.add(physicsObject(at("Valet stand", -1, onTop("ValetStand", -7, 0, 12)),
                        staticBody("ValetStand", Bound::Convex, SoundMaterial::Wood)));
    s.add(physicsObject(at("Tall clock", -1, onTop("TallClock", -16.5f, 0, 13)),
                        staticBody("TallClock", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Side table", -1, onTop("SideTable", -11, 0, 9.8f)),
                        staticBody("SideTable", Bound::Convex, SoundMaterial::Wood)));
    s.add(subLevel(at("Bookcase corner", -1, Bookcase), "Content/Levels/Sub/L2Bookcase.irr"));

    // ---- the suit
    Physics jacket = backFromTheFloor(goalBody("SuitJacket", Bound::Box, SoundMaterial::Soft, 1.f), JacketOnFloor);
    jacket.gold = true;
    s.add(physicsObject(at("Suit jacket", Jacket, onTop("SuitJacket", -11, SeatTop, 5.6f)), jacket));

    Trigger grabbed;
    grabbed.condition = Condition::ObjectGrabbed;
    grabbed.onceMetAlwaysMet = true;
    Trigger suitFound = grabbed;
    suitFound.physicsObjectIds = std::to_string(Jacket);
    s.add(trigger(at("Suit found", SuitFound, {-11, 3, 6}), suitFound, challenge("Find the suit")));
    Trigger brushFound = grabbed;
    brushFound.physicsObjectIds = std::to_string(Brush);
    s.add(trigger(at("Brush found", BrushFound, Bookcase), brushFound, challenge("A clothes brush")));
    Trigger brushed;
    brushed.condition = Condition::ObjectInside;
    brushed.physicsObjectIds = std::to_string(Jacket) + ", " + std::to_string(Brush);
    brushed.onceMetAlwaysMet = true;
    const Vec3 board{11, BoardTop + 0.6f, 1};
    s.add(trigger(zone("Suit brushed", SuitBrushed, board, {5.4f, 1.4f, 3.f}), brushed, challenge("Brush the suit")));
    // Swung through the stand's zone in the hand the jacket is not hung yet:
    // it has to be let go there.
    Trigger hung;
    hung.startExpression = std::to_string(SuitBrushed) + " && !" + std::to_string(JacketHeld);
    hung.condition = Condition::ObjectInside;
    hung.physicsObjectIds = std::to_string(Jacket);
    hung.onceMetAlwaysMet = true;
    const Vec3 stand{-7, 5.f, 12};
    s.add(trigger(zone("Suit hung", SuitHung, stand, {3.f, 1.4f, 2.2f}), hung, challenge("Hang it up")));
    // Let go over the stand or up to a step before it, the jacket settles on its
    // top: by hand, a jacket that looked over the stand hung a step or two in
    // front of it and fell to the floor, four times in a row.
    // Down to the side table's height and over it too: by hand a jacket let go
    // low beside the stand, by the side table, fell and went back to the armchair.
    addSettling(s, "Jacket settles on the stand", JacketSettles, Jacket, "Suit jacket",
                std::to_string(SuitBrushed) + " && !" + std::to_string(JacketHeld), {-7.9f, 5.25f, 10.95f},
                {5.4f, 4.9f, 5.1f}, "Jacket on the stand", {-7, size("ValetStand").y + 0.4f, 12});
    addFinish(s, info,
              {std::to_string(SuitHung), "Suit", SuitReady, Quietly, DoneCard, ExitDoor, stand,
               "The suit is ready for the dinner. Up the stairs, to the kids' room!",
               "Content/Screens/Popups/LivingDone.png", {-12, 2, 13}, {4, 4, 2}});

    // Jacket and brush are too flat for the hand to take off the floor: let
    // go there (off the board's edge, say), each goes back where it was found
    // once it has lain still a moment.
    addBackFromTheFloor(s, "Jacket", Jacket, JacketHeld, JacketOnFloor, {0, 0.2f, 0}, {36, 0.4f, 28});
    addBackFromTheFloor(s, "Brush", Brush, BrushHeld, BrushOnFloor, {0, 0.2f, 0}, {36, 0.4f, 28});

    // ---- hints, watchers and guidance
    Trigger welcome;
    welcome.condition = Condition::Immediately;
    welcome.delay = 1.f;
    welcome.onceMetAlwaysMet = true;
    s.add(trigger(at("Welcome card", WelcomeCard, info.spawn), welcome,
                  popup("The owner's anniversary suit: find it, brush it and hang it up by the door.",
                        "Content/Screens/Popups/LivingWelcome.png", 8)));
    Trigger nearBooks;
    nearBooks.startExpression = std::to_string(SuitFound) + " && !" + std::to_string(BrushFound);
    nearBooks.onFoot = true;
    s.add(trigger(zone("Brush card", BrushCard, {14, 3, 8}, {5, 6, 9}), nearBooks,
                  popup("The clothes brush is on the bookcase's low shelf: face it and reach in at hand height.", "Content/Screens/Popups/LivingBrush.png",
                        6)));
    Trigger hangNext;
    hangNext.startExpression = std::to_string(SuitBrushed);
    hangNext.condition = Condition::Immediately;
    hangNext.onceMetAlwaysMet = true;
    s.add(trigger(at("Hang card", HangCard, board), hangNext,
                  popup("Brushed! Now lay the suit on the valet stand by the door.", "Content/Screens/Popups/LivingHang.png",
                        6)));
    addWindowInSight(s, WindowWatch, WindowCard, {6, 4, 11}, {10, 8, 6},
                     "The curtains are open: the neighbours can see in!", "Content/Screens/Popups/LivingWindow.png");
    Trigger vaseZone;
    vaseZone.onBody = false;
    s.add(trigger(zone("Rattling vase", RattlingVase, {-11, 3.4f, 9.8f}, {2.6f, 2.f, 2.6f}), vaseZone,
                  addSuspicion(3, 2)));
    Trigger after;
    after.condition = Condition::Immediately;
    after.onceMetAlwaysMet = true;
    // Found first, the brush is not wanted again once the suit is found.
    Trigger brushNext = after;
    brushNext.startExpression = id(SuitFound) + " && !" + id(BrushFound) + " && !" + id(BrushFoundKept);
    s.add(trigger(at("Brush next", BrushGold, Bookcase), brushNext, setGold("Clothes brush")));
    Trigger jacketFound = grabbed;
    jacketFound.physicsObjectIds = std::to_string(Jacket);
    s.add(trigger(at("Jacket found", JacketNormal, {-11, 3, 6}), jacketFound, setNormal("Suit jacket")));
    Trigger brushTaken = grabbed;
    brushTaken.physicsObjectIds = std::to_string(Brush);
    s.add(trigger(at("Brush taken", BrushNormal, Bookcase), brushTaken, setNormal("Clothes brush")));

    // ---- checkpoints and music
    Trigger afterBrushing = after;
    afterBrushing.startExpression = std::to_string(SuitBrushed);
    s.add(trigger(at("Brushed checkpoint", BrushedCheckpoint, board), afterBrushing, checkpoint(0, {8, 1, -2})));
    // Continued from there, the suit and the brush lie on the board again.
    s.add(marker(at("Jacket on the board", -1, {10, BoardTop + 0.4f, 1.1f})));
    s.add(marker(at("Brush on the board", -1, {12.6f, BoardTop + 0.4f, 1.1f})));
    keepAtCheckpoint(s, JacketKept, 0, std::to_string(SuitBrushed), "Suit jacket", "Jacket on the board", board);
    keepAtCheckpoint(s, BrushKept, 0, std::to_string(SuitBrushed), "Clothes brush", "Brush on the board", board);
    // And what was found stays found: by hand, the room come back at this
    // checkpoint had the brush's tick gone and the brush shining yellow on the
    // board, as if it were still to be looked for.
    Trigger foundBefore;
    foundBefore.condition = Condition::CheckPointReached;
    foundBefore.checkPoint = 0;
    foundBefore.onceMetAlwaysMet = true;
    foundBefore.startExpression = "!" + id(SuitFound);
    s.add(trigger(at("Suit found before", SuitFoundKept, board), foundBefore, challenge("Find the suit")));
    foundBefore.startExpression = "!" + id(BrushFound);
    s.add(trigger(at("Brush found before", BrushFoundKept, board), foundBefore, challenge("A clothes brush")));
    // Let go over the board or a step beside it, each settles on the board (not
    // back on the armchair or the shelf): by hand a jacket that looked over the
    // narrow board fell beside it and went back to the armchair.
    const Vec3 byTheBoard{11, 3.9f, 1}, byTheBoardSize{8.4f, 5.2f, 6.2f};
    addSettlingOnto(s, "Jacket settles on the board", JacketSettlesOnTheBoard, Jacket, "Suit jacket",
                    "!" + id(JacketHeld), byTheBoard, byTheBoardSize, "Jacket on the board");
    addSettlingOnto(s, "Brush settles on the board", BrushSettlesOnTheBoard, Brush, "Clothes brush",
                    "!" + id(BrushHeld), byTheBoard, byTheBoardSize, "Brush on the board");
    Trigger byTheFire;
    byTheFire.onFoot = true;
    s.add(trigger(zone("Fire music", FireMusic, {-14, 4, 0}, {8, 8, 14}), byTheFire, musicArea(1)));
    s.add(trigger(zone("Room music", RoomMusic, {5, 4, 0}, {26, 8, 28}), byTheFire, musicArea(0)));

    // ---- the fire, the clock
    Particles embers;
    embers.emitter = "Ring";
    embers.blend = "Additive";
    embers.radius = 0.9f;
    embers.ringThickness = 0.4f;
    embers.direction = {0, 0.0025f, 0};
    embers.maxAngle = 25;
    embers.minSize = 0.15f;
    embers.maxSize = 0.35f;
    embers.minPerSecond = 20;
    embers.maxPerSecond = 35;
    embers.minColour = 0xffc84010;
    embers.maxColour = 0xfff0a020;
    embers.minLifeMs = 500;
    embers.maxLifeMs = 1000;
    s.add(particles(at("Fire", Embers, {-17.2f, 0.5f, 0}), embers));
    Sound fire;
    fire.event = "Tidesound/levels/livingroom/fire";
    fire.looping = true;
    s.add(sound(at("Fire crackle", -1, {-17, 1.5f, 0}), fire));
    Sound clock;
    clock.event = "Tidesound/levels/livingroom/clock";
    clock.looping = true;
    clock.volume = 80.f;
    s.add(sound(at("Clock ticking", -1, {-16.5f, 5.5f, 13}), clock));

    // ---- things to knock
    Physics frame = looseBody("PhotoFrame", Bound::Box, SoundMaterial::Glass, 0.5f, 4.f);
    s.add(physicsObject(at("Wedding photo", -1, onTop("PhotoFrame", -17.1f, MantelTop, -2), {0, 90, 0}), frame));
    Physics candle = looseBody("Candlestick", Bound::Cylinder, SoundMaterial::Metal, 0.6f, 3.f);
    candle.radius = 0.25f;
    candle.height = size("Candlestick").y;
    s.add(physicsObject(at("Candlestick 1", -1, onTop("Candlestick", -17.1f, MantelTop, 2)), candle));
    s.add(physicsObject(at("Candlestick 2", -1, onTop("Candlestick", -17.1f, MantelTop, 3.4f)), candle));
    Physics lamp = looseBody("FloorLamp", Bound::Convex, SoundMaterial::Metal, 4.f, 8.f);
    lamp.tripHazard = true;
    s.add(physicsObject(at("Floor lamp", -1, onTop("FloorLamp", 6, 0, 6.5f)), lamp));
    Physics cushion = looseBody("Cushion", Bound::Box, SoundMaterial::Soft, 0.4f, 0.f);
    s.add(physicsObject(at("Cushion 1", -1, onTop("Cushion", -2.2f, SeatTop, 4.4f), {0, 15, 0}), cushion));
    s.add(physicsObject(at("Cushion 2", -1, onTop("Cushion", 2.4f, SeatTop, 4.4f), {0, -10, 0}), cushion));
    // The dog's squeaky bone, left on the rug: underfoot, it squeals.
    Physics toy = looseBody("SqueakyToy", Bound::Box, SoundMaterial::Plastic, 0.3f, 4.f);
    s.add(physicsObject(at("Squeaky bone", -1, onTop("SqueakyToy", 3.5f, 0.06f, -5.5f), {0, 90, 0}), toy));
    Physics vase = looseBody("Vase", Bound::Convex, SoundMaterial::Glass, 1.5f, 0.f);
    s.add(breakable(at("Vase", -1, onTop("Vase", -11, 2.6f, 9.8f)), vase, Breakable{}));
    // Last, so the bodies before it are made in the order they always were.
    s.add(physicsObject(at("Ceiling", -1, {}), ceiling("LivingCeiling")));
    return s;
}

}
