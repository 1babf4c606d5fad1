#pragma once
// Describes a level in code and writes it as the game's scene file: ASCII XML
// with every base key of every node, each node's own attributes in the order
// the game itself writes them. Levels are small C++ functions (one file per
// level in tools/levels/) so that placements can be computed: "the bowl stands
// on the counter" rather than a hand-copied height.
#include "HouseModels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lvl {

using tool::Vec3;

// ---------------------------------------------------------------- nodes

struct Attribute {
    std::string type, name, value;
};

class Node {
public:
    explicit Node(std::string type) : m_type(std::move(type)) {}
    Node& str(const std::string& name, const std::string& value);
    Node& integer(const std::string& name, int value);
    Node& real(const std::string& name, float value);
    Node& boolean(const std::string& name, bool value);
    Node& vec(const std::string& name, const Vec3& value);
    Node& enumeration(const std::string& name, const std::string& value);
    Node& colour(const std::string& name, std::uint32_t argb);
    Node& colourf(const std::string& name, float r, float g, float b, float a);
    Node& add(const Attribute& attribute);
    Node& child(const Node& node);

    const std::string& type() const { return m_type; }
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    const std::vector<Node>& children() const { return m_children; }
    // The value of the first attribute of that name, empty when there is none.
    std::string value(const std::string& name) const;

private:
    std::string m_type;
    std::vector<Attribute> m_attributes;
    std::vector<Node> m_children;
};

// Where a node stands: the engine's base block.
struct Place {
    std::string name;
    int id = -1;
    Vec3 position;
    Vec3 rotation;
    Vec3 scale{1, 1, 1};
    bool visible = true;
    std::string culling = "box";
};

// ---------------------------------------------------------------- level objects

// In the order of the game's name tables, which write them.
enum class Bound { Box, Sphere, Cylinder, Capsule, Convex, Mesh, None };
enum class SoundMaterial { Soft, Hard, Dirt, Wood, Metal, Plastic, Glass };
enum class Respawn { No, Deactivate, Activate, Respawn, JumpToPosition };

struct Physics {
    std::string mesh;    // a file, or a house model by name (see model())
    std::string colMesh;
    Bound bound = Bound::Box;
    float radius = 1.f, height = 2.f;
    bool isStatic = true;
    float mass = 10.f, friction = 0.5f, restitution = 0.f;
    SoundMaterial soundMaterial = SoundMaterial::Soft;
    std::string soundEvent;
    bool gold = false, grabbable = false, tripHazard = false, disappearOnTouch = false;
    int hierarchy = 0;
    float suspicion = 0.f;
    Respawn ifHeight = Respawn::No;
    float resetHeight = -100.f;
    Respawn ifDistFromSpawn = Respawn::No;
    float distanceFromSpawn = 10.f;
    Respawn ifDistFromPlayer = Respawn::No;
    float distanceFromPlayer = 10.f;
    Respawn ifAtRest = Respawn::No;
    float secondsAtRest = 0.f;
    Respawn ifOffscreen = Respawn::No;
    float secondsOffscreen = 0.f;
    Respawn ifTriggerMet = Respawn::No;
    int triggerId = -1;
    Respawn ifTriggerUnmet = Respawn::No;
    int triggerUnmetId = -1;
    bool activeAtStart = true;
    Vec3 respawnOverride;
    bool transparent = false, reflective = false, castShadow = true, receiveShadow = true;
    bool raysOnly = false; // a static mesh only rays meet (the camera's)
    bool emitOnDeath = false;
    int particleId = -1;
    float particleLifeTime = 0.f;
};

// A house model's file name (Content/Models/House/<name>.obj).
std::string model(const std::string& name);

Node physicsObject(const Place& place, const Physics& body);

struct Door {
    bool opensLeft = false, bothWays = false, opensIn = false;
};
Node door(const Place& place, const Physics& body, const Door& door);

struct Breakable {
    bool playerTouchOnly = false;
    float minimumVelocity = 10.f;
};
Node breakable(const Place& place, const Physics& body, const Breakable& breakable);

// ---------------------------------------------------------------- triggers

// In the order of the game's trigger condition names.
enum class Condition {
    Immediately,
    PlayerCollide,
    ObjectInside,
    ObjectOutside,
    ObjectGrabbed,
    EscPressed,
    MiddleMousePressed,
    MajorObjectiveComplete,
    CheckPointReached
};

struct Trigger {
    std::string startExpression;
    bool startOnSuspicion = false;
    bool suspicionGreater = true; // "Greater Than", else "Less Than"
    float suspicionAmount = 5.f;
    Condition condition = Condition::PlayerCollide;
    bool onBody = true, onArm = true, onFoot = false;
    std::string physicsObjectIds;
    int popUpTriggerId = -1;
    std::string majorObjective = "0";
    int checkPoint = 0;
    float delay = 0.f;
    bool resetTimerIfUnmet = false;
    bool onceMetAlwaysMet = false;
};

