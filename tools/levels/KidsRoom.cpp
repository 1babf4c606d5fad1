// The kids' room: the grandchild's lost doll goes back to her bed (major
// objective "Doll"). The doll lies under the window the neighbours watch; toys
// to put away, a toy train that runs its track once its button is stepped on,
// marbles that throw the body over, a wobbly play mat, soap bubbles that pop.
#include "Levels.h"

#include <cmath>

namespace lvl {

namespace {

const char* const Cards = "Content/Screens/Popups/";
const char* const Next = "Content/Levels/L4DiningGL.irr";
const char* const CutScene = "Content/Videos/ToDiningRoom.ogg";

// Objects 1-99, triggers 100-199, emitters 200-299.
enum {
    Doll = 1, Ball, Drum, BlockA, BlockB, BlockC, RedCrayon, GreenCrayon, Boat, Marble1,
    Train = 15, Lamp, LampShade, Bubble1 = 18, Star = 21,
    PopParticles = 200, BubblesRising = 203, StarsOverBed,
    WelcomeCard = 101, EscCard, ShowDoll, DollShown, LegsWait, LegsFree, WindowWatch, WindowCard, ArmsCard,
    DollFound, DollCheckpoint, FoundCard, DollInBed, DollObjective, DollNormal, LightsDim, Bedtime, AsleepCard,
    ToysAway, TrainButton, AllAboard, Quietly, Marbles, MarblesCard, WobblyMat, MusicWindow, MusicRoom,
    Warning, WayOut, DollInHand, DollSettles
};

}

Scene kidsRoom()
{
    Scene s;
    s.file = "Content/Levels/L3KidsMain.irr";
    s.comment = "The kids' room: the grandchild's lost doll goes back to her bed.";

    LevelInfo info;
    info.spawn = {0, 1, -12};
    info.shadowLightPosition = {-60, 400, -80};
    info.objectives = {{"Find the doll", "She slipped behind the curtains. Look under the window."},
                       {"Doll in her bed", "Lay her on the pillow."},
                       {"Toys in the box", "The ball and the drum go in the toy box."},
                       {"All aboard", "Start the toy train with its red button."},
                       {"Not a peep", "Put the doll to bed before suspicion reaches 20."}};
    info.nextLevel = Next;
    info.videoFile = CutScene;
    info.videoClip = "to the dining room";
    s.add(levelInfo("Kids room start", info));

    // ---- the room and its furniture
    s.add(physicsObject(at("Floor", -1, {}), floorBody("KidsFloor", Bound::Mesh, SoundMaterial::Wood)));
    s.add(physicsObject(at("Walls", -1, {}), staticBody("KidsWalls", Bound::Mesh, SoundMaterial::Hard)));
    Place rug = at("Rug", -1, onTop("Rug", 0, 0, 1));
    rug.scale = {1.75f, 1, 1.67f};
    const Physics flat = drawnOnly("Rug");
    s.add(physicsObject(rug, flat));
    Physics track = flat;
    track.mesh = model("TrainTrack");
    s.add(physicsObject(at("Train track", -1, onTop("TrainTrack", 7, 0, -8)), track));
    const Vec3 bed = onTop("KidsBed", -11, 0, 10.6f);
    s.add(physicsObject(at("Bed", -1, bed), staticBody("KidsBed", Bound::Mesh, SoundMaterial::Soft)));
    const float bedTop = 2.6f;
    s.add(physicsObject(at("Bedside table", -1, onTop("SideTable", -5.5f, 0, 14.5f)),
                        staticBody("SideTable", Bound::Mesh, SoundMaterial::Wood)));
    const float sideTop = size("SideTable").y;
    // A lamp that gives you away when knocked; its shade is fixed to it.
    Physics lamp = looseBody("TableLamp", Bound::Cylinder, SoundMaterial::Metal, 2.f, 10.f);
    lamp.radius = 0.5f;
    lamp.height = 1.6f;
    Physics shade = looseBody("TableLampShade", Bound::Convex, SoundMaterial::Soft, 0.5f, 5.f);
    shade.ifHeight = Respawn::No;
    const Vec3 lampAt = onTop("TableLamp", -5.5f, sideTop, 14.5f);
    s.add(physicsObject(at("Lamp", Lamp, lampAt), lamp)
              .child(physicsObject(at("Lamp shade", LampShade, {0, 0.8f + size("TableLampShade").y * 0.5f, 0}),
                                   shade)));
    Physics decoration = flat;
    decoration.mesh = model("MusicBox");
    decoration.castShadow = true;
    const Vec3 musicBox = onTop("MusicBox", -4.8f, sideTop, 15.2f);
    s.add(physicsObject(at("Music box", -1, musicBox), decoration));
    Sound lullaby;
    lullaby.event = "Tidesound/levels/kids/musicbox";
    lullaby.looping = true;
    lullaby.volume = 70.f;
    s.add(sound(at("Lullaby", -1, musicBox), lullaby));
    const Vec3 toyBox = onTop("ToyBox", 11, 0, 11.5f);
    s.add(physicsObject(at("Toy box", -1, toyBox), staticBody("ToyBox", Bound::Mesh, SoundMaterial::Wood)));
    s.add(physicsObject(at("Wardrobe", -1, onTop("Wardrobe", 15.8f, 0, -8)),
                        staticBody("Wardrobe", Bound::Box, SoundMaterial::Wood)));
    s.add(physicsObject(at("Play mat", -1, onTop("PlayMat", -6, 0, -6)),
                        staticBody("PlayMat", Bound::Box, SoundMaterial::Soft)));
    s.add(physicsObject(at("Start button", -1, onTop("TrainButton", 8, 0, -13.2f)),
                        staticBody("TrainButton", Bound::Box, SoundMaterial::Plastic)));
    s.add(physicsObject(at("Bubble machine", -1, onTop("BubbleMachine", -2, 0, 9)),
                        staticBody("BubbleMachine", Bound::Box, SoundMaterial::Plastic)));
    Particles rising;
    rising.emitter = "Ring";
    rising.radius = 0.3f;
    rising.ringThickness = 0.1f;
    rising.minSize = 0.3f;
    rising.maxSize = 0.6f;
    rising.direction = {0, 0.004f, 0};
    rising.minPerSecond = 2;
    rising.maxPerSecond = 5;
    rising.minColour = 0x80a0d8ffu;
    rising.maxColour = 0xc0e0ffffu;
    rising.minLifeMs = 2500;
    rising.maxLifeMs = 4000;
    rising.maxAngle = 25;
    s.add(particles(at("Bubbles rising", BubblesRising, {-2, 1.6f, 9}), rising));

    // ---- the doll and the toys
    Physics doll = goalBody("Doll", Bound::Convex, SoundMaterial::Soft, 1.f);
    // Under the window but clear of its sill: under the sill a doll taken and
    // lifted met it from below and would not rise.
    s.add(physicsObject(at("Doll", Doll, onTop("Doll", -15.2f, 0, 0.6f)), doll));
    // A hull of few faces, not a true sphere: nudged, a sphere rolls on
    // across the room into a corner; the hull settles within a few steps.
    Physics ball = goalBody("Ball", Bound::Convex, SoundMaterial::Plastic, 1.f);
    ball.colMesh = model("BallHull");
    ball.suspicion = 2.f;
    s.add(physicsObject(at("Ball", Ball, {-4, 0.95f, 2}), ball));
    // The drum booms whenever something knocks it.
    Physics drum = goalBody("ToyDrum", Bound::Cylinder, SoundMaterial::Wood, 2.f);
    drum.radius = 0.6f;
    drum.height = 2.f;
    drum.suspicion = 4.f;
    Sound beat;
    beat.event = "Tidesound/levels/kids/drum";
    beat.trigger = "On Parent Collision";
    s.add(physicsObject(at("Drum", Drum, onTop("ToyDrum", 4, 0, 2)), drum).child(sound(at("Drum beat", -1, {}), beat)));
    const struct {
        const char* name;
        int id;
        const char* model;
        Vec3 at;
    } blocks[] = {{"Block A", BlockA, "LetterBlockA", {-1, 0.7f, 4}},
                  {"Block B", BlockB, "LetterBlockB", {0.8f, 0.7f, 5}},
                  {"Block C", BlockC, "LetterBlockC", {-0.1f, 2.12f, 4.5f}}};
    for (const auto& b : blocks) {
        Physics block = goalBody(b.model, Bound::Box, SoundMaterial::Wood, 2.f);
        block.suspicion = 2.f;
        s.add(physicsObject(at(b.name, b.id, b.at), block));
    }
    Physics crayon = goalBody("Crayon", Bound::Capsule, SoundMaterial::Plastic, 0.3f);
    crayon.radius = 0.2f;
    crayon.height = 1.6f;
    s.add(physicsObject(at("Red crayon", RedCrayon, {-6, 0.2f, 5}, {0, 0, 90}), crayon));
    s.add(physicsObject(at("Green crayon", GreenCrayon, {-5.5f, 0.2f, 6.2f}, {0, 30, 90}), crayon));
    Physics boat = goalBody("ToyBoat", Bound::Convex, SoundMaterial::Wood, 1.f);
    boat.suspicion = 1.f;
    s.add(physicsObject(at("Toy boat", Boat, onTop("ToyBoat", 5, 0, 7)), boat));
    // Marbles spilled by the wardrobe: they trip a careless foot.
    const float marbles[][2] = {{12.0f, -2.5f}, {12.8f, -1.6f}, {13.3f, -2.9f}, {11.6f, -1.2f}, {12.6f, -0.6f}};
    for (int n = 0; n < 5; ++n) {
        Physics marble = looseBody("Marble", Bound::Sphere, SoundMaterial::Glass, 0.2f, 1.f);
        marble.radius = 0.25f;
        marble.tripHazard = true;
        marble.friction = 0.3f;
        s.add(physicsObject(at("Marble " + id(n + 1), Marble1 + n, {marbles[n][0], 0.25f, marbles[n][1]}), marble));
    }
    // The toy train waits at the end of its track; once started it runs for good.
    Physics train = looseBody("ToyTrain", Bound::Convex, SoundMaterial::Plastic, 2.f, 5.f);
    Sound running;
    running.event = "Tidesound/levels/kids/train";
    running.trigger = "On Trigger Condition";
    running.triggerId = TrainButton;
    running.looping = true;
    running.volume = 80.f;
    const float trackRadius = 3.5f;
    s.add(physicsObject(at("Toy train", Train, onTop("ToyTrain", 7 + trackRadius, 0, -8), {0, 90, 0}), train)
              .child(sound(at("Train running", -1, {}), running)));
    // Soap bubbles on the floor: a foot pops them, and bedtime pops the rest.
    const Vec3 bubbles[] = {{-1.5f, 0.5f, -8.5f}, {1.5f, 0.5f, -7.0f}, {-2.5f, 0.5f, -3.0f}};
    for (int n = 0; n < 3; ++n) {
        Physics bubble = looseBody("Bubble", Bound::Sphere, SoundMaterial::Soft, 0.05f, 0.f);
        bubble.radius = 0.5f;
        bubble.friction = 1.f;
        bubble.disappearOnTouch = true;
        bubble.transparent = true;
        bubble.castShadow = false;
        bubble.emitOnDeath = true;
        bubble.particleId = PopParticles + n;
        bubble.particleLifeTime = 0.8f;
        bubble.ifTriggerMet = Respawn::Deactivate;
        bubble.triggerId = Bedtime;
        s.add(physicsObject(at("Bubble " + id(n + 1), Bubble1 + n, bubbles[n]), bubble));
        Particles pop;
        pop.blend = "Additive";
        pop.minSize = 0.15f;
        pop.maxSize = 0.3f;
        pop.direction = {0, 0.006f, 0};
        pop.minPerSecond = 40;
        pop.maxPerSecond = 80;
        pop.minColour = 0xff80c0ffu;
        pop.minLifeMs = 300;
        pop.maxLifeMs = 600;
        pop.maxAngle = 180;
        s.add(particles(at("Bubble pop " + id(n + 1), PopParticles + n, bubbles[n]), pop));
    }
    // A star on the wall above the bed lights up once the doll is asleep.
    Physics star = staticBody("StarSticker", Bound::Box, SoundMaterial::Soft);
    star.activeAtStart = false;
    star.ifTriggerMet = Respawn::Activate;
    star.triggerId = DollInBed;
    s.add(physicsObject(at("Star sticker", Star, {-11, 6.8f, 15.85f}), star));
    Particles stars;
    stars.condition = "On Trigger Cond Met";
    stars.triggerId = DollInBed;
    stars.emitter = "Box";
    stars.box = {2.5f, 0.5f, 4};
    stars.blend = "Additive";
    stars.direction = {0, 0.001f, 0};
    stars.minPerSecond = 8;
    stars.maxPerSecond = 16;
    stars.minColour = 0xffc0a040u;
    stars.maxColour = 0xfffff0a0u;
    stars.minLifeMs = 1500;
    stars.maxLifeMs = 3000;
    stars.maxAngle = 60;
    s.add(particles(at("Stars over the bed", StarsOverBed, {bed.x, 5, 11}), stars));
    Sound squeak;
    squeak.event = "Tidesound/levels/kids/squeak";
    squeak.trigger = "On Trigger Condition";
    squeak.triggerId = WobblyMat;
    s.add(sound(at("Squeak", -1, {-6, 0.5f, -6}), squeak));

    // ---- triggers
    const Vec3 windowAt{-15.2f, 3, 0}, windowSize{5.6f, 6, 8};
    const Vec3 pillowAt{bed.x, bedTop + 1.3f, 13.f}, pillowSize{5.f, 2.2f, 4.f};
    // The box's inside lies in front of its open lid.
    const Vec3 toyBoxAt{toyBox.x, 1.35f, toyBox.z - 0.45f}, toyBoxSize{5.4f, 2.2f, 4.f};
    const Vec3 here;

    // Arrival: a card; the camera shows the doll at the window while the legs wait.
    s.add(trigger(at("Welcome card", WelcomeCard, here),
                  delayed(once(when(Condition::Immediately)), 1.f),
                  popup("The grandchild's doll is lost. Put her back on the bed.", std::string(Cards) + "KidsIntro.png",
                        9.f)));
    s.add(trigger(at("Esc puts the card away", EscCard, here),
                  [] { Trigger t = when(Condition::EscPressed); t.popUpTriggerId = WelcomeCard; return t; }(),
                  removePopup()));
    s.add(trigger(at("Show the doll", ShowDoll, here), after("!" + id(DollShown)),
                  moveCamera({-6, 9, -8}, {-17, 2, 0.5f}, false)));
    s.add(trigger(at("Doll shown", DollShown, here),
                  delayed(once(when(Condition::Immediately)), 4.5f), setGold("Doll")));
    Controls wait;
    wait.walking = "Disable";
    s.add(trigger(at("Legs wait for the camera", LegsWait, here), after("!" + id(DollShown)), toggleControls(wait)));
    Controls free;
    free.walking = "Enable";
    s.add(trigger(at("Legs free again", LegsFree, here), once(after(id(DollShown))), toggleControls(free)));

    // At the window the neighbours see you. Walking in, taking the doll and
    // walking out took two and a half minutes by hand: that costs half the meter.
    s.add(trigger(zone("Neighbours see the window", WindowWatch, windowAt, windowSize), when(Condition::PlayerCollide),
                  addSuspicion(1.f, 3.f)));
    s.add(trigger(zone("Window card", WindowCard, windowAt, windowSize), once(when(Condition::PlayerCollide)),
                  popup("The neighbours can see you here. Be quick!", std::string(Cards) + "KidsWindow.png", 6.f)));
    s.add(trigger(at("Arms mode card", ArmsCard, here), after("!" + id(DollFound), Condition::MiddleMousePressed),
                  popup("Arms mode: hold the left button by the doll to take her.", std::string(Cards) + "KidsArms.png",
                        7.f)));

    // Challenges: the doll found, laid in bed, toys away, the train started, quietly.
    s.add(trigger(at("Doll found", DollFound, here), once(watching(Condition::ObjectGrabbed, id(Doll))),
                  challenge("Find the doll")));
    // Continue starts the body here: clear of the window's sight, or the meter
    // climbs again before the player has a hand on the controls.
    s.add(trigger(at("Checkpoint: doll found", DollCheckpoint, here), once(after(id(DollFound))),
                  checkpoint(0, {-9.5f, 1, 0})));
    s.add(trigger(at("Found card", FoundCard, here),
                  once([] { Trigger t = when(Condition::CheckPointReached); t.checkPoint = 0; return t; }()),
                  popup("Now carry her to her bed.", std::string(Cards) + "KidsFound.png", 6.f)));
    // Held over the pillow she is not yet in bed: she has to be let go there.
    s.add(trigger(at("Doll in hand", DollInHand, here), watching(Condition::ObjectGrabbed, id(Doll)), Event{}));
    Trigger inBed = once(watching(Condition::ObjectInside, id(Doll)));
    inBed.startExpression = "!" + id(DollInHand);
    s.add(trigger(zone("Doll in bed", DollInBed, pillowAt, pillowSize), inBed, challenge("Doll in her bed")));
    s.add(trigger(zone("Doll objective", DollObjective, pillowAt, pillowSize), inBed, majorObjective("Doll")));
    s.add(trigger(at("Doll glows no more", DollNormal, here), once(after(id(DollInBed))), setNormal("Doll")));
    s.add(trigger(at("Lights dim", LightsDim, here), once(after(id(DollInBed))), fakeTransition()));
    // Bedtime clears the floor: the bubbles pop by their own rule.
    Trigger bedtime = once(when(Condition::MajorObjectiveComplete));
    bedtime.majorObjective = "Doll";
    s.add(trigger(at("Bedtime", Bedtime, here), bedtime, Event{"Remove Object", {}}));
    Trigger asleep = bedtime;
    asleep.delay = 2.5f;
    s.add(trigger(at("Asleep card", AsleepCard, here), asleep,
                  popup("Sleep tight! The door to the dining room is open.", std::string(Cards) + "KidsAsleep.png", 7.f)));
    s.add(trigger(zone("Toys away", ToysAway, toyBoxAt, toyBoxSize),
                  once(watching(Condition::ObjectInside, id(Ball) + "," + id(Drum))), challenge("Toys in the box")));
    // The red button sends the train round its track for good.
    std::vector<Vec3> round;
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 3.14159265f / 4.f;
        round.push_back({7 + trackRadius * std::cos(a), onTop("ToyTrain", 0, 0, 0).y, -8 + trackRadius * std::sin(a)});
    }
    Trigger button = once(when(Condition::PlayerCollide));
    button.onBody = false;
    button.onFoot = true;
    s.add(trigger(zone("Train button", TrainButton, {8, 1.f, -13.2f}, {1.8f, 2, 1.8f}), button,
                  animateSpline(Train, round, 1.2f, 0.5f, true)));
    s.add(trigger(at("All aboard", AllAboard, here), once(after(id(TrainButton))), challenge("All aboard")));
    // With the doll in bed, that is let go there: held over the pillow it was
    // ticked while she was still in the hand. A start on the suspicion takes
    // the place of a start expression, so the objective is the condition.
    Trigger quietly = once(when(Condition::MajorObjectiveComplete));
    quietly.majorObjective = "Doll";
    quietly.startOnSuspicion = true;
    quietly.suspicionGreater = false;
    quietly.suspicionAmount = 20.f;
    s.add(trigger(at("Quietly to bed", Quietly, here), quietly, challenge("Not a peep")));

