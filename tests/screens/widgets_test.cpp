// Which video mode the resolution slider starts on and snaps to, over lists the
// window system may give: true-colour modes at 24 or 32 bits, 16-bit modes to
// skip, repeats of the first mode's size, one mode, none.
#include "screens/OptionWidgets.h"
#include "FakeModes.h"
#include "shell/Game.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <regex>

using namespace irr;
using screentest::FakeModes;

namespace {

TEST(ResolutionModes, SnapTable)
{
    // X11 lists every mode at the desktop's depth (24); a 32-bit list works the same.
    FakeModes x11{{1280, 1024, 24}, {640, 480, 16}, {800, 600, 16}, {800, 600, 24}, {1024, 768, 24}};
    FakeModes repeats{{1024, 768, 32}, {1280, 1024, 32}, {1024, 768, 24}};
    FakeModes noTrueColour{{640, 480, 16}, {800, 600, 16}, {1024, 768, 8}};
    FakeModes single{{800, 600, 16}};
    FakeModes none{};
    struct Case {
        const char* what;
        FakeModes* modes;
        float value;
        s32 index;
    } cases[] = {
        {"the left end", &x11, 0.f, 0},
        {"over two 16-bit modes: the next true-colour one", &x11, 0.3f, 3},
        {"on a true-colour mode", &x11, 0.75f, 3},
        {"the right end", &x11, 1.f, 4},
        {"beyond the right end", &x11, 1.5f, 4},
        {"below the left end", &x11, -0.4f, 0},
        {"a repeat of the first mode's size stands for it", &repeats, 1.f, 0},
        {"between", &repeats, 0.6f, 1},
        {"no true colour after the index: the last mode", &noTrueColour, 0.2f, 2},
        {"a single mode", &single, 0.8f, 0},
        {"no modes at all", &none, 0.5f, -1},
        {"no list at all", nullptr, 0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResolutionSlider::snapIndex(c.modes, c.value), c.index);
    }
    EXPECT_EQ(none.m_rangeQueries + x11.m_rangeQueries, 0) << "the engine's range query is never asked";
}

TEST(ResolutionModes, StartTable)
{
    FakeModes modes{{800, 600, 16}, {1024, 768, 16}, {1024, 768, 24}, {1280, 1024, 32}};
    FakeModes none{};
    struct Case {
        const char* what;
        FakeModes* modes;
        core::dimension2du window;
        s32 index;
    } cases[] = {
        {"the first mode, whatever its depth", &modes, {800, 600}, 0},
        {"the first true-colour entry of the size", &modes, {1024, 768}, 2},
        {"32 bits", &modes, {1280, 1024}, 3},
        {"a size not listed", &modes, {1000, 700}, -1},
        {"an empty list (Xvfb)", &none, {1024, 768}, -1},
        {"no list", nullptr, {1024, 768}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResolutionSlider::startIndex(c.modes, c.window), c.index);
    }
}

}

namespace {

// A resolution font whose numbers are all 2147483647 had the engine's font
// reader add textures until memory ran out: the slider keeps the skin's font
// and says so once.
TEST(ResolutionFont, ADescriptionWithHugeNumbersIsRefusedWithOneLogLine)
{
    testutil::TempFolder work;
    ASSERT_TRUE(work.addBuiltContent());
    const std::string good = work.read("Content/Font/Resolutions.xml");
    ASSERT_FALSE(good.empty());
    work.write("Content/Font/Resolutions.xml", std::regex_replace(good, std::regex("[0-9]+"), "2147483647"));
    IrrlichtDevice* device = testutil::createNullDevice();
    ASSERT_NE(device, nullptr);
    game.m_device = device;
    Game::s_workFolderOverride = work.path();
    ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
    {
        testutil::LogCatcher log(device);
        ResolutionSlider slider(0.54f, 0.805f, 0.772f, nullptr);
        size_t said = 0;
        for (const std::string& line : log.lines)
            said += line.find("Broken font description") != std::string::npos &&
                    line.find("Resolutions.xml") != std::string::npos;
        EXPECT_EQ(said, 1u);
        EXPECT_EQ(slider.m_font, device->getGUIEnvironment()->getSkin()->getFont());
    }
    Game::s_workFolderOverride = testutil::buildFolder();
    Game::enterWorkFolder(device->getFileSystem(), true);
    Game::s_workFolderOverride.clear();
    game.m_device = nullptr;
    device->drop();
}

}
