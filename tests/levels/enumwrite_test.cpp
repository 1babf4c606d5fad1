// Level objects holding an enumeration value no name stands for (an unknown
// name in the level file) write it the way every game node does: an empty
// name with the whole table, which reads back as unknown again.
#include "LevelObjectFixture.h"
#include "levels/AdvancedPhysicsObject.h"

using namespace irr;
using namespace leveltest;

namespace {

class EnumWriteTest : public LevelObjectTest {};

TEST_F(EnumWriteTest, UnknownValuesWriteAnEmptyNameWithTheWholeTable)
{
    const struct {
        scene::ESCENE_NODE_TYPE type;
        std::vector<const char*> keys;
    } cases[] = {
        {PARTICLE_OBJECT_ID, {"TriggerCondition", "EmitterType", "BlendType"}},
        {ADVANCED_PHYSICS_OBJECT_ID, {"AdvancedType"}},
        {SOUND_OBJECT_ID, {"SoundTrigger"}},
        {PHYSICS_OBJECT_ID, {"BoundType", "SoundMaterial", "ResetIfHeight"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.front());
        scene::ISceneNode* node = smgr->addSceneNode(smgr->getSceneNodeTypeName(c.type), smgr->getRootSceneNode());
        ASSERT_NE(node, nullptr);
        io::IAttributes* in = newAttributes();
        in->addVector3d("Scale", core::vector3df(1, 1, 1));
        for (const char* key : c.keys)
            in->addString(key, "No Such Name");
        node->deserializeAttributes(in);
        io::IAttributes* out = newAttributes();
        node->serializeAttributes(out);
        for (const char* key : c.keys) {
            ASSERT_TRUE(out->existsAttribute(key)) << key;
            EXPECT_EQ(out->getAttributeAsString(key), "") << key;
            core::array<core::stringc> literals;
            out->getAttributeEnumerationLiteralsOfEnumeration(key, literals);
            EXPECT_GE(literals.size(), 2u) << key << ": the table goes along";
        }
        // Read back, the value is still unknown and writes the same again.
        node->deserializeAttributes(out);
        io::IAttributes* again = newAttributes();
        node->serializeAttributes(again);
        for (const char* key : c.keys)
            EXPECT_EQ(again->getAttributeAsString(key), "") << key;
        again->drop();
        out->drop();
        in->drop();
        node->remove();
    }
}

}