    // Hazards: marbles throw you over, the play mat wobbles the legs.
    s.add(trigger(zone("Marbles underfoot", Marbles, {12.5f, 0.6f, -2}, {4, 1.2f, 4}), feetOnly(when(Condition::PlayerCollide)),
                  fall({1, 0, 0.3f})));
    s.add(trigger(at("Marbles card", MarblesCard, here), once(after(id(Marbles))),
                  popup("Marbles! Mind your feet.", std::string(Cards) + "KidsMarbles.png", 5.f)));
    s.add(trigger(zone("Wobbly mat", WobblyMat, {-6, 1.2f, -6}, {4.6f, 1.8f, 4.6f}), feetOnly(when(Condition::PlayerCollide)),
                  limp()));

    // Music: tense at the window, calm elsewhere.
    s.add(trigger(zone("Music: at the window", MusicWindow, windowAt, windowSize), when(Condition::PlayerCollide),
                  musicArea(2.f)));
    s.add(trigger(at("Music: in the room", MusicRoom, here), after("!" + id(MusicWindow)), musicArea(1.f)));
    Trigger warning = when(Condition::Immediately);
    warning.startOnSuspicion = true;
    warning.suspicionAmount = 60.f;
    s.add(trigger(at("Suspicion warning", Warning, here), warning,
                  popup("Too loud! The neighbours are looking this way.", std::string(Cards) + "KidsCareful.png", 5.f)));

    // Once the doll sleeps, the east door leads to the dining room.
    Trigger door = after(id(Bedtime), Condition::PlayerCollide);
    door.delay = 0.5f;
    door.resetTimerIfUnmet = true;
    s.add(trigger(zone("Way to the dining room", WayOut, {16.2f, 2.5f, 2}, {3.5f, 5, 4}), door,
                  endLevel(Next, CutScene, "to the dining room")));
    // Let go over the bed or just beside it, she settles on her pillow: by hand a
    // doll that looked over the pillow hung beside the bed and fell to the floor.
    addSettling(s, "Doll settles in bed", DollSettles, Doll, "Doll", "!" + id(DollInHand) + " && !" + id(DollInBed),
                {bed.x, bedTop + 1.9f, bed.z}, {7.f, 3.8f, 12.f}, "Doll on the pillow", {bed.x, bed.y + 3.4f, 13.2f});
    // Last, so the bodies before it are made in the order they always were.
    s.add(physicsObject(at("Ceiling", -1, {}), ceiling("KidsCeiling")));
    return s;
}

}
