/*
 * Builds level descriptions as trees of typed attributes and turns them into irr_scene XML text.
 * Node gathers ordered (type, name, value) attributes and child nodes through chainable setters.
 * Each object builder starts from the shared base block, then adds only the attributes its bound,
 * condition, emitter or trigger mode needs. An Event is a kind plus a list of option attributes,
 * which trigger() splices into a TriggerObject node. sceneText walks the nodes recursively and
 * adds a root attribute block unless the scene is a sub-level, so attributes are written in
 * exactly the order the setters were called.
 */
#include "LevelWriter.h"

#include "levels/PhysicsObject.h"
#include "triggers/TriggerObject.h"

#include <cstdio>
#include <sstream>

namespace lvl {

namespace {

// Formats with %f, which always gives six decimals, so 1.5f becomes "1.500000". Even the largest
// float magnitude prints in under 50 characters, so the 64-byte buffer is never truncated.
std::string fmt(float v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", double(v));
    return buf;
}

// Joins the three components with a comma and a space; (1, 2, 3) becomes "1.000000, 2.000000,
// 3.000000", the form used by every vector3d attribute.
std::string fmt(const Vec3& v) { return fmt(v.x) + ", " + fmt(v.y) + ", " + fmt(v.z); }

// Replaces the four characters that would break a double-quoted XML attribute value. Apostrophes
// and all other characters pass through unchanged. Text that is already escaped gets escaped
// again, so "&lt;" becomes "&amp;lt;".
std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Every object node opens with the same twelve attributes in a fixed order. The three IgnoreParent
// flags, DebugDataVisible and IsDebugObject are constants; the rest come from the Place.
Node base(const std::string& type, const Place& p)
{
    Node n(type);
    n.str("Name", p.name)
        .integer("Id", p.id)
        .vec("Position", p.position)
        .vec("Rotation", p.rotation)
        .vec("Scale", p.scale)
        .boolean("IgnoreParentTranslate", false)
        .boolean("IgnoreParentRotate", false)
        .boolean("IgnoreParentScale", false)
        .boolean("Visible", p.visible)
        .enumeration("AutomaticCulling", p.culling)
        .integer("DebugDataVisible", 0)
        .boolean("IsDebugObject", false);
    return n;
}

Attribute option(const std::string& type, const std::string& name, const std::string& value)
{
    // These helpers build free-standing Attribute values with the same type tags and formatting as
    // the Node setters, so Event options look like ordinary node attributes once trigger() copies
    // them in.
    return Attribute{type, name, value};
}
Attribute optStr(const std::string& name, const std::string& v) { return option("string", name, v); }
Attribute optReal(const std::string& name, float v) { return option("float", name, fmt(v)); }
Attribute optInt(const std::string& name, int v) { return option("int", name, std::to_string(v)); }
Attribute optBool(const std::string& name, bool v) { return option("bool", name, v ? "true" : "false"); }
Attribute optVec(const std::string& name, const Vec3& v) { return option("vector3d", name, fmt(v)); }
Attribute optEnum(const std::string& name, const std::string& v) { return option("enum", name, v); }

// Writes the attributes that depend on the bound shape. A Capsule gets Radius and Height, a Sphere
// only Radius, and Convex or Mesh gets a collision mesh file. None skips the whole mass and
// material block but still writes the reset rules and render flags.
void physicsAttributes(Node& n, const Physics& b)
{
    // The enum's integer value indexes the name table, so the order of Bound must match
    // BoundingTypeNames; the same holds for the sound material and respawn tables below.
    n.str("MeshFileName", b.mesh).enumeration("BoundType", BoundingTypeNames[int(b.bound)]);
    if (b.bound == Bound::Box)
        n.vec("BoxExtents", Vec3());
    if (b.bound == Bound::Sphere || b.bound == Bound::Cylinder || b.bound == Bound::Capsule)
        n.real("Radius", b.radius);
    if (b.bound == Bound::Cylinder || b.bound == Bound::Capsule)
        n.real("Height", b.height);
    if (b.bound == Bound::Convex || b.bound == Bound::Mesh)
        n.str("ColMeshFileName", b.colMesh);
    // Mass, friction, sound and gameplay flags mean something only for a body that has a collision
    // bound.
    if (b.bound != Bound::None) {
        n.boolean("IsStatic", b.isStatic)
            .real("Mass", b.mass)
            .real("Friction", b.friction)
            .real("Restitution", b.restitution)
            .enumeration("SoundMaterial", SoundMaterialComplexNames[int(b.soundMaterial)])
            .str("SoundColEvent", b.soundEvent)
            .boolean("IsGold", b.gold)
            .boolean("IsGrabable", b.grabbable)
            .boolean("IsTripHazard", b.tripHazard)
            .boolean("DisappearOnPlayerCollide", b.disappearOnTouch)
            .integer("HierarchyLevel", b.hierarchy)
            .real("SuspiciousAmount", b.suspicion);
    }
    // Writes the rule's action name and, unless the action is No, its threshold under valueKey.
    // The threshold arrives as text and is parsed as int or float according to type. For example,
    // a height rule with resetHeight -5 adds ResetHeight as float "-5.000000".
    auto rule = [&](const char* key, Respawn action, const char* valueKey, const std::string& type,
                    const std::string& value) {
        n.enumeration(key, RespawnActionNames[int(action)]);
        if (action != Respawn::No) {
            if (type == "int")
                n.integer(valueKey, std::stoi(value));
            else
                n.real(valueKey, std::stof(value));
        }
    };
    rule("ResetIfHeight", b.ifHeight, "ResetHeight", "float", fmt(b.resetHeight));
    rule("ResetIfDistFromSpawn", b.ifDistFromSpawn, "DistanceFromSpawn", "float", fmt(b.distanceFromSpawn));
    rule("ResetIfDistFromPlayer", b.ifDistFromPlayer, "DistanceFromPlayer", "float", fmt(b.distanceFromPlayer));
    rule("ResetIfAtRest", b.ifAtRest, "SecondsAtRest", "float", fmt(b.secondsAtRest));
    rule("ResetIfOffscreen", b.ifOffscreen, "SecondsOffscreen", "float", fmt(b.secondsOffscreen));
    rule("ResetIfTriggerCondMet", b.ifTriggerMet, "TriggerID", "int", std::to_string(b.triggerId));
    rule("ResetIfTriggerCondUnmet", b.ifTriggerUnmet, "TriggerUnmetID", "int", std::to_string(b.triggerUnmetId));
    n.boolean("ActiveAtStart", b.activeAtStart);
    // RespawnOverridePosition is written if any rule jumps to a position or the override vector is
    // non-zero. With all rules No and override (0, 0, 0) it is omitted; with override (0, 1, 0) it
    // is written.
    const Respawn rules[] = {b.ifHeight, b.ifDistFromSpawn, b.ifDistFromPlayer, b.ifAtRest,
                             b.ifOffscreen, b.ifTriggerMet, b.ifTriggerUnmet};
    bool jumps = false;
    for (Respawn r : rules)
        jumps = jumps || r == Respawn::JumpToPosition;
    const bool overridden = b.respawnOverride.x != 0.f || b.respawnOverride.y != 0.f || b.respawnOverride.z != 0.f;
    if (jumps || overridden)
        n.vec("RespawnOverridePosition", b.respawnOverride);
    n.boolean("HasTransparency", b.transparent)
        .boolean("IsReflective", b.reflective)
        .boolean("CastShadow", b.castShadow)
        .boolean("ReceiveShadow", b.receiveShadow);
    // RaysOnly appears only when set; a false value is never written.
    if (b.raysOnly)
        n.boolean("RaysOnly", true);
    n.boolean("EmitParticleOnDeath", b.emitOnDeath);
    // The particle id and lifetime follow only when the body emits particles on death.
    if (b.emitOnDeath)
        n.integer("ParticleObjectID", b.particleId).real("ParticleLifeTime", b.particleLifeTime);
}

}

// ---------------------------------------------------------------- Node

Node& Node::str(const std::string& name, const std::string& value)
{
    // Each setter appends without replacing, so using the same name twice stores two attributes
    // and value() returns the first. Returning *this lets calls chain in the order they will be
    // written.
    m_attributes.push_back({"string", name, value});
    return *this;
}
Node& Node::integer(const std::string& name, int value)
{
    m_attributes.push_back({"int", name, std::to_string(value)});
    return *this;
}
Node& Node::real(const std::string& name, float value)
{
    m_attributes.push_back({"float", name, fmt(value)});
    return *this;
}
Node& Node::boolean(const std::string& name, bool value)
{
    m_attributes.push_back({"bool", name, value ? "true" : "false"});
    return *this;
}
Node& Node::vec(const std::string& name, const Vec3& value)
{
    m_attributes.push_back({"vector3d", name, fmt(value)});
    return *this;
}
Node& Node::enumeration(const std::string& name, const std::string& value)
{
    m_attributes.push_back({"enum", name, value});
    return *this;
}
Node& Node::colour(const std::string& name, std::uint32_t argb)
{
    char buf[16];
    // Lower-case hex padded to eight digits, so 0xFF00FF00 becomes "ff00ff00". Nine bytes with the
    // terminator fit easily in the 16-byte buffer.
    std::snprintf(buf, sizeof buf, "%08x", unsigned(argb));
    m_attributes.push_back({"color", name, buf});
    return *this;
}
Node& Node::colourf(const std::string& name, float r, float g, float b, float a)
{
    // Four comma-separated floats in r, g, b, a order, each with six decimals.
    m_attributes.push_back({"colorf", name, fmt(r) + ", " + fmt(g) + ", " + fmt(b) + ", " + fmt(a)});
    return *this;
}
Node& Node::add(const Attribute& attribute)
{
    // Stores the attribute exactly as given; trigger() uses this to copy prebuilt event options.
    m_attributes.push_back(attribute);
    return *this;
}
Node& Node::child(const Node& node)
{
    // Stores a copy of the node, so later changes to the caller's node do not affect this tree;
    // writeNode nests children one tab deeper.
    m_children.push_back(node);
    return *this;
}
std::string Node::value(const std::string& name) const
{
    // Linear search that returns the first match; a missing name yields an empty string, which
    // cannot be told apart from a stored empty value.
    for (const Attribute& a : m_attributes)
        if (a.name == name)
            return a.value;
    return std::string();
}

// ---------------------------------------------------------------- level objects

std::string model(const std::string& name) { return tool::houseModelFile(name); }

Node physicsObject(const Place& place, const Physics& body)
{
    // A plain physics object is the base block plus the physics attributes, with nothing more.
    Node n = base("PhysicsObject", place);
    physicsAttributes(n, body);
    return n;
}

Node door(const Place& place, const Physics& body, const Door& d)
{
    // Advanced objects share the physics block and then name their AdvancedType.
    Node n = base("AdvancedPhysicsObject", place);
    physicsAttributes(n, body);
    n.enumeration("AdvancedType", "Door").boolean("DoorOpensLeft", d.opensLeft).boolean("DoorOpensBothWays", d.bothWays);
    // DoorOpensIn is meaningful only for a one-way door, so a door that swings both ways omits it.
    if (!d.bothWays)
        n.boolean("DoorOpensIn", d.opensIn);
    return n;
}

Node breakable(const Place& place, const Physics& body, const Breakable& b)
{
    Node n = base("AdvancedPhysicsObject", place);
    physicsAttributes(n, body);
    // Breakables add the touch rule and the speed threshold after the physics block.
    n.enumeration("AdvancedType", "Breakable")
        .boolean("BreakOnPlayerTouchOnly", b.playerTouchOnly)
        .real("MinimumVelocityToBreak", b.minimumVelocity);
    return n;
}

// ---------------------------------------------------------------- events

Event addSuspicion(float amount, float everySeconds)
{
    // The amount is applied every everySeconds seconds, as written under SuspicionTimer.
    return {"Add Suspicion", {optReal("AddSuspiciousAmount", amount), optReal("SuspicionTimer", everySeconds)}};
}
Event musicArea(float area) { return {"Change Music Param", {optReal("LevelAreaID", area)}}; }
Event removePopup() { return {"Remove Pop-up", {}}; }
Event popup(const std::string& message, const std::string& picture, float seconds)
{
    return {"Pop-up Screen",
            {optStr("Message", message), optStr("PopupScreen", picture), optReal("PopupTimer", seconds),
             optInt("XPosition", 0), optInt("YPosition", 0)}};
}
Event challenge(const std::string& name) { return {"Challenge Complete", {optStr("ChallengeComplete", name)}}; }
Event endLevel(const std::string& nextLevel, const std::string& cutScene, const std::string& clipName)
{
    return {"End Level", {optStr("NextLevel", nextLevel), optStr("NewCutScene", cutScene), optStr("ClipName", clipName)}};
}
Event setGold(const std::string& objectName) { return {"Set Object Gold", {optStr("GoldName", objectName)}}; }
// Uses the same GoldName key as setGold; only the event kind differs.
Event setNormal(const std::string& objectName) { return {"Set Object Normal", {optStr("GoldName", objectName)}}; }
Event moveObject(const std::string& objectName, const std::string& targetName)
{
    return {"ObjectToBeMovedToName",
            {optStr("ObjectToBeMovedName", objectName), optStr("ObjectToBeMovedToName", targetName)}};
}
Event fakeTransition() { return {"Run Fake Transition", {}}; }
Event majorObjective(const std::string& name)
{
    return {"SetMajorObjectiveComplete", {optStr("MajorObjectiveName", name)}};
}
Event moveCamera(const Vec3& position, const Vec3& lookAt, bool targetPlayer)
{
    return {"MoveCamera", {optVec("MoveCamera", position), optVec("LookAtPos", lookAt), optBool("TargetPlayer", targetPlayer)}};
}
Event fall(const Vec3& direction) { return {"Tidelin Fall", {optVec("Direction", direction)}}; }
Event checkpoint(int number, const Vec3& spawn)
{
    // The spawn location is written before the checkpoint number.
    return {"Level CheckPoint", {optVec("SpawnLocation", spawn), optInt("CheckpointNumber", number)}};
}
Event limp() { return {"Tidelin Limp", {}}; }
Event endGame() { return {"End Game", {}}; }
// Each mode is followed by its Force flag only when that mode is "Enable", and ForceRelease
// follows Grabbing unless it is "Nothing". With arms "Enable" and feet anything else, the order is
// SwitchIntoArmsMode, ForceIntoArmsMode, SwitchIntoFeetMode, Grabbing, then ForceRelease if
// grabbing is used, then Walking.
Event toggleControls(const Controls& c)
{
    Event e{"Toggle Controls", {}};
    e.options.push_back(optEnum("SwitchIntoArmsMode", c.arms));
    if (c.arms == "Enable")
        e.options.push_back(optBool("ForceIntoArmsMode", c.forceArms));
    e.options.push_back(optEnum("SwitchIntoFeetMode", c.feet));
    if (c.feet == "Enable")
        e.options.push_back(optBool("ForceIntoFeetMode", c.forceFeet));
    e.options.push_back(optEnum("Grabbing", c.grabbing));
    if (c.grabbing != "Nothing")
        e.options.push_back(optBool("ForceRelease", c.forceRelease));
    e.options.push_back(optEnum("Walking", c.walking));
    return e;
}
Event animateStraight(int objectId, const Vec3& from, const Vec3& to, int milliseconds, bool loop)
{
    // Start and end frames are fixed at 0 and MovingObject is true; the travel time goes under
    // TimeForWay in milliseconds.
    return {"Change Animation",
            {optInt("AnimatedObjectID", objectId), optInt("StartFrame", 0), optInt("EndFrame", 0),
             optBool("MovingObject", true), optEnum("AnimatorEvent", "Straight"), optVec("StartPathPoint", from),
             optVec("EndPathPoint", to), optInt("TimeForWay", milliseconds), optBool("StraightLineLoop", loop)}};
}

Event animateSpline(int objectId, const std::vector<Vec3>& points, float speed, float tightness, bool loop)
{
    Event e{"Change Animation",
            {optInt("AnimatedObjectID", objectId), optInt("StartFrame", 0), optInt("EndFrame", 0),
             optBool("MovingObject", true), optEnum("AnimatorEvent", "Spline"),
             optInt("NumberOfPoints", int(points.size())), optReal("SplineSpeed", speed),
             optReal("Tightness", tightness), optBool("SplineLoop", loop), optBool("SplinePingPong", false)}};
    // Only the first ten points are written, as Point1 to Point10; three points produce Point1 to
    // Point3.
    for (size_t i = 0; i < points.size() && i < 10; ++i)
        e.options.push_back(optVec("Point" + std::to_string(i + 1), points[i]));
    return e;
}

Node trigger(const Place& place, const Trigger& t, const Event& event)
{
    // Attribute order here is the order written: start expression and suspicion gate, condition
    // and its fields, timer, event kind and options, and finally OnceCondMetAlwaysMet.
    Node n = base("TriggerObject", place);
    n.str("TriggerStartExpression", t.startExpression).boolean("TriggerStartOnSuspicionLevel", t.startOnSuspicion);
    // The comparison and amount appear only when the trigger starts on a suspicion level.
    if (t.startOnSuspicion)
        n.enumeration("ComparisonType", t.suspicionGreater ? "Greater Than" : "Less Than")
            .real("SuspicionAmount", t.suspicionAmount);
    n.enumeration("TriggerCondition", eTriggerConditionNames[int(t.condition)]);
    // Each condition adds only the fields it reads. Conditions not listed here add nothing beyond
    // TriggerCondition.
    switch (t.condition) {
    case Condition::PlayerCollide:
        n.boolean("OnBodyCollision", t.onBody).boolean("OnArmCollision", t.onArm).boolean("OnFootCollision", t.onFoot);
        break;
    case Condition::ObjectInside:
    case Condition::ObjectOutside:
    case Condition::ObjectGrabbed: n.str("PhysicsObjectIDs", t.physicsObjectIds); break;
    case Condition::EscPressed: n.integer("PopUpTriggerID", t.popUpTriggerId); break;
    case Condition::MajorObjectiveComplete: n.str("MajorObjectiveName", t.majorObjective); break;
    case Condition::CheckPointReached: n.integer("WhichCheckPoint", t.checkPoint); break;
    default: break;
    }
    n.real("DelayTimerSeconds", t.delay).boolean("ResetTimerIfUnmet", t.resetTimerIfUnmet);
    n.enumeration("OnTriggerEvent", event.kind);
    // The event's options are spliced directly into the trigger node, right after OnTriggerEvent.
    for (const Attribute& a : event.options)
        n.add(a);
    n.boolean("OnceCondMetAlwaysMet", t.onceMetAlwaysMet);
    return n;
}

// ---------------------------------------------------------------- other nodes

Node particles(const Place& place, const Particles& p)
{
    // Works on a copy, so the caller's Place keeps its culling value while particle nodes always
    // get "false".
    Place pl = place;
    pl.culling = "false";
    Node n = base("ParticleObject", pl);
    n.enumeration("TriggerCondition", p.condition);
    // TriggerID is needed only when emission waits for a trigger rather than starting immediately.
    if (p.condition != "Immediately")
        n.integer("TriggerID", p.triggerId);
    // Width and height both use the same min and max size, so X and Y start sizes always match.
    n.enumeration("EmitterType", p.emitter)
        .enumeration("BlendType", p.blend)
        .boolean("FadeOut", p.fadeOut)
        .colour("FadeOutColor", p.fadeColour)
        .boolean("GlobalParticles", p.global)
        .real("MinStartSizeX", p.minSize)
        .real("MinStartSizeY", p.minSize)
        .real("MaxStartSizeX", p.maxSize)
        .real("MaxStartSizeY", p.maxSize)
        .vec("Direction", p.direction)
        .vec("Gravity", p.gravity)
        .integer("GravityFullEffectMS", p.gravityMs)
        .integer("MinParticlesPerSecond", p.minPerSecond)
        .integer("MaxParticlesPerSecond", p.maxPerSecond)
        .colour("MinStartColor", p.minColour)
        .colour("MaxStartColor", p.maxColour)
        .integer("MinLifeTime", p.minLifeMs)
        .integer("MaxLifeTime", p.maxLifeMs)
        .integer("MaxAngleDegrees", p.maxAngle);
    // Box writes the Box extents, Ring and Sphere write centre and radius, and Ring also adds
    // thickness; any other emitter name adds none of these.
    if (p.emitter == "Box")
        n.vec("Box", p.box);
    if (p.emitter == "Ring" || p.emitter == "Sphere")
        n.vec("Center", p.centre).real("Radius", p.radius);
    if (p.emitter == "Ring")
        n.real("RingThickness", p.ringThickness);
    return n;
}

Node sound(const Place& place, const Sound& s)
{
    Node n = base("SoundObject", place);
    n.str("EventName", s.event)
        .real("Volume", s.volume)
        .boolean("Looping", s.looping)
        .boolean("Use3D", s.use3D)
        .enumeration("SoundTrigger", s.trigger);
    // TriggerID is written only for the two trigger-condition modes; other sound triggers omit it.
    if (s.trigger == "On Trigger Condition" || s.trigger == "On Trigger Condition Unmet")
        n.integer("TriggerID", s.triggerId);
    return n;
}

Node video(const Place& place, const Video& v)
{
    Node n = base("VideoObject", place);
    // Video nodes add only file, clip, type, scale and playback flags after the base block.
    n.str("VideoFileName", v.file)
        .str("VideoClipName", v.clip)
        .enumeration("VideoType", v.type)
        .enumeration("ScaleType", v.scale)
        .boolean("Loop", v.loop)
        .boolean("StartOnLoad", v.startOnLoad);
    return n;
}

Node subLevel(const Place& place, const std::string& file)
{
    // No "IsInactive": its mere presence would keep the sub-level from loading.
    Node n = base("SubLevelObject", place);
    n.str("SubLevelFileName", file);
    return n;
}

// A marker carries only the base block, under the node type "empty".
Node marker(const Place& place) { return base("empty", place); }

Node levelInfo(const std::string& name, const LevelInfo& info)
{
    // Key names for the first five objectives; these tables are why the loop below stops at five.
    static const char* const nameKeys[] = {"ObjectiveOneName", "ObjectiveTwoName", "ObjectiveThreeName",
                                           "ObjectiveFourName", "ObjectiveFiveName"};
    static const char* const descriptionKeys[] = {"DescriptionOne", "DescriptionTwo", "DescriptionThree",
                                                  "DescriptionFour", "DescriptionFive"};
    // Only name, position and rotation are set; the rest of the Place keeps its default values.
    Place place;
    place.name = name;
    place.position = info.spawn;
    place.rotation = info.spawnRotation;
    Node n = base("LevelInfo", place);
    n.vec("ShadowLightPosition", info.shadowLightPosition)
        .vec("ShadowLightTarget", info.shadowLightTarget)
        .integer("NumberOfObjectives", int(info.objectives.size()));
    // Each objective adds an ObjectiveNumber with its zero-based index, then its name and
    // description under the matching numbered keys.
    for (size_t i = 0; i < info.objectives.size() && i < 5; ++i)
        n.integer("ObjectiveNumber", int(i))
            .str(nameKeys[i], info.objectives[i].name)
            .str(descriptionKeys[i], info.objectives[i].description);
    n.str("NextLevelFilePath", info.nextLevel).str("VideoFileName", info.videoFile).str("VideoClipName", info.videoClip);
    return n;
}

// ---------------------------------------------------------------- scenes

namespace {
// Writes the node, its attributes block (even when empty) and then its children recursively, each
// level indented one more tab. Names and values are escaped.
void writeNode(std::ostringstream& out, const Node& n, const std::string& indent)
{
    out << indent << "<node type=\"" << n.type() << "\">\n" << indent << "\t<attributes>\n";
    for (const Attribute& a : n.attributes())
        out << indent << "\t\t<" << a.type << " name=\"" << escape(a.name) << "\" value=\"" << escape(a.value)
            << "\" />\n";
    out << indent << "\t</attributes>\n";
    for (const Node& c : n.children())
        writeNode(out, c, indent + "\t");
    out << indent << "</node>\n";
}
}

// Builds the whole file in memory and returns it; nothing is written to disk here.
std::string sceneText(const Scene& scene)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n";
    // The scene comment goes into an XML comment as is, without escaping.
    out << "<!-- " << scene.comment << " -->\n";
    out << "<!-- Written by tools/levels (make_levels): change the level there, not here. -->\n";
    out << "<irr_scene>\n";
    // A full level opens with root attributes written directly under irr_scene rather than as a
    // node, while a sub-level skips them. The ambient value is used as a grey with alpha 1, so 0.3
    // becomes "0.300000, 0.300000, 0.300000, 1.000000".
    if (!scene.subLevel) {
        out << "\t<attributes>\n";
        Place root;
        root.name = "root";
        Node r = base("root", root);
        r.colourf("AmbientLight", scene.ambient, scene.ambient, scene.ambient, 1.f);
        for (const Attribute& a : r.attributes())
            out << "\t\t<" << a.type << " name=\"" << a.name << "\" value=\"" << escape(a.value) << "\" />\n";
        out << "\t</attributes>\n";
    }
    for (const Node& n : scene.nodes)
        writeNode(out, n, "\t");
    out << "</irr_scene>\n";
    return out.str();
}

// ---------------------------------------------------------------- placing

Vec3 size(const std::string& modelName) { return tool::houseModelSize(modelName); }

// Keeps x and z and raises y by half the model's height from size(). For a model 2 high on a
// surface at 1, y is 2.
Vec3 onTop(const std::string& modelName, float x, float surface, float z)
{
    return Vec3(x, surface + size(modelName).y * 0.5f, z);
}

}
