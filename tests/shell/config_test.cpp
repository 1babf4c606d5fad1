#include "shell/Config.h"
#include "shell/Game.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace {

const char* const kAllKeys[] = {"ScreenWidth", "ScreenHeight", "Fullscreen", "DisableShadows",
                                "ShadowQuality", "DisableSound", "CamInvertedX", "DisableReflection",
                                "DisableFastPhysics", "SFXVolume", "NewGame", "ShaderLevel"};

std::string configXml(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<Game>\n" + body + "</Game>\n";
}

// Every key the game needs, with values that differ from the defaults.
std::string fullBody(const std::string& skip = "", const std::string& extra = "")
{
    struct Line { const char* key; const char* text; };
    const Line lines[] = {
        {"ScreenWidth", "<int name=\"ScreenWidth\" value=\"1280\" />\n"},
        {"ScreenHeight", "<int name=\"ScreenHeight\" value=\"800\" />\n"},
        {"Fullscreen", "<bool name=\"Fullscreen\" value=\"false\" />\n"},
        {"DisableShadows", "<bool name=\"DisableShadows\" value=\"true\" />\n"},
        {"ShadowQuality", "<int name=\"ShadowQuality\" value=\"1024\" />\n"},
        {"DisableSound", "<bool name=\"DisableSound\" value=\"true\" />\n"},
        {"CamInvertedX", "<bool name=\"CamInvertedX\" value=\"true\" />\n"},
        {"DisableReflection", "<bool name=\"DisableReflection\" value=\"true\" />\n"},
        {"DisableFastPhysics", "<bool name=\"DisableFastPhysics\" value=\"false\" />\n"},
        {"SFXVolume", "<float name=\"SFXVolume\" value=\"0.5\" />\n"},
        {"NewGame", "<bool name=\"NewGame\" value=\"false\" />\n"},
        {"ShaderLevel", "<int name=\"ShaderLevel\" value=\"2\" />\n"},
    };
    std::string s;
    for (const auto& l : lines)
        if (skip != l.key)
            s += l.text;
    return s + extra;
}

class ConfigTest : public ::testing::Test {
protected:
    testutil::TempFolder dir;
    void SetUp() override { Game::s_workFolderOverride = dir.path(); }
    void TearDown() override { Game::s_workFolderOverride.clear(); }

    bool hasDefaults(const Config& c)
    {
        io::IAttributes* a = c.m_attributes;
        return a->getAttributeAsInt("ScreenWidth") == 1024 && a->getAttributeAsInt("ScreenHeight") == 768 &&
               a->getAttributeAsBool("Fullscreen") && !a->getAttributeAsBool("DisableShadows") &&
               a->getAttributeAsInt("ShadowQuality") == 2048 && !a->getAttributeAsBool("DisableSound") &&
               !a->getAttributeAsBool("CamInvertedX") && !a->getAttributeAsBool("DisableReflection") &&
               a->getAttributeAsBool("DisableFastPhysics") && a->getAttributeAsFloat("SFXVolume") == 1.0f &&
               a->getAttributeAsBool("NewGame") && a->getAttributeAsInt("ShaderLevel") == 3;
    }
};

