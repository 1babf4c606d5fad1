// Content files as a broken download or a careless edit would give them: .obj
// faces past their vertices and bitmap font descriptions with bad indices. Each
// gives one log line and the game goes on.
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/GuardedFont.h"
#include "shell/engine/GuardedObj.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <fstream>
#include <memory>
#include <string>

using namespace irr;

namespace {

// Three positions, one texture coordinate and one normal: valid position indices are 1 to 3 or -1
// to -3, and texture and normal indices are 1 or -1.
const char* const Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        installEngineAdditions(device);
        // The catcher is reset before the device is dropped, so it never outlives the device whose
        // log it collects.
        log.reset(new testutil::LogCatcher(device));
    }
    void TearDown() override
    {
        log.reset();
        device->drop();
    }
    // Sums the vertices over every buffer of frame 0; a null mesh gives 0.
    u32 vertexCount(scene::IAnimatedMesh* mesh)
    {
        u32 n = 0;
        for (u32 i = 0; mesh && i < mesh->getMesh(0)->getMeshBufferCount(); ++i)
            n += mesh->getMesh(0)->getMeshBuffer(i)->getVertexCount();
        return n;
    }
    // Counts log lines that contain the text, not occurrences within a line.
    size_t said(const std::string& what) const
    {
        size_t n = 0;
        for (const std::string& line : log->lines)
            n += line.find(what) != std::string::npos;
        return n;
    }
    testutil::TempFolder dir;
    IrrlichtDevice* device = nullptr;
    std::unique_ptr<testutil::LogCatcher> log;
};

// Each face goes between the triangle and a good face. A kept face leaves the text unchanged with
// dropped at 0; a bad one removes only its own line and sets dropped to 1.
TEST(ObjFaces, OnlyFacesWhoseCornersAllNameSomethingReadSoFarAreKept)
{
    const struct {
        const char* face;
        bool kept;
    } cases[] = {
        {"f 1 2 3", true},
        {"f -3 -2 -1", true},
        {"f 1/1/1 2/1/1 3//1", true},
        {"f 1/0 2/0 3/0", true}, // a zero texture index means none
        {"f 1 2 4", false},
        {"f 0 1 2", false},
        {"f -4 1 2", false},
        {"f 1/2 2/1 3/1", false},
        {"f 1//2 2//1 3//1", false},
        {"f 1/-3 2 3", false},
        {"f 1/-1 2 3", true}, // counts back to the one texture coordinate
        {"f 1234567890123456 2 3", false}, // longer than the engine's word buffer
        {"f 1/1/1/9 2 3", false},          // a fourth part is a position again
        {"f", false},
        {"f 1 2", false},
    };
    for (const auto& c : cases) {
        int dropped = -1;
        const std::string text = std::string(Triangle) + c.face + "\nf 1 2 3\n";
        const std::string kept = GuardedObjLoader::withoutBadFaces(text, dropped);
        EXPECT_EQ(dropped, c.kept ? 0 : 1) << c.face;
        EXPECT_EQ(kept, c.kept ? text : std::string(Triangle) + "f 1 2 3\n") << c.face;
    }
    // Faces count only the vertices above them.
    int dropped = -1;
    // Only two positions come before this face, so index 3 names nothing yet and the face is
    // dropped.
    GuardedObjLoader::withoutBadFaces("v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", dropped);
    EXPECT_EQ(dropped, 1);
}

// Even when every face is dropped, a mesh with zero vertices comes back, and each case writes at
// most one guard line.
TEST_F(GuardTest, ObjMeshesWithBadFacesLoadWhatIsLeftWithOneLogLine)
{
    const struct {
        const char* what;
        std::string text;
        u32 vertices;
        size_t lines; // ours
    } cases[] = {
        {"good", std::string(Triangle) + "f 1 2 3\n", 3, 0},
        {"one face past the vertices", std::string(Triangle) + "f 1 2 3\nf 1 2 99\nf 2 3 -9\n", 3, 1},
        {"every face broken", std::string(Triangle) + "f 7 8 9\n", 0, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file name, so the scene manager's mesh cache cannot hand back an
        // earlier case's mesh.
        const std::string name = "mesh" + std::to_string(n++) + ".obj";
        dir.write(name, c.text);
        log->lines.clear();
        scene::IAnimatedMesh* mesh = device->getSceneManager()->getMesh(dir.file(name).c_str());
        ASSERT_NE(mesh, nullptr) << "a mesh, so the engine's own reader never gets the file";
        EXPECT_EQ(vertexCount(mesh), c.vertices);
        EXPECT_EQ(said("Faces that name no vertex"), c.lines);
    }
}

// The game's font picture is copied beside each description. A texture index of 2000000000 or -1,
// a character on texture 3 when only texture 0 exists, or a character with no letter must each
// give no font and one log line.
TEST_F(GuardTest, BitmapFontsWithBadIndicesAreRefusedWithOneLogLine)
{
    // The game's own font picture beside the descriptions.
    std::ifstream picture(testutil::buildFolder() + "/Content/Font/tidelin160.png", std::ios::binary);
    ASSERT_TRUE(picture.good());
    std::ofstream(dir.file("font.png"), std::ios::binary) << picture.rdbuf();
    auto describe = [](const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n" + body + "</font>\n";
    };
    const std::string texture = "<Texture index=\"0\" filename=\"font.png\" hasAlpha=\"true\" />\n";
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"good", describe(texture + "<c c=\"A\" r=\"1,1,6,20\" />\n"), true},
        {"texture index far out", describe("<Texture index=\"2000000000\" filename=\"font.png\" />\n"), false},
        {"negative texture index", describe("<Texture index=\"-1\" filename=\"font.png\" />\n"), false},
        {"character on a texture never given", describe(texture + "<c c=\"A\" r=\"1,1,6,20\" i=\"3\" />\n"), false},
        {"character without its letter", describe(texture + "<c r=\"1,1,6,20\" />\n"), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "font" + std::to_string(n++) + ".xml";
        dir.write(name, c.text);
        log->lines.clear();
        gui::IGUIFont* font = guardedfont::getFont(device->getGUIEnvironment(), dir.file(name).c_str(),
                                                   device->getLogger());
        EXPECT_EQ(font != nullptr, c.loads);
        if (font)
            EXPECT_GT(font->getDimension(L"A").Width, 0u);
        EXPECT_EQ(said("Broken font description"), c.loads ? 0u : 1u);
    }
}

}
