// The front hall at the door: the final mission. Flowers in the vase, slippers
// by the door, the porch light on, then hide in the coat cupboard before the
// owners come in. Hidden, you watch them arrive and the game ends in the
// credits; still out when they open the door, you are caught.
#include "Levels.h"

namespace lvl {

namespace {

const char* const Cards = "Content/Screens/Popups/";
const char* const CutScene = "Content/Videos/OwnersHome.ogg";

// Objects 1-99, triggers 100-199, emitters 200-299.
enum {
    Vase = 1, Bouquet, LeftSlipper, RightSlipper, UmbrellaStand, CoatStand, Headlights = 10,
    PorchLight = 200,
    WelcomeCard = 100, Flowers, Slippers, Switch, MusicReady, HideCard, NotReadyCard, FlowersCheckpoint, BouquetNormal,
    Hidden = 110, Arrive, WatchDoor, HeadlightsCross, KeysTurn, QuietToTheEnd, ComeHome, HiddenCheckpoint,
    Warn = 120, MusicHurry, Caught, SeeYou, CaughtCard, GameOver,
    WindowWatch = 130, Warning, MusicHall, LeftHeld, LeftOnFloor, RightHeld, RightOnFloor,
    LeftSlipperNext = 140, RightSlipperNext, LeftSlipperFound, RightSlipperFound, BouquetHeld, BouquetSettles,
    LeftSettles, RightSettles
};

}

Scene frontHall()
{
    Scene s;
    s.file = "Content/Levels/L4Finale.irr";
    s.comment = "The front hall at the door: the final mission before the owners come home.";

    // The finale ends the game: the credits screen shows the end scene.
    LevelInfo info;
    info.spawn = {-10, 1, -8};
    info.shadowLightPosition = {-40, 400, 80};
    info.objectives = {{"Flowers in the vase", "The bouquet on the bench goes in the vase on the hall table."},
                       {"Slippers by the door", "Both slippers on the doormat."},
                       {"Porch light on", "Reach up to the switch by the front door."},
                       {"Hide!", "Into the coat cupboard under the stairs."},
                       {"Not a sound", "Be hidden before suspicion reaches 25."}};
    info.videoFile = CutScene;
    info.videoClip = "the owners come home";
    s.add(levelInfo("Front hall start", info));

    // ---- the hall
    s.add(physicsObject(at("Floor", -1, {}), floorBody("HallFloor", Bound::Mesh, SoundMaterial::Hard)));
    s.add(physicsObject(at("Walls", -1, {}), staticBody("HallWalls", Bound::Mesh, SoundMaterial::Hard)));
    Physics flat;
    flat.mesh = model("Doormat");
    flat.bound = Bound::None;
    flat.castShadow = false;
    const Vec3 doormat = onTop("Doormat", 0, 0, 9.6f);
    s.add(physicsObject(at("Doormat", -1, doormat), flat));
    s.add(physicsObject(at("Stairs", -1, onTop("Staircase", 12.25f, 0, -4.5f)),
                        staticBody("Staircase", Bound::Mesh, SoundMaterial::Wood)));
    // The coat cupboard under the landing: the hiding place, behind its door.
    const Vec3 cupboard = onTop("CoatCupboard", 12.25f, 0, 8.3f);
    s.add(physicsObject(at("Coat cupboard", -1, cupboard), staticBody("CoatCupboard", Bound::Mesh, SoundMaterial::Wood)));
    // As light as the kitchen's swing door, which gives way to a leaning body.
    Physics cupboardDoor = looseBody("CupboardDoor", Bound::Box, SoundMaterial::Wood, 3.f, 0.f);
    cupboardDoor.ifHeight = Respawn::No;
    Door swingIn;
    swingIn.bothWays = true;
    // The doorway lies a little north of the cupboard's middle (its side wall is on the south).
    s.add(door(at("Cupboard door", -1, {cupboard.x - 1.6f, 2.72f, 8.45f}, {0, 90, 0}), cupboardDoor, swingIn));
    const Vec3 table = onTop("HallTable", -12.5f, 0, 2);
    s.add(physicsObject(at("Hall table", -1, table), staticBody("HallTable", Bound::Mesh, SoundMaterial::Wood)));
    const float tableTop = size("HallTable").y;
    s.add(physicsObject(at("Bench", -1, onTop("HallBench", 6, 0, -10.5f)),
                        staticBody("HallBench", Bound::Mesh, SoundMaterial::Wood)));
    const float benchTop = size("HallBench").y;
    s.add(physicsObject(at("Grandfather clock", -1, onTop("TallClock", -13.2f, 0, -7), {0, 90, 0}),
                        staticBody("TallClock", Bound::Box, SoundMaterial::Wood)));
    Sound tick;
    tick.event = "Tidesound/levels/livingroom/clock";
    tick.looping = true;
    tick.volume = 70.f;
    s.add(sound(at("Hall clock", -1, {-13, 6, -7}), tick));

    // ---- the last touches
    // The vase on the hall table waits for the bouquet on the bench; bumping it is heard.
    Physics vase = staticBody("TallVase", Bound::Mesh, SoundMaterial::Glass);
    vase.suspicion = 4.f;
    const Vec3 vaseAt = onTop("TallVase", -12.5f, tableTop, 2);
    s.add(physicsObject(at("Vase", Vase, vaseAt), vase));
    Physics bouquet = goalBody("Bouquet", Bound::Convex, SoundMaterial::Soft, 0.6f);
    bouquet.gold = true;
    s.add(physicsObject(at("Bouquet", Bouquet, {6, benchTop + 0.5f, -10.5f}, {0, 0, 90}), bouquet));
    // The owner's slippers on the shoe rack by the stairs: on the floor they
    // lay farther below the shoulder than the arm reaches.
    const Vec3 rack = onTop("MagazineRack", 8.3f, 0, -2.6f);
    s.add(physicsObject(at("Shoe rack", -1, rack), staticBody("MagazineRack", Bound::Box, SoundMaterial::Wood)));
    const float rackTop = size("MagazineRack").y;
    Physics slipper = goalBody("Slipper", Bound::Box, SoundMaterial::Soft, 0.3f);
    slipper.ifTriggerMet = Respawn::Respawn;
    slipper.triggerId = LeftOnFloor;
    s.add(physicsObject(at("Left slipper", LeftSlipper, onTop("Slipper", 7.8f, rackTop, -2.6f), {0, 8, 0}), slipper));
    slipper.triggerId = RightOnFloor;
    s.add(physicsObject(at("Right slipper", RightSlipper, onTop("Slipper", 8.8f, rackTop, -2.6f), {0, -5, 0}), slipper));
    // The umbrella stand rattles when knocked.
    Physics stand = looseBody("UmbrellaStand", Bound::Cylinder, SoundMaterial::Metal, 3.f, 6.f);
    stand.radius = 0.5f;
    stand.height = 1.8f;
    Sound rattle;
    rattle.event = "Tidesound/levels/hall/umbrella";
    rattle.trigger = "On Parent Collision";
    s.add(physicsObject(at("Umbrella stand", UmbrellaStand, onTop("UmbrellaStand", -4.5f, 0, 10.5f)), stand)
              .child(sound(at("Umbrellas rattle", -1, {}), rattle)));
    s.add(physicsObject(at("Coat stand", CoatStand, onTop("CoatStand", -7.5f, 0, 10.6f)),
                        looseBody("CoatStand", Bound::Convex, SoundMaterial::Wood, 6.f, 10.f)));
    // The car's headlights cross the window when the owners arrive.
    Physics glow;
    glow.mesh = model("HeadlightGlow");
    glow.bound = Bound::None;
    glow.transparent = true;
    glow.castShadow = false;
    glow.receiveShadow = false;
    glow.activeAtStart = false;
    glow.ifTriggerMet = Respawn::Activate;
    glow.triggerId = Arrive;
    const Vec3 glowFrom{12, 6.2f, 11.7f}, glowTo{2, 6.2f, 11.7f};
    s.add(physicsObject(at("Headlight glow", Headlights, glowFrom), glow));

    // The porch light comes on over the door.
    Particles porch;
    porch.condition = "On Trigger Cond Met";
    porch.triggerId = Switch;
    porch.emitter = "Ring";
    porch.radius = 1.2f;
    porch.ringThickness = 0.3f;
    porch.blend = "Additive";
    porch.minSize = 0.3f;
    porch.maxSize = 0.6f;
    porch.direction = {0, 0.0005f, 0};
    porch.minPerSecond = 10;
    porch.maxPerSecond = 20;
    porch.minColour = 0xffa08030u;
    porch.maxColour = 0xfffff0b0u;
    porch.minLifeMs = 800;
    porch.maxLifeMs = 1500;
    porch.maxAngle = 40;
    s.add(particles(at("Porch light", PorchLight, {0, 9.8f, 11.4f}), porch));
    Sound click;
    click.event = "Tidesound/levels/hall/switch";
    click.trigger = "On Trigger Condition";
    click.triggerId = Switch;
    s.add(sound(at("Switch click", -1, {3.6f, 3, 11.9f}), click));
    Sound car = click;
    car.event = "Tidesound/levels/hall/car";
    car.triggerId = Arrive;
    s.add(sound(at("Car in the lane", -1, {8, 4, 14}), car));
    Sound keys = click;
    keys.event = "Tidesound/levels/hall/keys";
    keys.triggerId = KeysTurn;
    s.add(sound(at("Keys in the lock", -1, {0, 4, 12.5f}), keys));

    // ---- triggers
    const Vec3 here;
    const Vec3 cupboardAt{cupboard.x + 0.15f, 2.5f, 8.3f}, cupboardSize{3.1f, 5, 5.6f};

    // The final mission: three last touches.
    s.add(trigger(at("Welcome card", WelcomeCard, here), delayed(once(when(Condition::Immediately)), 1.f),
                  popup("The owners are on their way home! Last touches in the hall, then hide.",
                        std::string(Cards) + "HallIntro.png", 8.f)));
    // Inside the urn below its rim: a bouquet bouncing off the rim does not count.
    const float vaseFloor = tableTop;
    s.add(trigger(zone("Flowers in the vase", Flowers, {vaseAt.x, vaseFloor + 0.8f, vaseAt.z}, {1.3f, 0.7f, 1.3f}),
                  once(watching(Condition::ObjectInside, id(Bouquet))), challenge("Flowers in the vase")));
    s.add(trigger(at("Checkpoint: flowers", FlowersCheckpoint, here), once(after(id(Flowers))),
                  checkpoint(0, {-9, 1, 2})));
    s.add(trigger(at("Bouquet in place", BouquetNormal, here), once(after(id(Flowers))), setNormal("Bouquet")));
    s.add(trigger(zone("Slippers by the door", Slippers, {doormat.x, 0.7f, doormat.z}, {5, 1.6f, 3}),
                  once(watching(Condition::ObjectInside, id(LeftSlipper) + "," + id(RightSlipper))),
                  challenge("Slippers by the door")));
    Trigger reach = once(when(Condition::PlayerCollide));
    reach.onBody = false;
    reach.onArm = true;
    reach.onFoot = false;
    // Triggers do not feel the arm's grabbing end, only the arm nearer the
    // shoulder, so the zone reaches a unit west of the plate: by hand, a hand
    // resting on the plate from the doormat turned nothing on.
    s.add(trigger(zone("Porch light on", Switch, {3.1f, 2.8f, 11.f}, {3.2f, 3.2f, 2.f}), reach,
                  challenge("Porch light on")));
    const std::string ready = id(Flowers) + " && " + id(Slippers) + " && " + id(Switch);
    s.add(trigger(at("Music: the hall ready", MusicReady, here), once(after(ready)), musicArea(2.f)));
    s.add(trigger(at("Hide card", HideCard, here), once(after(ready)),
                  popup("All set! Now hide in the coat cupboard under the stairs.", std::string(Cards) + "HallHide.png",
                        7.f)));
    s.add(trigger(zone("Not ready card", NotReadyCard, cupboardAt, cupboardSize),
                  after("!" + id(HideCard), Condition::PlayerCollide),
                  popup("Not yet: the hall is not ready.", std::string(Cards) + "HallNotReady.png", 4.f)));

    // Hidden: the controls go still, the camera watches the door from the cupboard,
    // the car comes, the keys turn, and the owners come home to the end of the game.
    Trigger hide = once(after(id(HideCard), Condition::PlayerCollide));
    hide.onArm = false;
    s.add(trigger(zone("Hidden", Hidden, cupboardAt, cupboardSize), hide, challenge("Hide!")));
    Controls still;
    still.arms = "Disable";
    still.feet = "Enable";
    still.forceFeet = true;
    still.grabbing = "Disable";
    still.forceRelease = true;
    still.walking = "Disable";
    s.add(trigger(at("Owners arrive", Arrive, here), once(after(id(Hidden))), toggleControls(still)));
    s.add(trigger(at("Watch the door", WatchDoor, here), once(after(id(Hidden))),
                  moveCamera({11.6f, 5.5f, 6.5f}, {0, 4, 11.5f}, false)));
    s.add(trigger(at("Headlights cross", HeadlightsCross, here), once(after(id(Hidden))),
                  animateStraight(Headlights, glowFrom, glowTo, 2500, false)));
    s.add(trigger(at("Keys turn", KeysTurn, here), delayed(once(after(id(Hidden))), 3.f), musicArea(4.f)));
    // Hidden records a checkpoint in the cupboard: a start on the suspicion
    // takes the place of a start expression, so reaching it is the condition
    // (else "Not a sound" is ticked as the hall opens).
    s.add(trigger(at("Checkpoint: hidden", HiddenCheckpoint, here), once(after(id(Hidden))),
                  checkpoint(1, {cupboard.x + 0.5f, 1, cupboard.z})));
    Trigger quiet = once(when(Condition::CheckPointReached));
    quiet.checkPoint = 1;
    quiet.startOnSuspicion = true;
    quiet.suspicionGreater = false;
    quiet.suspicionAmount = 25.f;
    s.add(trigger(at("Quiet to the end", QuietToTheEnd, here), quiet, challenge("Not a sound")));
    s.add(trigger(at("The owners come home", ComeHome, here), delayed(once(after(id(Hidden))), 5.f),
                  endLevel("", CutScene, "the owners come home")));

    // Too slow: after fifteen minutes a warning, after twenty the owners walk in
    // on you. By hand a newcomer was caught at ten minutes before the bouquet
    // was taken, and being caught here sends the game back to the dining
    // room's save.
    s.add(trigger(at("Headlights in the lane", Warn, here), delayed(once(after("!" + id(Hidden))), 900.f),
                  popup("Headlights in the lane! Hurry!", std::string(Cards) + "HallHurry.png", 6.f)));
    s.add(trigger(at("Music: hurry", MusicHurry, here), delayed(once(after("!" + id(Hidden))), 900.f), musicArea(3.f)));
    Controls frozen = still;
    frozen.feet = "Disable";
    frozen.forceFeet = false;
    s.add(trigger(at("Caught", Caught, here), delayed(once(after("!" + id(Hidden))), 1200.f), toggleControls(frozen)));
    s.add(trigger(at("They see you", SeeYou, here), once(after(id(Caught))), moveCamera({0, 6, 10.5f}, {0, 2, 0}, true)));
    s.add(trigger(at("Caught card", CaughtCard, here), once(after(id(Caught))),
                  popup("The owners are home... and they have seen you!", std::string(Cards) + "HallCaught.png", 4.f)));
    s.add(trigger(at("Game over", GameOver, here), delayed(once(after(id(Caught))), 4.f), endGame()));

    // A slipper knocked off the rack, or let go on the floor short of the door,
    // goes back on the rack once it has lain still a moment: off the rack it
    // lies below the arm's reach.
    addBackFromTheFloor(s, "Left slipper", LeftSlipper, LeftHeld, LeftOnFloor, {0, 0.3f, -2.25f}, {28, 0.6f, 19.5f});
    addBackFromTheFloor(s, "Right slipper", RightSlipper, RightHeld, RightOnFloor, {0, 0.3f, -2.25f}, {28, 0.6f, 19.5f});

    // The lane window, a warning, the music.
    // As wide as the glass and two deep from it, and what they see is the body,
    // not a swinging arm or a foot: deeper, wider, or seeing the arms, it took
    // in the way to the cupboard's doorway, and newcomers working the cupboard
    // door were seen for a minute.
    Trigger seen = when(Condition::PlayerCollide);
    seen.onArm = false;
    seen.onFoot = false;
    s.add(trigger(zone("Neighbours see the window", WindowWatch, {7.25f, 3, 11.f}, {5.5f, 6, 2.f}), seen,
                  addSuspicion(2.f, 2.f)));
    Trigger warning = when(Condition::Immediately);
    warning.startOnSuspicion = true;
    warning.suspicionAmount = 60.f;
    s.add(trigger(at("Suspicion warning", Warning, here), warning,
                  popup("Too loud! The whole lane can hear you.", std::string(Cards) + "HallCareful.png", 5.f)));
    s.add(trigger(at("Music: in the hall", MusicHall, here), after("!" + id(HideCard)), musicArea(1.f)));
    // Last, so the bodies before it are made in the order they always were.
    s.add(physicsObject(at("Ceiling", -1, {}), ceiling("HallCeiling")));
    // Once the flowers are in the vase, the slippers are what the hall wants
    // next, tinted as the other rooms tint theirs until each is first taken:
    // untinted, a newcomer did not know they were to be taken.
    const struct {
        const char* name;
        int object, next, found;
    } slippers[] = {{"Left slipper", LeftSlipper, LeftSlipperNext, LeftSlipperFound},
                    {"Right slipper", RightSlipper, RightSlipperNext, RightSlipperFound}};
    for (const auto& slipper : slippers) {
        const std::string name = slipper.name;
        s.add(trigger(at(name + " next", slipper.next, here), once(after(id(Flowers) + " && !" + id(slipper.found))),
                      setGold(name)));
        s.add(trigger(at(name + " found", slipper.found, here), once(watching(Condition::ObjectGrabbed, id(slipper.object))),
                      setNormal(name)));
    }
    // Let go over the hall table near the urn, the bouquet settles in it,
    // standing: newcomers let it go two to three units off the mouth (they
    // cannot see how far away the hand is), and it fell off the rim. The
    // kitchen's bowl takes its ingredients the same way. Over the whole table
    // and a step round it: seen from the table's end, a bouquet two units past
    // the end and off its side looked over the top beside the urn, and fell to
    // the floor.
    s.add(trigger(at("Bouquet held", BouquetHeld, here), watching(Condition::ObjectGrabbed, id(Bouquet)), Event()));
    addSettling(s, "Bouquet settles in the vase", BouquetSettles, Bouquet, "Bouquet", "!" + id(BouquetHeld),
                {vaseAt.x + 0.25f, tableTop + 2.5f, vaseAt.z}, {5.5f, 5, 10}, "Bouquet in the vase",
                {vaseAt.x, tableTop + 0.15f, vaseAt.z});
    // Let go a step short of the doormat or off its side, a slipper settles on
    // it: by hand one let go half a unit short, seen from behind as over the
    // mat, fell to the floor and went back to the rack.
    const Vec3 nearTheMat{doormat.x, 2.5f, 9}, nearTheMatSize{8, 5, 6};
    addSettling(s, "Left slipper settles on the mat", LeftSettles, LeftSlipper, "Left slipper", "!" + id(LeftHeld),
                nearTheMat, nearTheMatSize, "Left slipper on the mat", doormat + Vec3(-0.8f, 0.4f, 0));
    addSettling(s, "Right slipper settles on the mat", RightSettles, RightSlipper, "Right slipper", "!" + id(RightHeld),
                nearTheMat, nearTheMatSize, "Right slipper on the mat", doormat + Vec3(0.8f, 0.4f, 0));
    return s;
}

}
