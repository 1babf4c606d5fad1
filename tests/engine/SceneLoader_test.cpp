/*
 * Tests of the engine's scene loader once installEngineAdditions is in place, run on a null device
 * with a custom node factory. Levels are written as XML by the node and scene helpers into a
 * TempFolder and loaded under a holder node, which stands in for a sub-level's parent. IncludeNode
 * loads another file from inside its own deserialization, so nested and cyclic loads happen while
 * the outer load is still running, and its static onLoad hook lets a test look at the loader's
 * state at that moment. The cases cover placement under the holder, the order in which factories
 * are asked, unknown types, the user-data serializer, include cycles, broken or truncated files
 * and a round trip through the engine's own writer.
 */
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/FileGuard.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/engine/SceneLoader.h"
#include "shell/engine/TideSceneNode.h"
#include "TestUtil.h"
#include <gtest/gtest.h>
#include <functional>

using namespace irr;

namespace {

// Two type ids of their own, each made from four characters.
const auto TestNodeType = scene::ESCENE_NODE_TYPE(MAKE_IRR_ID('t', 'n', 'o', 'd'));
const auto TestIncludeType = scene::ESCENE_NODE_TYPE(MAKE_IRR_ID('t', 'i', 'n', 'c'));

// A bounding-box-only node that records in maker the id of the factory that made it.
class TestNode : public TideSceneNode {
public:
    TestNode(scene::ISceneNode* parent, scene::ISceneManager* mgr, int maker)
        : TideSceneNode(parent, mgr), maker(maker) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }
    scene::ESCENE_NODE_TYPE getType() const override { return TestNodeType; }
    int maker;
    core::aabbox3df box{-1, -1, -1, 1, 1, 1};
};

// Loads the file named by its "File" attribute under itself, as a sub-level does.
class IncludeNode : public TestNode {
public:
    using TestNode::TestNode;
    scene::ESCENE_NODE_TYPE getType() const override { return TestIncludeType; }
    // The nested load runs from inside this load, under this node; onLoad fires before it starts.
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* o = 0) override
    {
        TideSceneNode::deserializeAttributes(in, o);
        io::path file = in->getAttributeAsString("File");
        if (onLoad)
            onLoad(file);
        SceneManager->loadScene(file, 0, this);
    }
    static std::function<void(const io::path&)> onLoad;
};
// Shared by every IncludeNode; TearDown clears it so a lambda holding a finished test's locals is
// never called again.
std::function<void(const io::path&)> IncludeNode::onLoad;

class TestFactory : public scene::ISceneNodeFactory {
public:
    TestFactory(scene::ISceneManager* smgr, int id) : smgr(smgr), id(id) {}
    scene::ISceneNode* addSceneNode(scene::ESCENE_NODE_TYPE type, scene::ISceneNode* parent) override
    {
        // A null parent means the scene root.
        if (!parent)
            parent = smgr->getRootSceneNode();
        scene::ISceneNode* node = 0;
        if (type == TestNodeType)
            node = new TestNode(parent, smgr, id);
        else if (type == TestIncludeType)
            node = new IncludeNode(parent, smgr, id);
        // Dropped after new because the parent already holds the node, so the returned pointer
        // belongs to the parent.
        if (node)
            node->drop();
        return node;
    }
    scene::ISceneNode* addSceneNode(const c8* name, scene::ISceneNode* parent) override
    {
        return addSceneNode(getTypeFromName(name), parent);
    }
    u32 getCreatableSceneNodeTypeCount() const override { return 2; }
    scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 i) const override
    {
        return i == 0 ? TestNodeType : TestIncludeType;
    }
    const c8* getCreateableSceneNodeTypeName(u32 i) const override { return i == 0 ? "TestNode" : "Include"; }
    const c8* getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE t) const override
    {
        return t == TestNodeType ? "TestNode" : t == TestIncludeType ? "Include" : 0;
    }
    scene::ESCENE_NODE_TYPE getTypeFromName(const c8* name) const
    {
        core::stringc n(name);
        // Any other name maps to unknown, which the loader then skips.
        return n == "TestNode" ? TestNodeType : n == "Include" ? TestIncludeType : scene::ESNT_UNKNOWN;
    }
    scene::ISceneManager* smgr;
    int id;
};

