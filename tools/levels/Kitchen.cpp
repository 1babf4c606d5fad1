// The kitchen and its pantry: the banana cream dessert ("Banana").
//
// Tidelin comes in by the south door. The dessert wants bananas (the fruit bowl
// on the table), cream and sugar (the pantry shelves, behind the pantry door)
// by the big bowl on the counter. The kettle whistles on the stove until it is
// lifted off; the window over the sink shows the neighbours' lit windows, and
// they see whoever stands in front of it. The door to the living room opens
// once the dessert is ready.
#include "Levels.h"

namespace lvl {

namespace {

// Objects the triggers watch.
enum Objects { Bananas = 1, Kettle = 3, RadioSet = 4, Cream = 5, Sugar = 6 };
// Triggers.
enum Triggers {
    KettleOnHeat = 101,
    KettleWhistleSuspicion,
    KettleOff,
    RadioPlugged,
    CreamByBowl,
    SugarByBowl,
    BananasInBowl,
    DessertReady = 110,
    Quietly,
    DessertCard,
    ExitDoor,
    WelcomeCard = 120,
    WindowWatch,
    WindowCard,
    PantryCard,
    KettleCard,
    RattlingChina,
    CreamGold,
    CreamNormal,
    SugarGold,
    BananasNormal,
    FirstCheckpoint = 130,
    PantryCheckpoint,
    PantryMusic,
    KitchenMusic,
    SugarNormal,
    BananasCard,
    BananasHeld = 140,
    BananasOnFloor,
    CreamHeld,
    CreamOnFloor,
    SugarHeld,
    SugarOnFloor,
    BananasKept,
    KettleCheckpoint,
    KettleKept,
    BananasSettle,
    CreamSettles,
    SugarSettles,
    CreamCheckpoint,
    CreamKept,
    CreamWasIn,
    SugarCheckpoint,
    SugarKept,
    SugarWasIn = 157,
    KettleWasOff,
};
enum Emitters { Steam = 201, PantryDust };

const float Worktop = 3.6f;
const float TableTop = 3.6f;
const float ShelfMiddle = 3.2f, ShelfLow = 1.2f, ShelfTop = 5.2f;

std::string ids(std::initializer_list<int> list)
{
    std::string s;
    for (int id : list)
        s += (s.empty() ? "" : ", ") + std::to_string(id);
    return s;
}

}

Scene kitchen()
{
    Scene s;
    s.file = "Content/Levels/L1Kitchen.irr";
    s.comment = "The kitchen and its pantry: bananas, cream and sugar for the banana cream dessert.";
    s.ambient = 0.45f;

    LevelInfo info;
    info.spawn = {-10, 1, -9};
    info.shadowLightPosition = {60, 400, -80};
    info.objectives = {
        {"Bananas in the bowl", "Fetch the bananas from the fruit bowl and put them in the big bowl on the counter."},
        {"Cream from the pantry", "Bring the carton of cream from the pantry shelves to the big bowl."},
        {"Sugar from the pantry", "Bring the sugar jar from the pantry shelves to the big bowl."},
        {"Kettle off the heat", "The kettle is whistling: lift it off the stove."},
        {"Quietly", "Have the dessert ready before the neighbours grow suspicious."},
    };
    info.nextLevel = "Content/Levels/L2LivingRoom.irr";
    info.videoFile = "Content/Videos/ToLivingRoom.ogg";
    info.videoClip = "to the living room";
    s.add(levelInfo("Kitchen start", info));

    // ---- the room
    Physics shell = floorBody("KitchenFloor", Bound::Box, SoundMaterial::Hard);
    s.add(physicsObject(at("Floor", -1, {5, -0.5f, 0}), shell));
    s.add(physicsObject(at("Walls", -1, {0, 0, 0}), staticBody("KitchenWalls", Bound::Convex, SoundMaterial::Hard)));
    s.add(physicsObject(at("Counter", -1, onTop("KitchenCounter", -4, 0, 10.5f)),
                        staticBody("KitchenCounter", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Stove", -1, onTop("Stove", 9, 0, 10.5f)),
                        staticBody("Stove", Bound::Box, SoundMaterial::Metal)));
    s.add(physicsObject(at("Counter by the stove", -1, onTop("KitchenCounterShort", 13, 0, 10.5f)),
                        staticBody("KitchenCounterShort", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Wall cupboards", -1, {2, 8.1f, 11.2f}),
                        staticBody("UpperCabinets", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Fridge", -1, onTop("Fridge", -13.25f, 0, 4)),
                        staticBody("Fridge", Bound::Box, SoundMaterial::Metal)));
    s.add(physicsObject(at("Kitchen table", -1, onTop("KitchenTable", -2, 0, -2)),
                        staticBody("KitchenTable", Bound::Convex, SoundMaterial::Wood)));
    s.add(physicsObject(at("Pantry shelves", -1, onTop("PantryShelves", 24.2f, 0, 5.5f)),
                        staticBody("PantryShelves", Bound::Convex, SoundMaterial::Wood)));
    s.add(physicsObject(at("Fruit bowl", -1, onTop("FruitBowl", -4, TableTop, -2)),
                        staticBody("FruitBowl", Bound::Mesh, SoundMaterial::Glass)));
    s.add(physicsObject(at("Big bowl", -1, onTop("MixingBowl", 2, Worktop, 10.4f)),
                        staticBody("MixingBowl", Bound::Mesh, SoundMaterial::Glass)));

    // A swing door: it gives way to whoever leans on it, from either side.
    Physics pantryDoor = looseBody("Door", Bound::Box, SoundMaterial::Wood, 3.f, 0.f);
    s.add(door(at("Pantry door", -1, onTop("Door", 15.5f, 0, 6), {0, 90, 0}), pantryDoor, Door{false, true, false}));

    // ---- what the dessert needs
    // Let go on the floor, where the hand cannot take them again, each goes back
    // where it was found.
    Physics bananas = backFromTheFloor(goalBody("Bananas", Bound::Convex, SoundMaterial::Soft, 1.f), BananasOnFloor);
    bananas.gold = true;
    s.add(physicsObject(at("Bananas", Bananas, {-4, TableTop + 0.3f, -2}), bananas));
    s.add(physicsObject(at("Cream", Cream, onTop("CreamCarton", 24.2f, ShelfMiddle, 3)),
                        backFromTheFloor(goalBody("CreamCarton", Bound::Box, SoundMaterial::Plastic, 1.f), CreamOnFloor)));
    Physics sugar = backFromTheFloor(goalBody("SugarJar", Bound::Cylinder, SoundMaterial::Glass, 1.5f), SugarOnFloor);
    sugar.radius = 0.4f;
    sugar.height = size("SugarJar").y;
    s.add(physicsObject(at("Sugar", Sugar, onTop("SugarJar", 24.2f, ShelfMiddle, 8)), sugar));
    const Vec3 floorSize = size("KitchenFloor");
    const Vec3 floorZone{floorSize.x, 0.4f, floorSize.z};
    addBackFromTheFloor(s, "Bananas", Bananas, BananasHeld, BananasOnFloor, {5, 0.2f, 0}, floorZone);
    addBackFromTheFloor(s, "Cream", Cream, CreamHeld, CreamOnFloor, {5, 0.2f, 0}, floorZone);
    addBackFromTheFloor(s, "Sugar", Sugar, SugarHeld, SugarOnFloor, {5, 0.2f, 0}, floorZone);

    // ---- the stove, the kettle and the radio
    // Lifting it off is the task, so the hand's touches cost nothing: its whistle
    // is what gives Tidelin away.
    Physics kettle = goalBody("Kettle", Bound::Convex, SoundMaterial::Metal, 2.f);
    const Vec3 kettleAt = onTop("Kettle", 8, Worktop, 9.75f);
    s.add(physicsObject(at("Kettle", Kettle, kettleAt), kettle));
    Physics radio = looseBody("Radio", Bound::Box, SoundMaterial::Plastic, 3.f, 4.f);
    radio.grabbable = true;
    const Vec3 radioAt = onTop("Radio", 13, Worktop, 10.6f);
    s.add(physicsObject(at("Radio", RadioSet, radioAt), radio));

    Trigger inside;
    inside.condition = Condition::ObjectInside;
    inside.onceMetAlwaysMet = false;
    Trigger kettleOnHeat = inside;
    kettleOnHeat.physicsObjectIds = ids({Kettle});
    s.add(trigger(zone("Kettle on the heat", KettleOnHeat, {8, Worktop + 0.6f, 9.75f}, {1.6f, 1.2f, 1.6f}),
                  kettleOnHeat, Event()));
    Trigger whistling;
    whistling.startExpression = ids({KettleOnHeat});
    whistling.condition = Condition::Immediately;
    // A point every 15 s: played by hand, the bananas reach the big bowl beside
    // the stove about four minutes in, and the dessert must still be made quietly.
    s.add(trigger(at("Whistle heard next door", KettleWhistleSuspicion, kettleAt), whistling, addSuspicion(1, 15)));
    Trigger kettleOff;
    kettleOff.condition = Condition::ObjectOutside;
    kettleOff.physicsObjectIds = ids({Kettle});
    kettleOff.onceMetAlwaysMet = true;
    s.add(trigger(zone("Kettle off the heat", KettleOff, {8, Worktop + 0.6f, 9.75f}, {1.6f, 1.2f, 1.6f}), kettleOff,
                  challenge("Kettle off the heat")));
    Particles steam;
    steam.condition = "On Trigger Cond Met";
    steam.triggerId = KettleOnHeat;
    steam.emitter = "Point";
    steam.blend = "Alpha Blend";
    steam.direction = {0.0005f, 0.004f, 0};
    steam.maxAngle = 18;
    steam.minSize = 0.25f;
    steam.maxSize = 0.6f;
    steam.minPerSecond = 14;
    steam.maxPerSecond = 24;
    steam.minColour = 0x80d8dde0;
    steam.maxColour = 0xc0ffffff;
    steam.fadeColour = 0x00ffffff;
    steam.minLifeMs = 900;
    steam.maxLifeMs = 1600;
    s.add(particles(at("Kettle steam", Steam, kettleAt + Vec3(1.0f, 0.5f, 0)), steam));
    Sound whistle;
    whistle.event = "Tidesound/levels/kitchen/kettle";
    whistle.looping = true;
    whistle.trigger = "On Trigger Condition";
    whistle.triggerId = KettleOnHeat;
    s.add(sound(at("Kettle whistle", -1, kettleAt), whistle));

    Trigger radioPlugged = inside;
    radioPlugged.physicsObjectIds = ids({RadioSet});
    s.add(trigger(zone("Radio plugged in", RadioPlugged, radioAt, {2.6f, 2.f, 2.2f}), radioPlugged, Event()));
    Sound radioSong;
    radioSong.event = "Tidesound/levels/kitchen/radio";
    radioSong.looping = true;
    radioSong.volume = 70.f;
    radioSong.trigger = "On Trigger Condition";
    radioSong.triggerId = RadioPlugged;
    s.add(sound(at("Radio song", -1, radioAt), radioSong));
    Sound hum;
    hum.event = "Tidesound/levels/kitchen/fridge";
    hum.looping = true;
    hum.volume = 60.f;
    s.add(sound(at("Fridge hum", -1, {-13, 4, 4}), hum));

    // ---- the challenges at the big bowl
    Trigger bowl = inside;
    bowl.onceMetAlwaysMet = true;
    Trigger bananasIn = bowl;
    bananasIn.physicsObjectIds = ids({Bananas});
    // Held over the bowl counts, as the tutorial's crate over the stack does: by
    // hand, bananas let go from high above it fell beside it. As wide as the
    // bowl's rim and a little more: held over its back half they did not count.
    s.add(trigger(zone("Bananas in the bowl", BananasInBowl, {2, Worktop + 1.6f, 10.4f}, {3.2f, 3.0f, 3.2f}), bananasIn,
                  challenge("Bananas in the bowl")));
    const Vec3 byTheBowl{2, Worktop + 1.f, 10.5f}, byTheBowlSize{7, 2, 3};
    Trigger creamIn = bowl;
    creamIn.physicsObjectIds = ids({Cream});
    s.add(trigger(zone("Cream by the bowl", CreamByBowl, byTheBowl, byTheBowlSize), creamIn,
                  challenge("Cream from the pantry")));
    Trigger sugarIn = bowl;
    sugarIn.physicsObjectIds = ids({Sugar});
    s.add(trigger(zone("Sugar by the bowl", SugarByBowl, byTheBowl, byTheBowlSize), sugarIn,
                  challenge("Sugar from the pantry")));

    addFinish(s, info,
              {ids({CreamByBowl}) + " && " + std::to_string(SugarByBowl) + " && " + std::to_string(BananasInBowl),
               "Banana", DessertReady, Quietly, DessertCard, ExitDoor, byTheBowl,
               "The dessert is ready. Slip out by the door to the living room.", "Content/Screens/Popups/KitchenDone.png",
               {10, 2, -11}, {4, 4, 2}});

    // ---- hints, watchers and guidance
    Trigger welcome;
    welcome.condition = Condition::Immediately;
    welcome.delay = 1.f;
    welcome.onceMetAlwaysMet = true;
    // Continued after the kettle was lifted off, it is off and silent.
    welcome.startExpression = "!" + id(KettleWasOff);
    s.add(trigger(at("Welcome card", WelcomeCard, info.spawn), welcome,
                  popup("The banana cream dessert: bananas, cream and sugar, all by the big bowl on the counter. "
                        "The kettle is whistling: lift it off the stove soon.",
                        "Content/Screens/Popups/KitchenWelcome.png", 8)));
    addWindowInSight(s, WindowWatch, WindowCard, {-8, 4, 8.5f}, {6, 8, 7},
                     "Not in front of the window: the neighbours are watching!",
                     "Content/Screens/Popups/KitchenWindow.png");
    Trigger nearPantry;
    nearPantry.onFoot = true;
    s.add(trigger(zone("Pantry card", PantryCard, {13, 3, 6}, {4, 6, 6}), nearPantry,
                  popup("The pantry: lean on its door to push it open.", "Content/Screens/Popups/KitchenPantry.png",
                        6)));
    Trigger nearKettle = nearPantry;
    nearKettle.startExpression = std::to_string(KettleOnHeat);
    s.add(trigger(zone("Kettle card", KettleCard, {8, 3, 6}, {7, 6, 5}), nearKettle,
                  popup("The kettle is whistling! Lift it off the stove before the neighbours hear.",
                        "Content/Screens/Popups/KitchenKettle.png", 6)));
    // A hand among the china over the table top, not an arm that only passes the
    // table's end: by hand, walking round the east end to the counter rattled it
    // every two seconds.
    Trigger china;
    china.onBody = false;
    s.add(trigger(zone("Rattling china", RattlingChina, {0.2f, 4.1f, -2.55f}, {3.2f, 1.f, 3.1f}), china,
                  addSuspicion(3, 2)));
    // By hand, a hand brought to the table low catches under its top and never
    // gets over the dish; lifted first, it comes down onto the bananas.
    Trigger atTheTable = nearPantry;
    atTheTable.onceMetAlwaysMet = true;
    s.add(trigger(zone("Bananas card", BananasCard, {-4, 3, -2}, {8, 6, 9}), atTheTable,
                  popup("Lift your hand above the table top first (right button, mouse up), then bring it over "
                        "the bananas and hold the left button.",
                        "Content/Screens/Popups/KitchenBananas.png", 8)));

    Trigger after;
    after.condition = Condition::Immediately;
    after.onceMetAlwaysMet = true;
    Trigger grabbed;
    grabbed.condition = Condition::ObjectGrabbed;
    grabbed.onceMetAlwaysMet = true;
    Trigger bananasGrabbed = grabbed;
    bananasGrabbed.physicsObjectIds = ids({Bananas});
    s.add(trigger(at("Bananas found", BananasNormal, {-4, 4, -2}), bananasGrabbed, setNormal("Bananas")));
    Trigger creamNext = after;
    creamNext.startExpression = id(BananasInBowl) + " && !" + id(CreamWasIn);
    s.add(trigger(at("Cream next", CreamGold, {24, 4, 3}), creamNext, setGold("Cream")));
    Trigger creamGrabbed = grabbed;
    creamGrabbed.physicsObjectIds = ids({Cream});
    s.add(trigger(at("Cream found", CreamNormal, {24, 4, 3}), creamGrabbed, setNormal("Cream")));
    Trigger sugarNext = after;
    sugarNext.startExpression = id(CreamByBowl) + " && !" + id(SugarWasIn);
    s.add(trigger(at("Sugar next", SugarGold, {24, 4, 8}), sugarNext, setGold("Sugar")));
    Trigger sugarGrabbed = grabbed;
    sugarGrabbed.physicsObjectIds = ids({Sugar});
    s.add(trigger(at("Sugar found", SugarNormal, {24, 4, 8}), sugarGrabbed, setNormal("Sugar")));

    // ---- checkpoints and music
    Trigger firstCheck = after;
    firstCheck.startExpression = std::to_string(BananasInBowl);
    s.add(trigger(at("Bananas checkpoint", FirstCheckpoint, {2, 4, 10}), firstCheck, checkpoint(0, {2, 1, 5})));
    // Come back to that checkpoint (caught, and Continue), the room loads from
    // its start: the bananas go back into the big bowl, as they were.
    s.add(marker(at("Bananas place", -1, {2, Worktop + 0.8f, 10.4f})));
    keepAtCheckpoint(s, BananasKept, 0, std::to_string(BananasInBowl), "Bananas", "Bananas place", {2, 4, 10});
    // Lifted off the heat, the kettle stays off: caught and Continued, a player
    // who had silenced it found it back on the stove, whistling, its tick gone.
    Trigger kettleCheck = after;
    kettleCheck.startExpression = std::to_string(KettleOff);
    s.add(trigger(at("Kettle checkpoint", KettleCheckpoint, kettleAt), kettleCheck, checkpoint(2, {2, 1, 5})));
    s.add(marker(at("Kettle place", -1, kettleAt + Vec3(2.5f, 0, 0))));
    keepAtCheckpoint(s, KettleKept, 2, std::to_string(KettleOff), "Kettle", "Kettle place", kettleAt);
    // Let go over the counter by the big bowl, or a step in front of it, an
    // ingredient settles by the bowl: by hand a carton that looked over the bowl
    // was let go short of the counter, fell and went back to the pantry, and
    // bananas that had counted while held over the bowl went back to the table.
    const Vec3 nearTheBowl{2, 3.4f, 9.25f}, nearTheBowlSize{9, 4.8f, 5.5f};
    addSettlingOnto(s, "Bananas settle in the bowl", BananasSettle, Bananas, "Bananas", "!" + id(BananasHeld),
                    nearTheBowl, nearTheBowlSize, "Bananas place");
    addSettling(s, "Cream settles by the bowl", CreamSettles, Cream, "Cream", "!" + id(CreamHeld), nearTheBowl,
                nearTheBowlSize, "Cream beside the bowl", {4.f, Worktop + 0.75f, 10.6f});
    addSettling(s, "Sugar settles by the bowl", SugarSettles, Sugar, "Sugar", "!" + id(SugarHeld), nearTheBowl,
                nearTheBowlSize, "Sugar beside the bowl", {0, Worktop + 0.75f, 11.2f});
    Trigger inPantry;
    inPantry.onFoot = true;
    const Vec3 pantryCentre{20.5f, 4, 5.5f}, pantrySize{9, 8, 13};
    s.add(trigger(zone("Pantry checkpoint", PantryCheckpoint, pantryCentre, pantrySize), inPantry,
                  checkpoint(1, {20, 1, 5})));
    s.add(trigger(zone("Pantry music", PantryMusic, pantryCentre, pantrySize), inPantry, musicArea(1)));
    s.add(trigger(zone("Kitchen music", KitchenMusic, {0, 4, 0}, {30, 8, 24}), inPantry, musicArea(0)));
    Particles dust;
    dust.emitter = "Box";
    dust.blend = "Additive";
    dust.box = {4, 3, 5};
    dust.minSize = 0.06f;
    dust.maxSize = 0.14f;
    dust.direction = {0, 0.0003f, 0};
    dust.maxAngle = 40;
    dust.minPerSecond = 4;
    dust.maxPerSecond = 9;
    dust.minColour = 0xff3a3428;
    dust.maxColour = 0xff6a6048;
    dust.minLifeMs = 3000;
    dust.maxLifeMs = 6000;
    s.add(particles(at("Pantry dust", PantryDust, {20.5f, 4, 5.5f}), dust));

    // ---- the rest of the kitchen: things to knock
    Physics chair = looseBody("Chair", Bound::Convex, SoundMaterial::Wood, 6.f, 5.f);
    s.add(physicsObject(at("Chair south", -1, onTop("Chair", -2, 0, -6.3f), {0, 180, 0}), chair));
    s.add(physicsObject(at("Chair north", -1, onTop("Chair", -2, 0, 2.3f)), chair));
    Physics apple = looseBody("Apple", Bound::Sphere, SoundMaterial::Soft, 0.3f, 2.f);
    apple.radius = 0.3f;
    apple.ifHeight = Respawn::Respawn;
    s.add(physicsObject(at("Apple 1", -1, onTop("Apple", -5.9f, TableTop, -1.2f)), apple));
    s.add(physicsObject(at("Apple 2", -1, onTop("Apple", -5.8f, TableTop, -2.9f)), apple));
    Physics china1 = looseBody("Plate", Bound::Convex, SoundMaterial::Glass, 1.f, 0.f);
    s.add(breakable(at("Plate", -1, onTop("Plate", 1.f, TableTop, -2.1f)), china1, Breakable{}));
    s.add(breakable(at("Plate 2", -1, onTop("Plate", -0.9f, TableTop, -1.6f)), china1, Breakable{}));
    Physics teapot = looseBody("Teapot", Bound::Convex, SoundMaterial::Glass, 1.5f, 0.f);
    s.add(breakable(at("Teapot", -1, onTop("Teapot", 0.6f, TableTop, -3.4f)), teapot, Breakable{}));
    Physics pin = looseBody("RollingPin", Bound::Capsule, SoundMaterial::Wood, 1.f, 2.f);
    pin.radius = 0.22f;
    pin.height = size("RollingPin").y - 2.f * pin.radius;
    s.add(physicsObject(at("Rolling pin", -1, {-1, Worktop + 0.22f, 10.f}, {0, 0, 90}), pin));
    Physics tin = looseBody("Tin", Bound::Convex, SoundMaterial::Metal, 1.f, 2.f);
    for (int i = 0; i < 3; ++i)
        s.add(physicsObject(at("Tin " + std::to_string(i + 1), -1, onTop("Tin", 24.2f, ShelfLow, 1.5f + 1.2f * float(i))),
                            tin));
    Physics jar = looseBody("Jar", Bound::Convex, SoundMaterial::Glass, 1.f, 3.f);
    s.add(physicsObject(at("Jam jar", -1, onTop("Jar", 24.2f, ShelfTop, 2)), jar));
    s.add(physicsObject(at("Honey jar", -1, onTop("Jar", 24.2f, ShelfTop, 9)), jar));
    // The cat's bowl by the fridge: a clang for any foot that finds it.
    s.add(physicsObject(at("Cat bowl", -1, onTop("PetBowl", -10, 0, 0.5f)),
                        looseBody("PetBowl", Bound::Convex, SoundMaterial::Metal, 0.5f, 4.f)));
    s.add(physicsObject(at("Flour sack", -1, onTop("FlourSack", 22, 0, 10.5f)),
                        looseBody("FlourSack", Bound::Convex, SoundMaterial::Soft, 5.f, 0.f)));
    // Last, so the bodies before it are made in the order they always were.
    s.add(physicsObject(at("Ceiling", -1, {}), ceiling("KitchenCeiling")));

    // The cream and the sugar by the big bowl stay there, as the bananas and the
    // kettle do: by hand, caught with both by the bowl, Continue had them back
    // on the pantry shelves, their ticks gone. Kept, they do not shine as the
    // next thing to fetch.
    const struct {
        int done, checkpointTrigger, kept, wasIn, number;
        const char* thing;
        const char* place;
    } byTheBowlKept[] = {{CreamByBowl, CreamCheckpoint, CreamKept, CreamWasIn, 3, "Cream", "Cream beside the bowl"},
                         {SugarByBowl, SugarCheckpoint, SugarKept, SugarWasIn, 4, "Sugar", "Sugar beside the bowl"}};
    auto reachedBefore = [](int number) {
        Trigger t = once(when(Condition::CheckPointReached));
        t.checkPoint = number;
        return t;
    };
    for (const auto& k : byTheBowlKept) {
        Trigger reached = after;
        reached.startExpression = id(k.done);
        s.add(trigger(at(std::string(k.thing) + " checkpoint", k.checkpointTrigger, byTheBowl), reached,
                      checkpoint(k.number, {2, 1, 5})));
        keepAtCheckpoint(s, k.kept, k.number, id(k.done), k.thing, k.place, byTheBowl);
        s.add(trigger(at(std::string(k.thing) + " was by the bowl", k.wasIn, byTheBowl),
                      reachedBefore(k.number), Event()));
    }
    s.add(trigger(at("Kettle was off", KettleWasOff, kettleAt), reachedBefore(2), Event()));
    return s;
}

}
