// The house's meshes as the game sees them: a model written by the content
// tools and read back by the engine's loader keeps its place, size, facing
// and the way its pictures read.
#include "HouseMaterials.h"
#include "HouseModels.h"
#include "LevelFixture.h"

using namespace irr;

namespace {

class HouseModels : public leveltest::LevelTest {
protected:
    // Writes the mesh into the temporary folder and loads it as the game does.
    scene::IMesh* load(const tool::ObjMesh& mesh, const std::string& name)
    {
        folder.write("House.mtl", "newmtl wood_light\nKd 1 1 1\n");
        const std::string file = folder.file(name + ".obj");
        if (!mesh.write(file, "House.mtl", name))
            return nullptr;
        scene::IAnimatedMesh* m = smgr->getMesh(file.c_str());
        return m ? m->getMesh(0) : nullptr;
    }
};

// Lopsided on purpose: a mirrored axis or a shifted origin shows in the bounds.
TEST_F(HouseModels, AModelKeepsItsPlaceAndSizeThroughTheLoader)
{
    struct Case {
        const char* what;
        tool::Vec3 min, max;
    } cases[] = {
        {"off to the right", {1, 0, 0}, {3, 1, 0.5f}},
        {"below and behind", {-2, -3, -4}, {-1, -1, -3}},
        {"a thin panel", {-0.5f, 0, 0}, {0.5f, 2, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool::ObjMesh m;
        m.group("box", "wood_light");
        m.box(c.min, c.max);
        scene::IMesh* mesh = load(m, "Lopsided");
        ASSERT_NE(mesh, nullptr);
        const core::aabbox3df b = mesh->getBoundingBox();
        EXPECT_NEAR(b.MinEdge.X, c.min.x, 1e-3f);
        EXPECT_NEAR(b.MaxEdge.X, c.max.x, 1e-3f);
        EXPECT_NEAR(b.MinEdge.Y, c.min.y, 1e-3f);
        EXPECT_NEAR(b.MaxEdge.Z, c.max.z, 1e-3f);
        smgr->getMeshCache()->removeMesh(smgr->getMeshCache()->getMeshByName(folder.file("Lopsided.obj").c_str()));
    }
}

// The engine's own cube shows which way round a front face turns.
TEST_F(HouseModels, FacesTurnTheWayTheEnginesOwnCubeDoes)
{
    auto outwardSign = [](scene::IMesh* mesh) {
        int outward = 0, inward = 0;
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
            scene::IMeshBuffer* buf = mesh->getMeshBuffer(b);
            const core::vector3df centre = buf->getBoundingBox().getCenter();
            for (u32 i = 0; i + 2 < buf->getIndexCount(); i += 3) {
                const core::vector3df a = buf->getPosition(buf->getIndices()[i]),
                                      p = buf->getPosition(buf->getIndices()[i + 1]),
                                      q = buf->getPosition(buf->getIndices()[i + 2]);
                const core::vector3df n = (p - a).crossProduct(q - a);
                ((n.dotProduct((a + p + q) / 3.f - centre) > 0.f) ? outward : inward)++;
            }
        }
        return outward > 0 && inward == 0 ? 1 : (inward > 0 && outward == 0 ? -1 : 0);
    };
    scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh();
    const int engine = outwardSign(cube);
    cube->drop();
    ASSERT_NE(engine, 0);

    tool::ObjMesh box, round;
    box.group("box", "wood_light");
    box.box({0, 0, 0}, {1, 2, 3});
    round.group("jar", "wood_light");
    round.cylinder({0, 0, 0}, 0.5f, 1.f, 12);
    EXPECT_EQ(outwardSign(load(box, "Box")), engine);
    EXPECT_EQ(outwardSign(load(round, "Jar")), engine);
}

// A label on a face reads left to right for someone facing it.
TEST_F(HouseModels, APictureReadsLeftToRightOnEveryFace)
{
    // The face, and the direction that is "right" for someone looking at it (the axes are left-handed).
    struct Case {
        int face;
        core::vector3df right;
    } cases[] = {
        {2, {-1, 0, 0}}, {-2, {1, 0, 0}}, {0, {0, 0, 1}}, {-1, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        tool::ObjMesh m;
        m.group("label", "wood_light");
        m.panel({0, 0, 0}, 2.f, 1.f, c.face);
        const std::string name = "Label" + std::to_string(c.face + 3);
        scene::IMesh* mesh = load(m, name);
        ASSERT_NE(mesh, nullptr);
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(0);
        ASSERT_GE(buf->getVertexCount(), 3u);
        // Across the vertices, the texture's u grows with the distance along "right".
        float minAlong = 1e9f, maxAlong = -1e9f, uAtMin = 0.f, uAtMax = 0.f;
        for (u32 v = 0; v < buf->getVertexCount(); ++v) {
            const float along = buf->getPosition(v).dotProduct(c.right);
            if (along < minAlong) {
                minAlong = along;
                uAtMin = buf->getTCoords(v).X;
            }
            if (along > maxAlong) {
                maxAlong = along;
                uAtMax = buf->getTCoords(v).X;
            }
        }
        EXPECT_LT(uAtMin, uAtMax);
    }
}

// Every model of the house builds, and names only materials the house paints.
TEST_F(HouseModels, EveryModelUsesThePaintedMaterialsOnly)
{
    ASSERT_FALSE(tool::houseModels().empty());
    for (const tool::HouseModel& model : tool::houseModels()) {
        SCOPED_TRACE(model.name);
        tool::ObjMesh m = tool::buildHouseModel(model.name);
        EXPECT_FALSE(m.empty());
        for (const std::string& material : m.materials())
            EXPECT_TRUE(tool::isHouseMaterial(material)) << material;
        const tool::Vec3 size = tool::houseModelSize(model.name);
        EXPECT_GT(size.x * size.y * size.z, 0.f);
    }
}

}