class CountingSerializer : public scene::ISceneUserDataSerializer {
public:
    // Records each created node in the order the loader reports it.
    void OnCreateNode(scene::ISceneNode* node) override { created.push_back(node); }
    void OnReadUserData(scene::ISceneNode* node, io::IAttributes* data) override
    {
        // Kept as name=Tag, so a test can check which node got which user data.
        userData.push_back(core::stringc(node->getName()) + "=" + data->getAttributeAsString("Tag"));
    }
    // Nothing is written back, as these tests only read.
    io::IAttributes* createUserData(scene::ISceneNode*) override { return 0; }
    std::vector<scene::ISceneNode*> created;
    std::vector<core::stringc> userData;
};

// A node element in the layout the engine's writer uses.
std::string node(const std::string& type, const std::string& name, int id, const std::string& pos,
                 const std::string& scale, const std::string& inner = "")
{
    // Children passed as inner go after the attributes and before the closing tag.
    return "<node type=\"" + type + "\">\n<attributes>\n"
           "<string name=\"Name\" value=\"" + name + "\" />\n"
           "<int name=\"Id\" value=\"" + std::to_string(id) + "\" />\n"
           "<vector3d name=\"Position\" value=\"" + pos + "\" />\n"
           "<vector3d name=\"Rotation\" value=\"0, 0, 0\" />\n"
           "<vector3d name=\"Scale\" value=\"" + scale + "\" />\n"
           "<bool name=\"Visible\" value=\"true\" />\n"
           "<enum name=\"AutomaticCulling\" value=\"box\" />\n"
           "</attributes>\n" + inner + "</node>\n";
}

std::string scene(const std::string& body)
{
    // The scene's own attributes, whose name and id a load without a root node gives to the scene
    // root.
    return "<?xml version=\"1.0\"?>\n<irr_scene>\n<attributes>\n"
           "<string name=\"Name\" value=\"scene name\" />\n<int name=\"Id\" value=\"99\" />\n"
           "<colorf name=\"AmbientLight\" value=\"0.2, 0.2, 0.2, 1\" />\n</attributes>\n" +
           body + "</irr_scene>\n";
}

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
        installEngineAdditions(device);
        // The scene manager keeps the factory after registration, so the local reference is
        // dropped.
        auto* factory = new TestFactory(smgr, 1);
        smgr->registerSceneNodeFactory(factory);
        factory->drop();
        holder = new TestNode(smgr->getRootSceneNode(), smgr, 0);
        holder->drop();
        holder->setName("holder");
        holder->setID(7);
        holder->setPosition({1, 2, 3});
        holder->setScale({2, 2, 2});
        // Brings the holder's absolute transform up to date before anything is loaded under it.
        holder->updateAbsolutePosition();
    }
    void TearDown() override
    {
        IncludeNode::onLoad = nullptr;
        device->drop();
    }
    std::string path(const std::string& name) { return tmp.file(name); }

    testutil::TempFolder tmp;
    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* smgr = nullptr;
    TestNode* holder = nullptr;
};