// The file is written with the keys in a fixed order; check the order by position in the text.
void expectKeysInOrder(const std::string& text)
{
    size_t pos = 0;
    for (const char* key : kAllKeys) {
        size_t at = text.find(std::string("name=\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, pos) << key << " out of order";
        pos = at;
    }
}

TEST_F(ConfigTest, BrokenOrIncompleteFilesAreReplacedWithDefaults)
{
    struct Case { const char* what; bool writeFile; std::string content; };
    const Case cases[] = {
        {"no file", false, ""},
        {"garbage", true, "this is not a settings file \x01\x02"},
        {"empty file", true, ""},
        {"wrong element", true, "<?xml version=\"1.0\"?>\n<attributes>\n" + fullBody() + "</attributes>\n"},
        {"missing ShaderLevel", true, configXml(fullBody("ShaderLevel"))},
        {"missing ScreenWidth", true, configXml(fullBody("ScreenWidth"))},
        // Broken by hand: the engine's XML reader must not be handed these as they are.
        {"comment closed too soon", true, configXml(fullBody() + "<!>\n")},
        {"cut off inside a tag", true, "<?xml version=\"1.0\"?>\n<Game>\n" + fullBody().substr(0, 60)},
        {"cut off inside a comment", true, "<?xml version=\"1.0\"?>\n<Game>\n<!-- <<<"},
        // A line that lost its element name (what the settings fuzzer found): a bool
        // "ShadowQuality" read back 1 after clamping, a size no shadow map has.
        {"a key of the wrong type", true,
         configXml(fullBody("ShadowQuality", "<bool name=nt name=\"ShadowQuality\" value=\"5699\" />\n"))},
        {"the volume as a whole number", true,
         configXml(fullBody("SFXVolume", "<int name=\"SFXVolume\" value=\"1\" />\n"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(dir.file("config.xml").c_str());
        if (c.writeFile)
            dir.write("config.xml", c.content);
        Config config;
        EXPECT_FALSE(config.load());
        EXPECT_TRUE(hasDefaults(config));
        // The defaults are on disk at once, complete and in order.
        std::string text = dir.read("config.xml");
        expectKeysInOrder(text);
        Config again;
        EXPECT_TRUE(again.load());
        EXPECT_TRUE(hasDefaults(again));
    }
}

// A named pipe would block the open until someone writes to it; a folder reads
// as an absurd size. Neither is read: one line, and the defaults.
TEST_F(ConfigTest, OnlyARegularFileIsRead)
{
    const struct {
        const char* what;
        int (*make)(const char* path);
    } cases[] = {
        {"named pipe", [](const char* path) { return ::mkfifo(path, 0600); }},
        {"folder", [](const char* path) { return ::mkdir(path, 0700); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("config.xml");
        std::remove(path.c_str());
        ::rmdir(path.c_str());
        ASSERT_EQ(c.make(path.c_str()), 0);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        Config config;
        EXPECT_FALSE(config.load());
        const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(hasDefaults(config));
        size_t lines = 0;
        for (size_t at = out.find("Not a regular file"); at != std::string::npos;
             at = out.find("Not a regular file", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << out;
    }
    ::rmdir(dir.file("config.xml").c_str());
}

TEST_F(ConfigTest, CompleteFileIsReadAsItIs)
{
    dir.write("config.xml", configXml(fullBody()));
    Config config;
    ASSERT_TRUE(config.load());
    io::IAttributes* a = config.m_attributes;
    EXPECT_EQ(a->getAttributeAsInt("ScreenWidth"), 1280);
    EXPECT_EQ(a->getAttributeAsInt("ScreenHeight"), 800);
    EXPECT_FALSE(a->getAttributeAsBool("Fullscreen"));
    EXPECT_TRUE(a->getAttributeAsBool("DisableShadows"));
    EXPECT_EQ(a->getAttributeAsInt("ShadowQuality"), 1024);
    EXPECT_FLOAT_EQ(a->getAttributeAsFloat("SFXVolume"), 0.5f);
    EXPECT_FALSE(a->getAttributeAsBool("NewGame"));
    EXPECT_EQ(a->getAttributeAsInt("ShaderLevel"), 2);
}

// The text in a wider encoding, as an editor saving "Unicode" writes it: the
// byte-order mark first, then every character in `width` bytes.
std::string encoded(const std::string& text, int width, bool bigEndian)
{
    std::string out;
    auto put = [&](unsigned c) {
        for (int i = 0; i < width; ++i)
            out += char((c >> (8 * (bigEndian ? width - 1 - i : i))) & 0xff);
    };
    put(0xFEFF);
    for (unsigned char c : text)
        put(c);
    return out;
}

// The settings file in every wide encoding the XML reader knows: read whole when
// it is good, even with a zero character in a comment; refused when cut off
// inside a tag. The reader turns a big-endian text around only up to its first
// zero: the rest, the guard's closing marks with it, once came out as other
// characters, and the reader ran off the end of its text.
TEST_F(ConfigTest, WideEncodingsAreReadWholeOrRefused)
{
    const struct {
        const char* what;
        int width;
        bool bigEndian;
    } encodings[] = {
        {"UTF-16 little-endian", 2, false},
        {"UTF-16 big-endian", 2, true},
        {"UTF-32 little-endian", 4, false},
        {"UTF-32 big-endian", 4, true},
    };
    const std::string cutOff =
        "<?xml version=\"1.0\"?>\n<Game>\n" + fullBody().substr(0, 80) + "value=\"<<<G" + std::string(1, '\0') + "<<<<<<";
    const std::string zeroInComment = "<!-- " + std::string(1, '\0') + " -->\n";
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.what);
        for (const std::string& body : {fullBody(), zeroInComment + fullBody()}) {
            dir.write("config.xml", encoded(configXml(body), e.width, e.bigEndian));
            Config good;
            ASSERT_TRUE(good.load());
            EXPECT_EQ(good.m_attributes->getAttributeAsInt("ScreenWidth"), 1280);
            EXPECT_FLOAT_EQ(good.m_attributes->getAttributeAsFloat("SFXVolume"), 0.5f);
            EXPECT_EQ(good.m_attributes->getAttributeAsInt("ShaderLevel"), 2);
        }

        dir.write("config.xml", encoded(cutOff, e.width, e.bigEndian));
        Config broken;
        EXPECT_FALSE(broken.load());
        EXPECT_TRUE(hasDefaults(broken));
    }

    // What the settings fuzzer found, byte for byte: a big-endian text cut off
    // inside an attribute value, with a zero character in it.
    const unsigned char found[] = {
        0xfe, 0xff, 0x75, 0x65, 0x3d, 0x22, 0x37, 0x36, 0x38, 0x22, 0x22, 0x2f, 0x3e, 0x0a, 0x09, 0x3c,
        0x62, 0x6f, 0x6f, 0x6c, 0x20, 0x6e, 0x61, 0x6d, 0x65, 0x3d, 0x22, 0x46, 0x75, 0x6c, 0x6c, 0x73,
        0x63, 0x72, 0x65, 0x65, 0x6e, 0x22, 0x20, 0x76, 0x61, 0x6c, 0x75, 0x65, 0x3d, 0x22, 0x3c, 0x3c,
        0x3c, 0x3c, 0x3c, 0x47, 0x00, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c,
        0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c,
        0x3c, 0x3c, 0x74, 0x72, 0x74, 0x8e, 0x8a, 0xbe, 0xf7, 0x00, 0x04, 0x00, 0x00};
    // And a big-endian text whose first character is a zero: turned around, it
    // began like a 32-bit text and the reader ran past its end.
    const unsigned char zeroFirst[] = {
        0xfe, 0xff, 0x00, 0x00, 0x3b, 0x00, 0x3c, 0x7e, 0x3c, 0x3c, 0x3c, 0x3c, 0x0c, 0x0c, 0x0c, 0x3c,
        0x3c, 0x34, 0x3b, 0x00, 0x3c, 0x7e, 0x3c, 0x3c, 0x3c, 0x7e, 0x3c, 0x3c, 0x3c, 0x3c, 0x0c, 0x60,
        0x0c, 0x3c, 0x3c, 0x34, 0x3c, 0x34, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x00, 0x3c, 0x00, 0x00,
        0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x74};
    for (const auto& bytes : {std::string(reinterpret_cast<const char*>(found), sizeof found),
                              std::string(reinterpret_cast<const char*>(zeroFirst), sizeof zeroFirst)}) {
        dir.write("config.xml", bytes);
        Config config;
        EXPECT_FALSE(config.load());
        EXPECT_TRUE(hasDefaults(config));
    }
}

TEST_F(ConfigTest, MissingFullscreenIsAcceptedAndStaysMissing)
{
    dir.write("config.xml", configXml(fullBody("Fullscreen")));
    Config config;
    ASSERT_TRUE(config.load());
    EXPECT_FALSE(config.m_attributes->existsAttribute("Fullscreen"));
    EXPECT_FALSE(config.m_attributes->getAttributeAsBool("Fullscreen")); // windowed
    EXPECT_EQ(config.m_attributes->getAttributeAsInt("ScreenWidth"), 1280);
    ASSERT_TRUE(config.save());
    EXPECT_EQ(dir.read("config.xml").find("Fullscreen"), std::string::npos);
}

TEST_F(ConfigTest, ExtraKeysSurviveASave)
{
    dir.write("config.xml", configXml(fullBody("", "<string name=\"PlayerName\" value=\"Ada\" />\n")));
    Config config;
    ASSERT_TRUE(config.load());
    config.m_attributes->setAttribute("SFXVolume", 0.25f);
    ASSERT_TRUE(config.save());
    Config again;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(core::stringc(again.m_attributes->getAttributeAsString("PlayerName")), "Ada");
    EXPECT_FLOAT_EQ(again.m_attributes->getAttributeAsFloat("SFXVolume"), 0.25f);
}

TEST_F(ConfigTest, TextBeyondAsciiComesBackAsItWasAfterEverySave)
{
    // A hand-edited key with a Latin-1 byte and a UTF-8 pair: each save writes
    // the bytes it read, so nothing grows or changes from run to run.
    const std::string value = "Ad\xe9le Z\xc3\xbc";
    dir.write("config.xml", configXml(fullBody("", "<string name=\"PlayerName\" value=\"" + value + "\" />\n")));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Config config;
        ASSERT_TRUE(config.load());
        EXPECT_EQ(core::stringc(config.m_attributes->getAttributeAsString("PlayerName")), value.c_str());
        ASSERT_TRUE(config.save());
        EXPECT_NE(dir.read("config.xml").find("value=\"" + value + "\""), std::string::npos);
    }
}

TEST_F(ConfigTest, OutOfRangeValuesAreClampedOnReading)
{
    struct Case { const char* key; const char* type; const char* value; float expected; };
    const Case cases[] = {
        {"ShadowQuality", "int", "3000", 2048}, {"ShadowQuality", "int", "1500", 1024},
        {"ShadowQuality", "int", "100", 512},   {"ShadowQuality", "int", "-5", 512},
        {"ShadowQuality", "int", "1024", 1024}, {"SFXVolume", "float", "-1", 0.f},
        {"SFXVolume", "float", "7.5", 1.f},     {"SFXVolume", "float", "0.3", 0.3f},
        {"ScreenWidth", "int", "0", 640},       {"ScreenHeight", "int", "-20", 480},
        {"ScreenWidth", "int", "99999", 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        std::string body = fullBody(c.key) + "<" + c.type + " name=\"" + c.key + "\" value=\"" + c.value + "\" />\n";
        dir.write("config.xml", configXml(body));
        Config config;
        ASSERT_TRUE(config.load());
        EXPECT_FLOAT_EQ(config.m_attributes->getAttributeAsFloat(c.key), c.expected);
    }
}

TEST_F(ConfigTest, AFailedWriteLeavesTheOldFileWhole)
{
    dir.write("config.xml", configXml(fullBody()));
    const std::string before = dir.read("config.xml");
    Config config;
    ASSERT_TRUE(config.load());
    config.m_attributes->setAttribute("ScreenWidth", 1920);
    // The temporary file cannot be created: a folder stands in its place.
    ASSERT_EQ(::mkdir(dir.file("config.xml.tmp").c_str(), 0755), 0);
    EXPECT_FALSE(config.save());
    EXPECT_EQ(dir.read("config.xml"), before);
    ::rmdir(dir.file("config.xml.tmp").c_str());
    EXPECT_TRUE(config.save());
    EXPECT_NE(dir.read("config.xml").find("1920"), std::string::npos);
    EXPECT_FALSE(dir.exists("config.xml.tmp"));
}

}

namespace {

size_t linesWith(const testutil::LogCatcher& log, const std::string& a, const std::string& b)
{
    size_t n = 0;
    for (const std::string& line : log.lines)
        n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

// On a full disk the settings file stays as it was, and one line says so.
TEST(ConfigOnAFullDisk, KeepsTheOldFileWithOneLogLine)
{
    testutil::SmallDisk disk(64 * 1024);
    Game::s_workFolderOverride = disk.path();
    disk.folder().write("config.xml", configXml(fullBody()));
    const std::string before = disk.folder().read("config.xml");
    Config config;
    ASSERT_TRUE(config.load());
    config.m_attributes->setAttribute("ScreenWidth", 1920);
    IrrlichtDevice* device = testutil::createNullDevice();
    ASSERT_NE(device, nullptr);
    game.m_device = device;
    {
        testutil::LogCatcher log(device);
        disk.fill(0);
        EXPECT_FALSE(config.save());
        disk.empty();
        EXPECT_EQ(disk.folder().read("config.xml"), before);
        EXPECT_FALSE(disk.folder().exists("config.xml.tmp"));
        EXPECT_EQ(linesWith(log, "Could not write the file whole", "config.xml"), 1u);
        EXPECT_TRUE(config.save());
        EXPECT_NE(disk.folder().read("config.xml").find("1920"), std::string::npos);
    }
    game.m_device = nullptr;
    device->drop();
    Game::s_workFolderOverride.clear();
    if (::chdir(testutil::buildFolder().c_str()) != 0)
        ADD_FAILURE() << "could not leave the disk";
}

// "-0" reads as no volume and is written back as plain 0.
TEST_F(ConfigTest, NegativeZeroVolumeIsWrittenBackAsZero)
{
    dir.write("config.xml", configXml(fullBody("SFXVolume") + "<float name=\"SFXVolume\" value=\"-0\" />\n"));
    Config config;
    ASSERT_TRUE(config.load());
    ASSERT_TRUE(config.save());
    const std::string text = dir.read("config.xml");
    EXPECT_EQ(text.find("-0"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"SFXVolume\" value=\"0.000000\""), std::string::npos) << text;
}

}
