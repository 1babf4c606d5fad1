// The dining room: set the table for the anniversary dinner (major objective
// "Dining"). Entering it saves the game. Plates, glasses and the candle come
// from the serving trolley behind the table's north side and settle on their
// places on that side, so nothing is carried round the table; the newspaper must go;
// the photo frame plays the couple's pictures; a swing door leads to the hall.
#include "Levels.h"

#include <algorithm>

namespace lvl {

namespace {

const char* const Cards = "Content/Screens/Popups/";
const char* const Next = "Content/Levels/L4Finale.irr";
const char* const CutScene = "Content/Videos/ToFrontHall.ogg";
const char* const Chairs = "Content/Levels/Sub/L4TableChairs.irr";

// Objects 1-99, triggers 100-199, emitters 200-299.
enum {
    PlateWest = 1, PlateEast, GlassWest, GlassEast, Candle, Newspaper, Teapot,
    CandleFlame = 200, Dust,
    WelcomeCard = 101, SavedCard, GlassCard, EscCard, PlateCard,
    // Each thing to set out: let go of on its place, settled on its mark, glowing no more.
    Places = 110,
    PlatesSet = 160, Checkpoint, GlassesSet, CandleLit, TableCleared, SetQuietly, DiningDone, TableSetCard,
    WindowWatch = 170, MusicWindow, MusicTable, MusicRoom, Warning, China, WayOut = 180, NotYetCard,
    // Each thing to set out: held, and lying on the floor.
    Held = 185, OnFloor = 190, PlatesKept = 195
};

}

// The two chairs at the table's ends, centred on the table: a sub-level of the dining room.
Scene tableChairs()
{
    Scene s;
    s.file = Chairs;
    s.subLevel = true;
    s.comment = "The two chairs at the dining table's ends, centred on the table: a sub-level of the dining room.";
    Physics chair = looseBody("Chair", Bound::Convex, SoundMaterial::Wood, 20.f, 6.f);
    s.add(physicsObject(at("West chair", -1, onTop("Chair", -9.2f, 0, 0), {0, -90, 0}), chair));
    s.add(physicsObject(at("East chair", -1, onTop("Chair", 9.2f, 0, 0), {0, 90, 0}), chair));
    return s;
}

Scene diningRoom()
{
    Scene s;
    s.file = "Content/Levels/L4DiningGL.irr";
    s.comment = "The dining room: set the table for the anniversary dinner. Entering it saves the game.";

    LevelInfo info;
    info.spawn = {-14, 1, -11};
    info.shadowLightPosition = {80, 400, -60};
    info.objectives = {{"Plates in their places", "One plate on each place mat."},
                       {"Glasses by the plates", "A wine glass on each coaster. Gently!"},
                       {"Light the candle", "The candlestick goes in the middle, between the two places."},
                       {"Clear the table", "The newspaper does not belong on a set table."},
                       {"Quietly", "Set the table before suspicion reaches 30."}};
    info.nextLevel = Next;
    info.videoFile = CutScene;
    info.videoClip = "to the front hall";
    s.add(levelInfo("Dining room start", info));

    // ---- the room
    s.add(physicsObject(at("Floor", -1, {}), floorBody("DiningFloor", Bound::Mesh, SoundMaterial::Wood)));
    s.add(physicsObject(at("Walls", -1, {}), staticBody("DiningWalls", Bound::Mesh, SoundMaterial::Hard)));
    // The swing door to the front hall opens either way, as light as the
    // kitchen's, which gives way to a leaning body.
    Physics swing = looseBody("SwingDoor", Bound::Box, SoundMaterial::Wood, 3.f, 0.f);
    swing.ifHeight = Respawn::No;
    Door both;
    both.bothWays = true;
    s.add(door(at("Swing door", -1, {20.5f, 4.f, 0}, {0, 90, 0}), swing, both));

    // ---- furniture
    // Solid to the floor under its cloth: walked into, the body is stopped by
    // its side instead of climbing it or passing through the top.
    const Vec3 table = onTop("DiningTable", 0, 0, 2);
    s.add(physicsObject(at("Table", -1, table), staticBody("DiningTable", Bound::Box, SoundMaterial::Wood)));
    const float tableTop = size("DiningTable").y, tableNorth = table.z + size("DiningTable").z * 0.5f;
    const Vec3 sideboard = onTop("Sideboard", 0, 0, 14.2f);
    s.add(physicsObject(at("Sideboard", -1, sideboard), staticBody("Sideboard", Bound::Box, SoundMaterial::Wood)));
    const float sideboardTop = size("Sideboard").y;
    s.add(physicsObject(at("Magazine rack", -1, onTop("MagazineRack", -17.5f, 0, 8)),
                        staticBody("MagazineRack", Bound::Box, SoundMaterial::Wood)));
    // The serving trolley carries what the table needs, behind the places across
    // a walk of about three: a body standing in it reaches both the trolley's
    // front row and the places on the table's north side.
    const Vec3 trolley = onTop("ServingTrolley", 0, 0, 10.2f);
    s.add(physicsObject(at("Serving trolley", -1, trolley), staticBody("ServingTrolley", Bound::Box, SoundMaterial::Wood)));
    const float trolleyTop = size("ServingTrolley").y;
    // Its rail at the back and the ends: knocked over by the arm, a thing fell
    // behind the trolley by hand, out of reach between it and the sideboard.
    const float railX = size("ServingTrolley").x * 0.5f - size("TrolleyRailEnd").x * 0.5f;
    const float railZ = trolley.z + size("ServingTrolley").z * 0.5f - size("TrolleyRailBack").z * 0.5f;
    s.add(physicsObject(at("Trolley rail back", -1, onTop("TrolleyRailBack", trolley.x, trolleyTop, railZ)),
                        staticBody("TrolleyRailBack", Bound::Box, SoundMaterial::Metal)));
    for (float side : {-1.f, 1.f})
        s.add(physicsObject(at(side < 0 ? "Trolley rail west" : "Trolley rail east", -1,
                               onTop("TrolleyRailEnd", trolley.x + side * railX, trolleyTop, trolley.z)),
                            staticBody("TrolleyRailEnd", Bound::Box, SoundMaterial::Metal)));
    // The chairs at the table's ends come from a sub-level.
    s.add(subLevel(at("Table chairs", -1, {0, 0, 2}), Chairs));
    // The photo frame plays the couple's pictures on its screen.
    Physics frame;
    frame.mesh = model("PictureFrame");
    frame.bound = Bound::None;
    frame.castShadow = false;
    s.add(physicsObject(at("Photo frame", -1, {0, 8, 15.85f}), frame));
    Video photos;
    photos.file = "Content/Videos/PhotoFrame.ogg";
    photos.clip = "photo frame";
    photos.scale = "Power of Two Up";
    Place screen = at("Photo screen", -1, {0, 8, 15.9f});
    screen.scale = {5, 3.5f, 0.1f};
    s.add(video(screen, photos));
    // The best china on the sideboard: it shatters if it flies; a zone round it hears a knock.
    Physics pot = looseBody("Teapot", Bound::Convex, SoundMaterial::Glass, 1.5f, 0.f);
    Breakable china;
    s.add(breakable(at("Teapot", Teapot, onTop("Teapot", -4.1f, sideboardTop, 14.2f)), pot, china));

    // Places on the table: a mat or coaster shows where each thing goes, a marker where it settles.
    const struct Place3 {
        const char* thing;
        int id;
        float x, z;
        const char* model;
        const char* mat;
        const char* side;
    } places[] = {{"Plate west", PlateWest, -3.1f, 4.3f, "Plate", "Placemat", "west"},
                  {"Plate east", PlateEast, 3.1f, 4.3f, "Plate", "Placemat", "east"},
                  {"Glass west", GlassWest, -0.95f, 4.6f, "WineGlass", "Coaster", "west"},
                  {"Glass east", GlassEast, 5.15f, 4.6f, "WineGlass", "Coaster", "east"},
                  {"Candlestick", Candle, 0.f, 4.4f, "DinnerCandle", nullptr, nullptr}};
    Physics flat;
    flat.bound = Bound::None;
    flat.castShadow = false;
    for (const Place3& p : places) {
        if (p.mat) {
            flat.mesh = model(p.mat);
            s.add(physicsObject(at(std::string(p.mat) + " " + p.side, -1,
                                   onTop(p.mat, p.x, tableTop, p.z)),
                                flat));
        }
        s.add(marker(at(std::string(p.thing) + " place", -1, onTop(p.model, p.x, tableTop + 0.02f, p.z))));
    }

    // ---- the things to set out, on the trolley; they glow until they are in place
    const struct Thing {
        const char* name;
        int id;
        const char* model;
        SoundMaterial material;
        float mass, x, z;
    // Spread along it, so the hand over one is not nearer another.
    } things[] = {{"Plate west", PlateWest, "Plate", SoundMaterial::Glass, 1.f, -2.9f, 10.2f},
                  {"Plate east", PlateEast, "Plate", SoundMaterial::Glass, 1.f, 2.9f, 10.2f},
                  {"Glass west", GlassWest, "WineGlass", SoundMaterial::Glass, 0.4f, -1.3f, 9.8f},
                  {"Glass east", GlassEast, "WineGlass", SoundMaterial::Glass, 0.4f, 1.3f, 9.8f},
                  {"Candlestick", Candle, "DinnerCandle", SoundMaterial::Metal, 1.2f, 0.f, 10.1f}};
    // The candle's flame, lit once it stands on its place.
    Particles flame;
    flame.condition = "On Trigger Cond Met";
    flame.triggerId = Places + 4 * 10 + 1;
    flame.blend = "Additive";
    flame.minSize = 0.15f;
    flame.maxSize = 0.3f;
    flame.minPerSecond = 20;
    flame.maxPerSecond = 30;
    flame.minColour = 0xffff8020u;
    flame.maxColour = 0xfffff0a0u;
    flame.minLifeMs = 300;
    flame.maxLifeMs = 600;
    flame.maxAngle = 8;
    // No suspicion amount on what the table needs: a thing with one turns red for
    // good once the hand has been near it and never shows the green glow that
    // tells which one the button takes. The china and the window still give
    // a careless player away.
    // A plate lying flat on the floor is too low for the hand to take: let go
    // there, each thing goes back on the trolley once it has lain still a moment.
    for (const Thing& t : things) {
        Physics body = goalBody(t.model, Bound::Convex, t.material, t.mass);
        body.gold = true;
        body.transparent = std::string(t.model) == "WineGlass";
        body.ifTriggerMet = Respawn::Respawn;
        body.triggerId = OnFloor + t.id - PlateWest;
        // Carried low in the short arm, a glass sank through the floor by hand
        // and stayed under it, below the floor's zone: from there too it goes back.
        body.ifHeight = Respawn::Respawn;
        body.resetHeight = -0.5f;
        Node thing = physicsObject(at(t.name, t.id, onTop(t.model, t.x, trolleyTop, t.z)), body);
        // The flame burns on the wick: set at the place itself, it hung in the
        // air by hand once the lit candle was nudged along the table.
        if (t.id == Candle)
            thing.child(particles(at("Candle flame", CandleFlame, {0, size(t.model).y * 0.5f + 0.15f, 0}), flame));
        s.add(thing);
        addBackFromTheFloor(s, t.name, t.id, Held + t.id - PlateWest, body.triggerId, {0, 0.2f, 0}, {40, 0.4f, 32});
    }
    // Yesterday's paper on the table by the west place, the first thing met on the
    // way in; when it is lost it comes back in the magazine rack.
    Physics paper = goalBody("Newspaper", Bound::Box, SoundMaterial::Soft, 0.5f);
    paper.respawnOverride = onTop("Newspaper", -17.5f, size("MagazineRack").y, 8);
    // Dropped from the hand it sank through the floor by hand: from under it, it
    // comes back in the rack (a respawn goes to the rack).
    paper.ifHeight = Respawn::Respawn;
    paper.resetHeight = -0.5f;
    paper.ifOffscreen = Respawn::JumpToPosition;
    paper.secondsOffscreen = 600.f;
    s.add(physicsObject(at("Newspaper", Newspaper, onTop("Newspaper", -5.8f, tableTop, 3.5f), {0, 10, 0}), paper));

    Sound lit;
    lit.event = "Tidesound/levels/dining/candle";
    lit.trigger = "On Trigger Condition";
    lit.triggerId = flame.triggerId;
    s.add(sound(at("Candle catching", -1, {places[4].x, tableTop + size("DinnerCandle").y + 0.15f, places[4].z}), lit));
    Sound clock;
    clock.event = "Tidesound/levels/tutorial/clock";
    clock.looping = true;
    clock.volume = 60.f;
    s.add(sound(at("Mantel clock", -1, {8, 6, 15.5f}), clock));
    Particles dust;
    dust.emitter = "Box";
    dust.box = {3, 2.5f, 2};
    dust.blend = "Additive";
    dust.minSize = 0.06f;
    dust.maxSize = 0.12f;
    dust.direction = {0, 0.0003f, 0};
    dust.minPerSecond = 4;
    dust.maxPerSecond = 8;
    dust.minColour = 0xff3a3428u;
    dust.maxColour = 0xff6a6048u;
    dust.minLifeMs = 3000;
    dust.maxLifeMs = 6000;
    dust.maxAngle = 30;
    s.add(particles(at("Dust in the window light", Dust, {0, 4, -12}), dust));

    // ---- triggers
    const Vec3 here;
    const Vec3 windowAt{0, 3, -13.2f}, windowSize{10, 6, 5.6f};
    s.add(trigger(at("Welcome card", WelcomeCard, here),
                  delayed(once(when(Condition::Immediately)), 1.f),
                  popup("Set the table for two. The master plan is in your notebook.",
                        std::string(Cards) + "DiningIntro.png", 8.f)));
    s.add(trigger(at("Esc puts the card away", EscCard, here),
                  [] { Trigger t = when(Condition::EscPressed); t.popUpTriggerId = WelcomeCard; return t; }(),
                  removePopup()));
    s.add(trigger(at("Saved card", SavedCard, here),
                  delayed(once(when(Condition::Immediately)), 10.f),
                  popup("Your progress was saved as you came in.", std::string(Cards) + "DiningSaved.png", 5.f)));
    s.add(trigger(at("Glass card", GlassCard, here),
                  once(watching(Condition::ObjectGrabbed, id(GlassWest) + "," + id(GlassEast))),
                  popup("Glass! Carry it gently.", std::string(Cards) + "DiningGlass.png", 5.f)));
    s.add(trigger(at("Plate card", PlateCard, here),
                  once(watching(Condition::ObjectGrabbed, id(PlateWest) + "," + id(PlateEast))),
                  popup("Turn to the table, lift the plate above it and bring it over its mat: the hand lets go there.",
                        std::string(Cards) + "DiningPlate.png", 7.f)));

    // Each thing lowered onto its place is let go, settles on its mark a moment
    // later, while it still falls, and stops glowing. By hand a glass hangs on
    // its side: let go, it rolled out of its zone within a third of a second,
    // off the table's north edge or away from its coaster, before it could
    // settle; moved in the step it was let go, it was still in the hand and
    // swung back. The zones stop short of that edge. The hand lets go only well
    // inside the place: let go as soon as the thing touched the zone's edge, a
    // thing carried in was thrown on past it and did not settle. It settles
    // anywhere in the zone once nothing holds it.
    // The two plates look alike, and so do the two glasses: either one set on
    // either free place of its kind counts. By hand a newcomer brought the east
    // glass to the west coaster, and let go there it fell to the floor.
    auto partner = [](int i) { return i < 2 ? 1 - i : i < 4 ? 5 - i : -1; };
    // The trigger that holds while thing `j` lies settled on place `i`.
    auto settledOn = [](int j, int i) { return Places + 10 * i + (j == i ? 1 : 4); };
    for (int i = 0; i < 5; ++i) {
        const Place3& p = places[i];
        const int base = Places + 10 * i;
        const bool plate = std::string(p.model) == "Plate";
        const Vec3 zoneAt{p.x, tableTop + 0.9f, p.z};
        // A plate's rim reaches 0.9 past its middle: let go with its middle
        // farther north, it hung over the edge and fell to the floor by hand.
        const Vec3 placeSize = plate ? Vec3{2.6f, 1.8f, 1.f} : Vec3{1.8f, 2.2f, 1.2f};
        const Vec3 letGoSize{placeSize.x * 0.5f, placeSize.y, placeSize.z * 0.5f};
        // Seen from the walk, a thing held a step short of the table's north
        // edge looks to be over its place: let go there, it fell to the floor
        // by hand, five times in two sittings. Let go up to a step in front of
        // the edge it settles too; the trolley stays well beyond.
        const float south = p.z - placeSize.z * 0.5f, north = std::max(p.z + placeSize.z * 0.5f, tableNorth + 1.2f);
        const Vec3 settleAt{p.x, zoneAt.y, (south + north) * 0.5f};
        const Vec3 zoneSize{placeSize.x, placeSize.y, north - south};
        Controls letGo;
        letGo.grabbing = "Enable";
        letGo.forceRelease = true;
        for (int j : {i, partner(i)}) {
            if (j < 0)
                continue;
            const Place3& t = places[j];
            const int other = j == i ? partner(i) : i;
            // A place the other one already lies on takes nothing more.
            const std::string free = other < 0 ? "" : "!" + id(settledOn(other, i));
            const std::string what = std::string(t.thing) + (j == i ? "" : std::string(" on the ") + p.side + " place");
            // Let go each time it is brought in: one that swung in and fell out
            // again is carried back and let go again.
            Trigger inside = watching(Condition::ObjectInside, id(t.id));
            inside.startExpression = free;
            s.add(trigger(zone("Set down: " + what, base + (j == i ? 0 : 3), zoneAt, letGoSize), inside,
                          toggleControls(letGo)));
            // Set while it lies there: knocked off its place, it is to be set again.
            Trigger settled = watching(Condition::ObjectInside, id(t.id));
            settled.startExpression = "!" + id(Held + t.id - PlateWest) + (free.empty() ? "" : " && " + free);
            settled.delay = 0.1f;
            settled.resetTimerIfUnmet = true;
            s.add(trigger(zone("Settle: " + what, settledOn(j, i), settleAt, zoneSize), settled,
                          moveObject(t.thing, std::string(p.thing) + " place")));
        }
        const std::string onEither =
            id(settledOn(i, i)) + (partner(i) < 0 ? "" : " || " + id(settledOn(i, partner(i))));
        s.add(trigger(at(std::string("In place: ") + p.thing, base + 2, here), once(after(onEither)),
                      setNormal(p.thing)));
    }
    auto bothSet = [&](int a, int b) {
        return id(settledOn(a, a)) + " && " + id(settledOn(b, b)) + " || " + id(settledOn(a, b)) + " && " +
               id(settledOn(b, a));
    };
    const std::string plates = bothSet(0, 1);
    const std::string glasses = bothSet(2, 3);

    // The master plan's ticks.
    s.add(trigger(at("Plates set", PlatesSet, here), once(after(plates)), challenge("Plates in their places")));
    s.add(trigger(at("Checkpoint: plates", Checkpoint, here), once(after(plates)), checkpoint(0, {-10, 1, 7.5f})));
    // Continued from there, the plates are on their places again.
    for (int i = 0; i < 2; ++i)
        keepAtCheckpoint(s, PlatesKept + i, 0, id(PlatesSet), places[i].thing, std::string(places[i].thing) + " place",
                         here);
    s.add(trigger(at("Glasses set", GlassesSet, here), once(after(glasses)), challenge("Glasses by the plates")));
    s.add(trigger(at("Candle lit", CandleLit, here), once(after(id(settledOn(4, 4)))), challenge("Light the candle")));
    s.add(trigger(zone("Table cleared", TableCleared, {0, tableTop + 0.6f, 2}, {14.2f, 1.2f, 7.2f}),
                  once(watching(Condition::ObjectOutside, id(Newspaper))), challenge("Clear the table")));
    const std::string all = id(PlatesSet) + " && " + id(GlassesSet) + " && " + id(CandleLit) + " && " + id(TableCleared);
    // A start on the suspicion takes the place of a start expression: the set
    // table is the condition, or "Quietly" is ticked as the room opens.
    Trigger quietly = once(when(Condition::MajorObjectiveComplete));
    quietly.majorObjective = "Dining";
    quietly.startOnSuspicion = true;
    quietly.suspicionGreater = false;
    quietly.suspicionAmount = 30.f;
    s.add(trigger(at("Set quietly", SetQuietly, here), quietly, challenge("Quietly")));
    s.add(trigger(at("Dining objective", DiningDone, here), once(after(all)), majorObjective("Dining")));
    Trigger tableSet = once(when(Condition::MajorObjectiveComplete));
    tableSet.majorObjective = "Dining";
    s.add(trigger(at("Table set card", TableSetCard, here), tableSet,
                  popup("The table is set! The front hall is through the swing door.",
                        std::string(Cards) + "DiningDone.png", 7.f)));

    // The china heard when bumped, the lane window, the music by area, a warning.
    s.add(trigger(zone("China on the sideboard", China, {-4.1f, sideboardTop + 0.8f, 14.2f}, {2.4f, 2.f, 2.4f}),
                  when(Condition::PlayerCollide), addSuspicion(5.f, 3.f)));
    s.add(trigger(zone("Neighbours see the window", WindowWatch, windowAt, windowSize), when(Condition::PlayerCollide),
                  addSuspicion(2.f, 2.f)));
    s.add(trigger(zone("Music: at the window", MusicWindow, windowAt, windowSize), when(Condition::PlayerCollide),
                  musicArea(2.f)));
    s.add(trigger(zone("Music: by the table", MusicTable, {0, 2.5f, 2}, {20, 5, 14}), when(Condition::PlayerCollide),
                  musicArea(3.f)));
    s.add(trigger(at("Music: in the room", MusicRoom, here), after("!" + id(MusicWindow) + " && !" + id(MusicTable)),
                  musicArea(1.f)));
    Trigger warning = when(Condition::Immediately);
    warning.startOnSuspicion = true;
    warning.suspicionAmount = 60.f;
    s.add(trigger(at("Suspicion warning", Warning, here), warning,
                  popup("Too loud! Someone across the lane is looking.", std::string(Cards) + "DiningCareful.png", 5.f)));

    // Through the swing door, once the table is set, to the front hall.
    Trigger way = after(id(DiningDone), Condition::PlayerCollide);
    way.delay = 0.5f;
    way.resetTimerIfUnmet = true;
    const Vec3 passageAt{24, 2.5f, 0}, passageSize{3, 5, 7};
    s.add(trigger(zone("Way to the hall", WayOut, passageAt, passageSize), way,
                  endLevel(Next, CutScene, "to the front hall")));
    // Last, so the bodies before it are made in the order they always were.
    s.add(physicsObject(at("Ceiling", -1, {}), ceiling("DiningCeiling")));
    // By hand a newcomer pushed through the door before the table was set and
    // stood in the dark passage beyond, with nothing to say it leads on later.
    s.add(trigger(zone("Not yet card", NotYetCard, passageAt, passageSize),
                  after("!" + id(DiningDone), Condition::PlayerCollide),
                  popup("Not yet: the table is not set. The master plan is in your notebook.",
                        std::string(Cards) + "DiningNotYet.png", 5.f)));
    return s;
}

}