TEST_F(LoaderFixture, NestedFileHangsUnderTheHolderAndLeavesItAlone)
{
    tmp.write("nested.irr",
              scene(node("TestNode", "outer", 10, "10, 0, 0", "1, 1, 1",
                         node("empty", "inner", 11, "0, 5, 0", "1, 1, 1")) +
                    node("TestNode", "second", 12, "0, 0, 0", "1, 1, 1")));
    // Kept to prove the scene attributes did not land on the root when a holder is given.
    core::stringc rootName = smgr->getRootSceneNode()->getName();
    ASSERT_TRUE(smgr->loadScene(path("nested.irr").c_str(), 0, holder));

    EXPECT_EQ(core::stringc(holder->getName()), "holder");
    EXPECT_EQ(holder->getID(), 7);
    EXPECT_EQ(holder->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(holder->getScale(), core::vector3df(2, 2, 2));
    EXPECT_EQ(core::stringc(smgr->getRootSceneNode()->getName()), rootName);

    ASSERT_EQ(holder->getChildren().size(), 2u);
    scene::ISceneNode* outer = *holder->getChildren().begin();
    EXPECT_EQ(core::stringc(outer->getName()), "outer");
    EXPECT_EQ(outer->getType(), TestNodeType);
    EXPECT_EQ(outer->getAutomaticCulling(), u32(scene::EAC_BOX));
    ASSERT_EQ(outer->getChildren().size(), 1u);
    scene::ISceneNode* inner = *outer->getChildren().begin();
    EXPECT_EQ(inner->getID(), 11);
    // The root has only the holder as child.
    EXPECT_EQ(smgr->getRootSceneNode()->getChildren().size(), 1u) << "nothing lands beside the holder";

    // The loaded nodes follow the holder.
    animateAll(smgr, 0);
    // The holder at (1, 2, 3) with scale 2 scales its children's offsets: outer's (10, 0, 0)
    // becomes 20 and inner's (0, 5, 0) becomes 10, so inner ends at (21, 12, 3).
    EXPECT_TRUE(inner->getAbsolutePosition().equals({1 + 20, 2 + 10, 3}));
}

TEST_F(LoaderFixture, WithoutARootTheSceneAttributesGoToTheSceneRoot)
{
    tmp.write("top.irr", scene(node("TestNode", "a", 1, "0, 0, 0", "1, 1, 1")));
    ASSERT_TRUE(smgr->loadScene(path("top.irr").c_str()));
    EXPECT_EQ(core::stringc(smgr->getRootSceneNode()->getName()), "scene name");
    // The two children are the holder and the loaded node a.
    EXPECT_EQ(smgr->getRootSceneNode()->getChildren().size(), 2u);
}

TEST_F(LoaderFixture, FactoriesAreAskedLastToFirst)
{
    // Registered after the fixture's factory with id 1, so a node made by this one proves the most
    // recent factory is asked first.
    auto* later = new TestFactory(smgr, 2);
    smgr->registerSceneNodeFactory(later);
    later->drop();
    tmp.write("f.irr", scene(node("TestNode", "a", 1, "0, 0, 0", "1, 1, 1")));
    ASSERT_TRUE(smgr->loadScene(path("f.irr").c_str(), 0, holder));
    ASSERT_EQ(holder->getChildren().size(), 1u);
    EXPECT_EQ(static_cast<TestNode*>(*holder->getChildren().begin())->maker, 2);
}

TEST_F(LoaderFixture, UnknownTypeIsSkippedWithItsChildrenAndLogged)
{
    testutil::LogCatcher log(device);
    tmp.write("u.irr", scene(node("Bogus", "b", 1, "0, 0, 0", "1, 1, 1",
                                  node("TestNode", "orphan", 2, "0, 0, 0", "1, 1, 1")) +
                             "<gadget/>\n" + node("TestNode", "after", 3, "0, 0, 0", "1, 1, 1")));
    ASSERT_TRUE(smgr->loadScene(path("u.irr").c_str(), 0, holder));
    ASSERT_EQ(holder->getChildren().size(), 1u);
    EXPECT_EQ(core::stringc((*holder->getChildren().begin())->getName()), "after");
    EXPECT_TRUE(log.contains("Could not create scene node of unknown type: Bogus"));
    EXPECT_TRUE(log.contains("Found unknown element in irrlicht scene file: gadget"));
    // The child of the unknown node is dropped along with it instead of being created elsewhere.
    EXPECT_EQ(smgr->getSceneNodeFromName("orphan"), nullptr);
}

TEST_F(LoaderFixture, SerializerIsCalledPerNodeAndForTheHolder)
{
    tmp.write("s.irr", scene(node("TestNode", "a", 1, "0, 0, 0", "1, 1, 1",
                                  "<userData>\n<attributes>\n<string name=\"Tag\" value=\"red\" />\n"
                                  "</attributes>\n</userData>\n" +
                                      node("empty", "b", 2, "0, 0, 0", "1, 1, 1"))));
    CountingSerializer ser;
    ASSERT_TRUE(smgr->loadScene(path("s.irr").c_str(), &ser, holder));
    // The created nodes are b, then a, then the holder last.
    ASSERT_EQ(ser.created.size(), 3u);
    EXPECT_EQ(core::stringc(ser.created[0]->getName()), "b"); // children finish first
    EXPECT_EQ(core::stringc(ser.created[1]->getName()), "a");
    EXPECT_EQ(ser.created[2], holder);
    // Only a carries a userData element.
    ASSERT_EQ(ser.userData.size(), 1u);
    EXPECT_EQ(ser.userData[0], "a=red");
}

TEST_F(LoaderFixture, FileThatIncludesItselfIsRefused)
{
    testutil::LogCatcher log(device);
    std::string text = scene("<node type=\"Include\">\n<attributes>\n"
                             "<string name=\"Name\" value=\"inc\" />\n"
                             "<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n"
                             "<bool name=\"Visible\" value=\"true\" />\n"
                             "<string name=\"File\" value=\"" + path("self.irr") + "\" />\n"
                             "</attributes>\n</node>\n");
    tmp.write("self.irr", text);
    int loads = 0;
    bool loadingSeen = false;
    IncludeNode::onLoad = [&](const io::path& f) {
        ++loads;
        // While the include is being read, its file is already on the loader's stack.
        loadingSeen = sceneload::isLoading(device->getFileSystem(), f);
    };
    smgr->loadScene(path("self.irr").c_str(), 0, holder);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(loadingSeen);
    // The include node itself loads, but its refused load adds nothing under it.
    ASSERT_EQ(holder->getChildren().size(), 1u);
    EXPECT_TRUE((*holder->getChildren().begin())->getChildren().empty());
    EXPECT_TRUE(log.contains("already being loaded"));
    // The loader's stack is empty again once the outer load returns.
    EXPECT_TRUE(sceneload::loadStack().empty());
}

TEST_F(LoaderFixture, CycleThroughTwoFilesIsRefusedWhateverTheLetterCase)
{
    auto include = [&](const std::string& target) {
        return scene("<node type=\"Include\">\n<attributes>\n"
                     "<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n"
                     "<string name=\"File\" value=\"" + target + "\" />\n</attributes>\n</node>\n");
    };
    tmp.write("a.irr", include(path("b.irr")));
    tmp.write("b.irr", include(path("a.irr")));
    int loads = 0;
    IncludeNode::onLoad = [&](const io::path&) { ++loads; };
    smgr->loadScene(path("a.irr").c_str(), 0, holder);
    // Two includes run: a's include of b, then b's include of a, which is refused.
    EXPECT_EQ(loads, 2); // a includes b, b's include of a is refused
    EXPECT_TRUE(sceneload::loadStack().empty());
    io::IFileSystem* fs = device->getFileSystem();
    // The key ignores letter case and resolves ..; a relative path is taken from the working
    // folder, so the two names below give the same key.
    EXPECT_EQ(sceneload::fileKey(fs, "/Tmp/Levels/../A.IRR"), "/tmp/a.irr");
    EXPECT_EQ(sceneload::fileKey(fs, "Content/x.irr"),
              sceneload::fileKey(fs, fs->getWorkingDirectory() + "/content/./X.irr"));
}

TEST_F(LoaderFixture, BrokenInputIsLoggedAndLoadsWhatItCan)
{
    testutil::LogCatcher log(device);
    // A missing file makes the load return false.
    EXPECT_FALSE(smgr->loadScene(path("missing.irr").c_str(), 0, holder));
    EXPECT_TRUE(log.contains("Unable to open scene file"));

    // Deep nesting is cut off instead of exhausting the stack.
    std::string deep;
    // 5000 nested empty nodes: the load still succeeds, and the cut-off is logged.
    for (int i = 0; i < 5000; ++i)
        deep += "<node type=\"empty\">";
    for (int i = 0; i < 5000; ++i)
        deep += "</node>";
    tmp.write("deep.irr", "<irr_scene>" + deep + "</irr_scene>");
    EXPECT_TRUE(smgr->loadScene(path("deep.irr").c_str(), 0, holder));
    EXPECT_TRUE(log.contains("nested too deeply"));

    // Self-closing elements do not swallow their siblings.
    holder->removeAll();
    // Three nodes in all: a self-closing TestNode, an empty node with self-closing attributes and
    // a TestNode with empty materials, animators and userData elements.
    tmp.write("empty.irr", "<irr_scene><node type=\"TestNode\"/><node type=\"empty\"><attributes/></node>"
                           "<node type=\"TestNode\"><materials/><animators/><userData/></node></irr_scene>");
    EXPECT_TRUE(smgr->loadScene(path("empty.irr").c_str(), 0, holder));
    EXPECT_EQ(holder->getChildren().size(), 3u);

    // Files cut off inside a tag, comment, declaration or attribute, in every
    // encoding the reader knows: whatever was complete loads, nothing is read past
    // the end, and the load reports failure with one line naming the file. Tiny
    // files that are only a byte-order mark too.
    const std::string cut[] = {"<irr_scene><node type=\"empty\"><attributes><string name=\"Na",
                               "<irr_scene><!-- <<<< <", "<?xml version", "<irr_scene></irr_sce",
                               "<irr_scene><node type=\"empty\"><attributes><string name", ""};
    // Each character takes unit bytes, with the character in the first byte for little-endian and
    // the last for big-endian, so 'a' at unit 2 big-endian is a zero byte then 'a'.
    auto encode = [](const std::string& text, int unit, bool bigEndian) {
        std::string out;
        auto put = [&](char c) {
            for (int i = 0; i < unit; ++i)
                out += (bigEndian ? i == unit - 1 : i == 0) ? c : '\0';
        };
        if (unit > 1) { // the byte-order mark
            std::string bom = unit == 2 ? std::string("\xff\xfe", 2) : std::string("\xff\xfe\0\0", 4);
            // Reversing the little-endian mark gives the big-endian one: FF FE becomes FE FF, and
            // FF FE 00 00 becomes 00 00 FE FF.
            if (bigEndian)
                bom.assign(bom.rbegin(), bom.rend());
            out += bom;
        }
        for (char c : text)
            put(c);
        return out;
    };
    // Counts the log lines that name the truncated file.
    auto namingCut = [&log] {
        size_t n = 0;
        for (const std::string& line : log.lines)
            n += line.find("cut.irr") != std::string::npos;
        return n;
    };
    for (const std::string& text : cut)
        for (auto [unit, bigEndian] : {std::pair{1, false}, {2, false}, {2, true}, {4, false}, {4, true}}) {
            tmp.write("cut.irr", encode(text, unit, bigEndian));
            // Cleared so each count covers a single load.
            log.lines.clear();
            EXPECT_FALSE(fileguard::loadSceneFile(smgr, path("cut.irr").c_str(), 0, holder)) << text << " / " << unit;
            EXPECT_EQ(namingCut(), 1u) << text << " / " << unit;
        }
    // A UTF-16 byte-order mark followed by only half of one character.
    tmp.write("cut.irr", std::string("\xff\xfe<", 3));
    log.lines.clear();
    EXPECT_FALSE(fileguard::loadSceneFile(smgr, path("cut.irr").c_str(), 0, holder));
    EXPECT_EQ(namingCut(), 1u);

    // A comment or CDATA section that closes too soon would have the engine's
    // reader copy gigabytes past its text: such a file is refused whole, in every
    // encoding. The shortest well-formed ones still read.
    const std::string tooShort[] = {"<!>", "<!ab>", "<!<>>", "<![CDAT]]>", "<![CDATA]]>"};
    for (const std::string& bad : tooShort)
        for (auto [unit, bigEndian] : {std::pair{1, false}, {2, false}, {2, true}, {4, false}, {4, true}}) {
            SCOPED_TRACE(bad + " / " + std::to_string(unit));
            holder->removeAll();
            log.lines.clear();
            tmp.write("short.irr", encode("<irr_scene><node type=\"TestNode\"/>" + bad + "</irr_scene>", unit,
                                          bigEndian));
            smgr->loadScene(path("short.irr").c_str(), 0, holder);
            // Not even the TestNode that comes before the bad section is loaded.
            EXPECT_TRUE(holder->getChildren().empty());
            EXPECT_TRUE(log.contains("Scene is not a valid XML file"));
        }
    holder->removeAll();
    // The shortest well-formed comment and CDATA section are read normally.
    tmp.write("fine.irr", "<irr_scene><!----><![CDATA[]]><node type=\"TestNode\"/></irr_scene>");
    EXPECT_TRUE(smgr->loadScene(path("fine.irr").c_str(), 0, holder));
    EXPECT_EQ(holder->getChildren().size(), 1u);
}

TEST_F(LoaderFixture, ReadsWhatTheEngineWriterWrote)
{
    TestNode* a = new TestNode(smgr->getRootSceneNode(), smgr, 0);
    a->drop();
    a->setName("written");
    a->setPosition({4, 5, 6});
    scene::ISceneNode* mesh = smgr->addCubeSceneNode(1.f, a);
    mesh->setName("cube");
    mesh->getMaterial(0).Shininess = 33.f;
    scene::ISceneNodeAnimator* spin = smgr->createRotationAnimator({0, 1, 0});
    mesh->addAnimator(spin);
    spin->drop();
    // With the holder gone, the saved scene holds only the written node and its cube.
    holder->remove();
    ASSERT_TRUE(smgr->saveScene(path("saved.irr").c_str()));
    // Clears the scene, so everything found after the load comes from the file.
    smgr->clear();

    ASSERT_TRUE(smgr->loadScene(path("saved.irr").c_str()));
    scene::ISceneNode* back = smgr->getSceneNodeFromName("written");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getType(), TestNodeType);
    EXPECT_EQ(back->getPosition(), core::vector3df(4, 5, 6));
    scene::ISceneNode* cube = smgr->getSceneNodeFromName("cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getParent(), back);
    EXPECT_FLOAT_EQ(cube->getMaterial(0).Shininess, 33.f);
    // The rotation animator comes back along with the material's shininess.
    EXPECT_EQ(cube->getAnimators().size(), 1u);
}

TEST_F(LoaderFixture, InstallingTwiceRegistersOneLoader)
{
    u32 before = smgr->getSceneLoaderCount();
    // The fixture already installed the additions once, so the loader count must stay the same.
    installEngineAdditions(device);
    EXPECT_EQ(smgr->getSceneLoaderCount(), before);
}

}
