// The physics object's attributes: what is written when, and what reads back.
#include "LevelFixture.h"

#include <set>

using namespace irr;
using namespace leveltest;

namespace {

// Tests how PhysicsObject writes and reads its attributes: which keys appear for each bound type,
// the sound material table, the respawn rules and their values, when the override position is
// written, the defaults, and the order of the first keys. Most cases fill a list, deserialize it
// into a fresh object, serialize that object into a second list, check the keys, and then read the
// second list into another object to confirm the values survive. make creates an unmeshed object
// under the root, and keys gathers the written names into a set.
class PhysicsObjectTest : public LevelTest {
protected:
    PhysicsObject* make()
    {
        auto* o = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
        o->drop();
        return o;
    }
    // A set loses order and duplicates, so these checks only test whether a key exists; order is
    // checked in WritesTheBaseBlockFirst.
    std::set<std::string> keys(io::IAttributes* a)
    {
        std::set<std::string> k;
        for (u32 i = 0; i < a->getAttributeCount(); ++i)
            k.insert(a->getAttributeName(s32(i)));
        return k;
    }
};

// These rows are written for every bound type except None, including the unknown name that reads
// as -1.
const char* const BodyRows[] = {"IsStatic",   "Mass",         "Friction",     "Restitution",
                                "SoundMaterial", "SoundColEvent", "IsGold",     "IsGrabable",
                                "IsTripHazard", "DisappearOnPlayerCollide", "HierarchyLevel",
                                "SuspiciousAmount"};

TEST_F(PhysicsObjectTest, EachBoundTypeWritesItsSizesAndReadsBack)
{
    struct Case {
        const char* name;
        s32 type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        bool bodyRows;
    } cases[] = {
        {"Box", PhysicsObject::BOUND_BOX, {"BoxExtents"}, {"Radius", "Height", "ColMeshFileName"}, true},
        {"Sphere", PhysicsObject::BOUND_SPHERE, {"Radius"}, {"BoxExtents", "Height", "ColMeshFileName"}, true},
        {"Cylinder", PhysicsObject::BOUND_CYLINDER, {"Radius", "Height"}, {"BoxExtents", "ColMeshFileName"}, true},
        {"Capsule", PhysicsObject::BOUND_CAPSULE, {"Radius", "Height"}, {"BoxExtents", "ColMeshFileName"}, true},
        {"Convex", PhysicsObject::BOUND_CONVEX, {"ColMeshFileName"}, {"BoxExtents", "Radius", "Height"}, true},
        {"Mesh", PhysicsObject::BOUND_MESH, {"ColMeshFileName"}, {"BoxExtents", "Radius", "Height"}, true},
        {"None", PhysicsObject::BOUND_NONE, {}, {"BoxExtents", "Radius", "Height", "ColMeshFileName"}, false},
        {"Unknown", -1, {}, {"BoxExtents", "Radius", "Height", "ColMeshFileName"}, true},
    };
    // The input always holds every size key, so an absent key in the output shows the type dropped
    // it and did not just lack it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        io::IAttributes* in = newAttributes();
        in->addString("BoundType", c.name);
        in->addFloat("Radius", 0.25f);
        in->addFloat("Height", 3.5f);
        in->addVector3d("BoxExtents", core::vector3df(1, 2, 3));
        in->addString("ColMeshFileName", "Content/Models/col.obj");
        in->addFloat("Mass", 4.f);
        in->addString("SoundMaterial", "Wood");
        in->addBool("IsGrabable", true);
        PhysicsObject* o = make();
        o->deserializeAttributes(in);
        in->drop();
        EXPECT_EQ(o->m_bodyDesc->m_boundType, c.type);

        io::IAttributes* out = newAttributes();
        o->serializeAttributes(out);
        std::set<std::string> k = keys(out);
        for (auto& p : c.present)
            EXPECT_TRUE(k.count(p)) << p;
        for (auto& a : c.absent)
            EXPECT_FALSE(k.count(a)) << a;
        for (const char* row : BodyRows)
            EXPECT_EQ(k.count(row) == 1, c.bodyRows) << row;

        PhysicsObject* back = make();
        back->deserializeAttributes(out);
        out->drop();
        EXPECT_EQ(back->m_bodyDesc->m_boundType, c.type);
        if (c.bodyRows) {
            EXPECT_FLOAT_EQ(back->m_bodyDesc->m_mass, 4.f);
            // "Wood" reads back as 3 on this dynamic object.
            EXPECT_EQ(back->m_soundMaterial, 3) << "a dynamic object keeps a material beyond Soft and Hard";
            EXPECT_TRUE(back->m_isGrabable);
        } else {
            // With None nothing from BodyRows is written, so the read-back object shows defaults:
            // mass 10, material 0, not grabable.
            EXPECT_FLOAT_EQ(back->m_bodyDesc->m_mass, 10.f) << "defaults where nothing was written";
            EXPECT_EQ(back->m_soundMaterial, 0);
            EXPECT_FALSE(back->m_isGrabable);
        }
        // Sizes are compared only for keys that were written.
        if (k.count("Radius"))
            EXPECT_FLOAT_EQ(back->m_bodyDesc->m_radius, 0.25f);
        if (k.count("Height"))
            EXPECT_FLOAT_EQ(back->m_bodyDesc->m_height, 3.5f);
        if (k.count("BoxExtents"))
            EXPECT_EQ(back->m_bodyDesc->m_boxExtents, core::vector3df(1, 2, 3));
    }
}

