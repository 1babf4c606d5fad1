// The guest bedroom: where the storm left Tidelin, and where it learns to
// walk, reach, grab and stack before it goes down to the kitchen.
//
// Tidelin wakes by the south wall. Packing crates stand about the room; the
// lone one goes on top of the stack by the west side, which opens the north
// door. The guest's luggage in the south-east corner is no crate at all. The dresser creaks, the bedside lamp and the alarm clock clatter, the
// glass of water breaks, and the neighbours see whoever stands at the window.
#include "Levels.h"

namespace lvl {

namespace {

// Objects the triggers watch.
enum Objects { LoneCrate = 20, BedsideLamp, AlarmClock };
// Triggers: the first nine are the ones the tutorial has always had.
enum Triggers {
    WelcomeCard = 100,
    NoisyDresser,
    SuspicionWarning,
    StackHint,
    CratesStacked,
    StackedQuietly,
    StackCheckpoint,
    DoneCard,
    NorthDoor,
    ArmsCard,
    WindowWatch,
    WindowCard,
    RoomMusic,
    WindowMusic,
    RattlingNightstand,
};

const char* const CrateMesh = "Content/Models/Room/Crate.obj";
const char* const LuggageFile = "Content/Levels/Sub/L0Luggage.irr";
const float NightstandTop = 2.8f;

Physics crate()
{
    Physics p;
    p.mesh = CrateMesh;
    p.bound = Bound::Box;
    p.isStatic = false;
    p.mass = 10.f;
    p.friction = 0.6f;
    p.soundMaterial = SoundMaterial::Wood;
    p.soundEvent = KnockEvent;
    p.grabbable = true;
    p.ifHeight = Respawn::Respawn;
    p.resetHeight = -50.f;
    return p;
}

Trigger anyTouch()
{
    Trigger t;
    t.onFoot = true;
    return t;
}

}

Scene luggageCorner()
{
    Scene s;
    s.file = LuggageFile;
    s.comment = "The guest's luggage in a corner of the tutorial: a suitcase lying flat, a hatbox on it.";
    s.subLevel = true;
    const float caseTop = size("Suitcase").y;
    Physics suitcase = looseBody("Suitcase", Bound::Box, SoundMaterial::Soft, 8.f, 0.f);
    suitcase.grabbable = true;
    suitcase.resetHeight = -50.f;
    s.add(physicsObject(at("Suitcase", -1, onTop("Suitcase", 1.1f, 0, 0), {0, 20, 0}), suitcase));
    Physics hatbox = looseBody("Hatbox", Bound::Convex, SoundMaterial::Soft, 1.f, 0.f);
    hatbox.grabbable = true;
    hatbox.resetHeight = -50.f;
    s.add(physicsObject(at("Hatbox", -1, onTop("Hatbox", 1.3f, caseTop, 0.1f)), hatbox));
    return s;
}

Scene guestBedroom()
{
    Scene s;
    s.file = "Content/Levels/L0Tutorial.irr";
    s.comment = "The guest bedroom: the tutorial. Walk, reach, grab, and stack the lone crate to open the door.";
    s.ambient = 0.45f;

    LevelInfo info;
    info.spawn = {0, 1, -14};
    // Light from almost straight above: a crate held over the stack throws its
    // shadow on the stack's top, the one way to see it is over and not before it.
    info.shadowLightPosition = {14, 400, 24};
    info.shadowLightTarget = {-6, 0, 4};
    info.objectives = {
        {"Stack the crates", "Lift the lone crate onto the stack of crates."},
        {"Quietly", "Knock nothing over: the neighbours are listening."},
    };
    info.nextLevel = "Content/Levels/L1Kitchen.irr";
    info.videoFile = "Content/Videos/ToKitchen.ogg";
    info.videoClip = "to the kitchen";
    s.add(levelInfo("Tutorial start", info));

    // ---- the room and its furniture
    s.add(physicsObject(at("Floor", -1, {0, -0.5f, 0}), floorBody("BedroomFloor", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Walls", -1, {}), staticBody("BedroomWalls", Bound::Convex, SoundMaterial::Hard)));
    s.add(physicsObject(at("Bed", -1, onTop("GuestBed", 13, 0, 14.5f)),
                        staticBody("GuestBed", Bound::Convex, SoundMaterial::Soft)));
    s.add(physicsObject(at("Nightstand west", -1, onTop("Nightstand", 7.3f, 0, 18.6f)),
                        staticBody("Nightstand", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Nightstand east", -1, onTop("Nightstand", 18.7f, 0, 18.6f)),
                        staticBody("Nightstand", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Wardrobe", -1, onTop("Wardrobe", 18, 0, -4)),
                        staticBody("Wardrobe", Bound::Box, SoundMaterial::Wood)));
    // The dresser stands where the crate on it has always stood: its top at 4.
    s.add(physicsObject(at("Dresser", -1, onTop("Dresser", 6, 0, 4)),
                        staticBody("Dresser", Bound::Box, SoundMaterial::Wood)));
    Place rug = at("Rug", -1, onTop("Rug", -2, 0, -4));
    rug.scale = {1.5f, 1, 1.5f};
    s.add(physicsObject(rug, drawnOnly("Rug")));

    // ---- the crates: the lesson
    s.add(physicsObject(at("Crate on table", -1, {6, 5, 4}), crate()));
    // The stack's crates never glow, so near the stack only the lone crate
    // does. A newcomer took the stack's glowing top crate for the lone one and
    // carried it off, leaving no stack to put anything on.
    Physics stackCrate = crate();
    stackCrate.grabbable = false;
    s.add(physicsObject(at("Crate low", -1, {-6, 1, 4}), stackCrate));
    s.add(physicsObject(at("Crate stacked", -1, {-6, 3.05f, 4}), stackCrate));
    s.add(physicsObject(at("Crate alone", LoneCrate, {-3, 1, 10}, {0, 30, 0}), crate()));
    s.add(subLevel(at("Luggage corner", -1, {12, 0, -12}), LuggageFile));

    // ---- things that give Tidelin away
    Physics lamp = looseBody("BedsideLamp", Bound::Convex, SoundMaterial::Metal, 2.f, 6.f);
    s.add(physicsObject(at("Bedside lamp", BedsideLamp, onTop("BedsideLamp", 6.8f, NightstandTop, 18.9f)), lamp));
    s.add(breakable(at("Glass of water", -1, onTop("Tumbler", 7.9f, NightstandTop, 18.1f)),
                    looseBody("Tumbler", Bound::Convex, SoundMaterial::Glass, 0.5f, 0.f), Breakable{}));
    s.add(physicsObject(at("Alarm clock", AlarmClock, onTop("AlarmClock", 18.7f, NightstandTop, 18.6f)),
                        looseBody("AlarmClock", Bound::Box, SoundMaterial::Metal, 0.6f, 4.f)));
    s.add(physicsObject(at("Chair", -1, onTop("Chair", 6, 0, 0.4f), {0, 180, 0}),
                        looseBody("Chair", Bound::Convex, SoundMaterial::Wood, 6.f, 5.f)));

    // ---- sounds and light
    Sound clock;
    clock.event = "Tidesound/levels/tutorial/clock";
    clock.volume = 80.f;
    clock.looping = true;
    s.add(sound(at("Wall clock", -1, {0, 6, 19.8f}), clock));
    Sound rain;
    rain.event = "Tidesound/levels/bedroom/rain";
    rain.volume = 70.f;
    rain.looping = true;
    s.add(sound(at("Rain on the window", -1, {-19.5f, 6, -7}), rain));
    Particles dust;
    dust.emitter = "Box";
    dust.blend = "Additive";
    dust.box = {4, 2, 4};
    dust.minSize = 0.08f;
    dust.maxSize = 0.16f;
    dust.direction = {0, 0.0004f, 0};
    dust.maxAngle = 30;
    dust.minPerSecond = 4;
    dust.maxPerSecond = 10;
    dust.minColour = 0xff3a3428;
    dust.maxColour = 0xff6a6048;
    dust.minLifeMs = 3000;
    dust.maxLifeMs = 6000;
    s.add(particles(at("Dust in the light", -1, {0, 3, 4}), dust));

    // ---- the lesson's cards and challenges
    Trigger welcome;
    welcome.condition = Condition::Immediately;
    welcome.delay = 1.f;
    welcome.onceMetAlwaysMet = true;
    s.add(trigger(at("Welcome card", WelcomeCard, info.spawn), welcome,
                  popup("Walk over to the crates: the mouse buttons lift your feet. Nobody may hear you.",
                        "Content/Screens/Popups/Welcome.png", 7)));
    s.add(trigger(zone("Noisy dresser", NoisyDresser, {6, 2, 4}, {6.4f, 4.4f, 4.4f}), anyTouch(), addSuspicion(5, 2)));
    Trigger tooLoud;
    tooLoud.startOnSuspicion = true;
    tooLoud.suspicionAmount = 20.f;
    tooLoud.condition = Condition::Immediately;
    s.add(trigger(at("Suspicion warning", SuspicionWarning, {}), tooLoud,
                  popup("Too loud! Keep away from the dresser and the nightstands.",
                        "Content/Screens/Popups/Suspicion.png", 5)));
    Trigger armsNear;
    armsNear.onFoot = true;
    armsNear.onBody = false;
    armsNear.onArm = false;
    armsNear.onceMetAlwaysMet = true;
    s.add(trigger(zone("Arms card", ArmsCard, {-3, 2, 10}, {9, 4, 9}), armsNear,
                  popup("Space switches to your arms: hold the left button to grab.",
                        "Content/Screens/Popups/BedroomArms.png", 6)));
    Trigger hint = anyTouch();
    hint.startExpression = "!" + std::to_string(CratesStacked);
    s.add(trigger(at("Stack hint", StackHint, {-3, 1, 10}), hint,
                  popup("Lift this crate onto the stack.", "Content/Screens/Popups/Stack.png", 6)));
    Trigger onStack;
    onStack.condition = Condition::ObjectInside;
    onStack.physicsObjectIds = std::to_string(LoneCrate);
    onStack.onceMetAlwaysMet = true;
    s.add(trigger(at("Crates stacked", CratesStacked, {-6, 5.1f, 4}), onStack, challenge("Stack the crates")));
    Trigger quietly = onStack;
    quietly.startOnSuspicion = true;
    quietly.suspicionGreater = false;
    quietly.suspicionAmount = 10.f;
    s.add(trigger(at("Stacked quietly", StackedQuietly, {-6, 5.1f, 4}), quietly, challenge("Quietly")));
    Trigger stacked;
    stacked.startExpression = std::to_string(CratesStacked);
    stacked.condition = Condition::Immediately;
    stacked.onceMetAlwaysMet = true;
    s.add(trigger(at("Stack checkpoint", StackCheckpoint, {}), stacked, checkpoint(0, {-3, 1, 4})));
    Trigger reached;
    reached.condition = Condition::CheckPointReached;
    reached.checkPoint = 0;
    reached.onceMetAlwaysMet = true;
    s.add(trigger(at("Done card", DoneCard, {}), reached,
                  popup("The way out is open: the north door.", "Content/Screens/Popups/Done.png", 6)));
    Trigger out = anyTouch();
    out.startExpression = std::to_string(CratesStacked);
    out.delay = 0.5f;
    out.resetTimerIfUnmet = true;
    // The doorway from the floor to the door's top: a box of 1 at knee height
    // lay under the torso, so a body walking into the door stood there and
    // only a swinging arm or a foot now and then could end the level.
    s.add(trigger(zone("North door", NorthDoor, {0, 2.5f, 18.5f}, {3, 5, 2}), out,
                  endLevel(info.nextLevel, info.videoFile, info.videoClip)));

    // ---- the window, the music and the things on the nightstand
    addWindowInSight(s, WindowWatch, WindowCard, {-17, 4, -7}, {6, 8, 8},
                     "Away from the window: the neighbours across the lane can see in!",
                     "Content/Screens/Popups/BedroomWindow.png");
    Trigger inRoom;
    inRoom.onFoot = true;
    inRoom.startExpression = "!" + std::to_string(WindowWatch);
    s.add(trigger(zone("Bedroom music", RoomMusic, {0, 4, 0}, {40, 8, 40}), inRoom, musicArea(0)));
    Trigger atWindow;
    atWindow.onFoot = true;
    s.add(trigger(zone("Window music", WindowMusic, {-17, 4, -7}, {6, 8, 8}), atWindow, musicArea(1)));
    Trigger handsOff;
    handsOff.onBody = false;
    s.add(trigger(zone("Rattling nightstand", RattlingNightstand, {7.3f, NightstandTop + 0.8f, 18.6f}, {3, 1.6f, 3}),
                  handsOff, addSuspicion(3, 2)));
    // Last, so the bodies before it are made in the order they always were.
    s.add(physicsObject(at("Ceiling", -1, {}), ceiling("BedroomCeiling")));
    return s;
}

}