// One trigger event: its kind's name and its options in the written order.
struct Event {
    std::string kind = "Nothing";
    std::vector<Attribute> options;
};

Event addSuspicion(float amount, float everySeconds = 0.f);
Event musicArea(float area);
Event removePopup();
Event popup(const std::string& message, const std::string& picture, float seconds);
Event challenge(const std::string& name);
Event endLevel(const std::string& nextLevel, const std::string& cutScene, const std::string& clipName);
Event setGold(const std::string& objectName);
Event setNormal(const std::string& objectName);
Event moveObject(const std::string& objectName, const std::string& targetName);
Event fakeTransition();
Event majorObjective(const std::string& name);
Event moveCamera(const Vec3& position, const Vec3& lookAt, bool targetPlayer);
Event fall(const Vec3& direction);
Event checkpoint(int number, const Vec3& spawn);
Event limp();
Event endGame();
// "Toggle Controls": each of "Disable", "Enable" or "Nothing".
struct Controls {
    std::string arms = "Nothing", feet = "Nothing", grabbing = "Nothing", walking = "Nothing";
    bool forceArms = false, forceFeet = false, forceRelease = false;
};
Event toggleControls(const Controls& controls);
// "Change Animation" with a straight path.
Event animateStraight(int objectId, const Vec3& from, const Vec3& to, int milliseconds, bool loop);
// "Change Animation" along a spline through `points` (at most ten), `speed` points a second.
Event animateSpline(int objectId, const std::vector<Vec3>& points, float speed, float tightness, bool loop);

Node trigger(const Place& place, const Trigger& trigger, const Event& event);

// ---------------------------------------------------------------- other nodes

struct Particles {
    std::string condition = "Immediately"; // or "On Trigger Cond Met", "On Trigger Cond Unmet"
    int triggerId = 0;
    std::string emitter = "Point"; // "Point", "Ring", "Box", "Sphere"
    std::string blend = "Alpha Blend";
    bool fadeOut = true;
    std::uint32_t fadeColour = 0x00000000;
    bool global = true;
    float minSize = 0.2f, maxSize = 0.4f;
    Vec3 direction{0, 0.002f, 0};
    Vec3 gravity;
    int gravityMs = 1000;
    int minPerSecond = 5, maxPerSecond = 10;
    std::uint32_t minColour = 0xff808080, maxColour = 0xffffffff;
    int minLifeMs = 1000, maxLifeMs = 2000;
    int maxAngle = 0;
    Vec3 box{1, 1, 1};      // "Box": half extents
    Vec3 centre;            // "Ring", "Sphere"
    float radius = 1.f;     // "Ring", "Sphere"
    float ringThickness = 0.2f;
};
Node particles(const Place& place, const Particles& particles);

struct Sound {
    std::string event;
    float volume = 100.f;
    bool looping = false, use3D = true;
    std::string trigger = "On Start"; // "On Parent Collision", "On Trigger Condition", "On Trigger Condition Unmet"
    int triggerId = -1;
};
Node sound(const Place& place, const Sound& sound);

struct Video {
    std::string file, clip;
    std::string type = "In 3D Space"; // or "Fullscreen"
    std::string scale = "Fit Window";
    bool loop = true, startOnLoad = true;
};
Node video(const Place& place, const Video& video);

Node subLevel(const Place& place, const std::string& file);
// A plain engine node that only marks a place (where an object is moved to, say).
Node marker(const Place& place);

struct Objective {
    std::string name, description;
};
struct LevelInfo {
    Vec3 spawn, spawnRotation;
    Vec3 shadowLightPosition{100, 400, 0}, shadowLightTarget;
    std::vector<Objective> objectives;
    std::string nextLevel, videoFile, videoClip = "Input a Unique Name";
};
Node levelInfo(const std::string& name, const LevelInfo& info);

// ---------------------------------------------------------------- scenes

struct Scene {
    std::string file;    // "Content/Levels/..."
    std::string comment; // one line at the top of the file
    float ambient = 0.5f;
    // Loaded under a sub-level node: no scene attributes of its own (the loader
    // has no scene to give them to there, and would take each for an unknown element).
    bool subLevel = false;
    std::vector<Node> nodes;
    Scene& add(const Node& node)
    {
        nodes.push_back(node);
        return *this;
    }
};

std::string sceneText(const Scene& scene);

// ---------------------------------------------------------------- placing

inline Place at(const std::string& name, int id, const Vec3& position, const Vec3& rotation = Vec3())
{
    Place p;
    p.name = name;
    p.id = id;
    p.position = position;
    p.rotation = rotation;
    return p;
}
// A trigger volume: a box of the given full size around its centre.
inline Place zone(const std::string& name, int id, const Vec3& centre, const Vec3& fullSize)
{
    Place p = at(name, id, centre);
    p.scale = fullSize;
    return p;
}

// The centre of a house model standing on a surface at height `surface`.
Vec3 onTop(const std::string& modelName, float x, float surface, float z);
// A model's full size.
Vec3 size(const std::string& modelName);

}