TEST_F(PhysicsObjectTest, SoundMaterialsReadThroughTheFullTable)
{
    struct Case {
        bool isStatic;
        const char* name;
        s32 value;
    } cases[] = {{false, "Hard", 1}, {true, "Glass", 6}, {false, "Metal", 4}, {true, "Velvet", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        io::IAttributes* in = newAttributes();
        in->addBool("IsStatic", c.isStatic);
        in->addString("SoundMaterial", c.name);
        PhysicsObject* o = make();
        o->deserializeAttributes(in);
        in->drop();
        EXPECT_EQ(o->m_soundMaterial, c.value);
        io::IAttributes* out = newAttributes();
        o->serializeAttributes(out);
        PhysicsObject* back = make();
        back->deserializeAttributes(out);
        out->drop();
        EXPECT_EQ(back->m_soundMaterial, c.value);
    }
}

TEST_F(PhysicsObjectTest, EachResetRuleWritesItsValueOnlyWhenUsed)
{
    struct Rule {
        const char* action;
        const char* value;
        bool isInt;
        // A pointer to the respawn rule's member picks which field of m_respawn this row checks.
        s32 PObjectRespawn::*field;
    } rules[] = {{"ResetIfHeight", "ResetHeight", false, &PObjectRespawn::m_ifHeight},
                 {"ResetIfDistFromSpawn", "DistanceFromSpawn", false, &PObjectRespawn::m_ifDistFromSpawn},
                 {"ResetIfDistFromPlayer", "DistanceFromPlayer", false, &PObjectRespawn::m_ifDistFromPlayer},
                 {"ResetIfAtRest", "SecondsAtRest", false, &PObjectRespawn::m_ifAtRest},
                 {"ResetIfOffscreen", "SecondsOffscreen", false, &PObjectRespawn::m_ifOffscreen},
                 {"ResetIfTriggerCondMet", "TriggerID", true, &PObjectRespawn::m_ifTriggerCondMet},
                 {"ResetIfTriggerCondUnmet", "TriggerUnmetID", true, &PObjectRespawn::m_ifTriggerCondUnmet}};
    const char* actions[] = {"No", "Deactivate", "Activate", "Respawn", "Jump to Position", "Explode"};
    // Seven rules times six actions; each action's index is its stored value, except Explode,
    // which reads as -1.
    for (const Rule& r : rules) {
        for (int a = 0; a < 6; ++a) {
            SCOPED_TRACE(std::string(r.action) + " " + actions[a]);
            io::IAttributes* in = newAttributes();
            in->addString(r.action, actions[a]);
            if (r.isInt)
                in->addInt(r.value, 42);
            else
                in->addFloat(r.value, 42.5f);
            in->addVector3d("RespawnOverridePosition", core::vector3df(0, 7, 0));
            PhysicsObject* o = make();
            o->deserializeAttributes(in);
            in->drop();

            io::IAttributes* out = newAttributes();
            o->serializeAttributes(out);
            const s32 expected = a == 5 ? -1 : a;
            EXPECT_TRUE(out->existsAttribute(r.action)) << "every rule's action is always written";
            // The rule's value key is written only when the stored action is not RESPAWN_NO.
            EXPECT_EQ(out->existsAttribute(r.value), expected != RESPAWN_NO);
            EXPECT_TRUE(out->existsAttribute("RespawnOverridePosition")) << "a set override is always kept";

            PhysicsObject* back = make();
            back->deserializeAttributes(out);
            out->drop();
            // again is written from the read-back object, so a value must survive two round trips
            // to pass.
            io::IAttributes* again = newAttributes();
            back->serializeAttributes(again);
            EXPECT_EQ(o->m_respawn->*r.field, expected);
            EXPECT_EQ(back->m_respawn->*r.field, expected);
            if (expected != RESPAWN_NO) {
                if (r.isInt)
                    EXPECT_EQ(again->getAttributeAsInt(r.value), 42);
                else
                    EXPECT_FLOAT_EQ(again->getAttributeAsFloat(r.value), 42.5f);
            }
            again->drop();
            // The override is read whenever present, and is the spawn position.
            EXPECT_EQ(o->m_respawnOverridePosition, core::vector3df(0, 7, 0));
            EXPECT_EQ(o->m_spawnPosition, core::vector3df(0, 7, 0));
        }
    }
}

// Under "No", an override of zero or 0.0000005 is not written, while (-17,2,8) is. Under "Jump to
// Position" even a zero override is written. When written, the read-back object spawns at that
// override.
TEST_F(PhysicsObjectTest, TheRespawnOverrideIsWrittenWhenSetOrWhenARuleJumpsToIt)
{
    // A saved game read back must respawn its objects where the level said.
    struct Case {
        const char* rule;
        core::vector3df override;
        bool written;
    } cases[] = {{"No", core::vector3df(0, 0, 0), false},
                 {"No", core::vector3df(0, 0.0000005f, 0), false},
                 {"No", core::vector3df(-17, 2, 8), true},
                 {"Jump to Position", core::vector3df(0, 0, 0), true},
                 {"Respawn", core::vector3df(3, 0, 0), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.override.X));
        io::IAttributes* in = newAttributes();
        in->addString("ResetIfAtRest", c.rule);
        in->addVector3d("RespawnOverridePosition", c.override);
        PhysicsObject* o = make();
        o->deserializeAttributes(in);
        in->drop();
        io::IAttributes* out = newAttributes();
        o->serializeAttributes(out);
        EXPECT_EQ(out->existsAttribute("RespawnOverridePosition"), c.written);
        PhysicsObject* back = make();
        back->deserializeAttributes(out);
        out->drop();
        if (c.written)
            EXPECT_EQ(back->m_spawnPosition, c.override);
    }
}

// With nothing but BoundType None, the object is active, has one material, a box of -1 to 1, no
// mesh node and the physics object type id.
TEST_F(PhysicsObjectTest, DefaultsAndTheMeshlessObject)
{
    PhysicsObject* o = make();
    io::IAttributes* in = newAttributes();
    in->addString("BoundType", "None");
    o->deserializeAttributes(in);
    in->drop();
    EXPECT_TRUE(o->m_isActive) << "no ActiveAtStart: active";
    EXPECT_EQ(o->getMaterialCount(), 1u);
    EXPECT_EQ(o->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(o->m_meshNode, nullptr);
    EXPECT_EQ(o->getType(), PHYSICS_OBJECT_ID);

    // Rereading with ActiveAtStart false clears m_isActive but sets m_wasActive. The override of
    // 0.0000005 is treated as zero, so the spawn position stays the node's absolute position.
    io::IAttributes* off = newAttributes();
    off->addBool("ActiveAtStart", false);
    off->addBool("EmitParticleOnDeath", true);
    off->addInt("ParticleObjectID", 12);
    off->addVector3d("RespawnOverridePosition", core::vector3df(0, 0.0000005f, 0));
    o->setPosition(core::vector3df(3, 4, 5));
    o->deserializeAttributes(off);
    EXPECT_FALSE(o->m_isActive);
    EXPECT_TRUE(o->m_wasActive) << "the next update applies the deactivation";
    EXPECT_EQ(o->m_spawnPosition, o->getAbsolutePosition()) << "a near-zero override counts as zero";
    io::IAttributes* out = newAttributes();
    o->serializeAttributes(out);
    // The particle id given is written back, and ParticleLifeTime is written as well although the
    // input had no such key.
    EXPECT_EQ(out->getAttributeAsInt("ParticleObjectID"), 12);
    EXPECT_TRUE(out->existsAttribute("ParticleLifeTime"));
    off->drop();
    out->drop();
}

TEST_F(PhysicsObjectTest, WritesTheBaseBlockFirst)
{
    PhysicsObject* o = make();
    io::IAttributes* out = newAttributes();
    o->serializeAttributes(out);
    // A freshly made object writes these fourteen keys first, in this order, before any physics
    // key.
    const char* base[] = {"Name", "Id", "Position", "Rotation", "Scale", "IgnoreParentTranslate",
                          "IgnoreParentRotate", "IgnoreParentScale", "Visible", "AutomaticCulling",
                          "DebugDataVisible", "IsDebugObject", "MeshFileName", "BoundType"};
    for (u32 i = 0; i < 14; ++i)
        EXPECT_STREQ(out->getAttributeName(s32(i)), base[i]);
    out->drop();
}

}
