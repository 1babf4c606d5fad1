// The TrueType font: made from the game's font file through the engine's file
// system, measuring text; nothing for a missing or broken file; the pop-up event's
// font and its page textures across level reloads.
#include "../levels/LevelFixture.h"
#include "TestUtil.h"
#include "levels/SceneTreeIterator.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/engine/CGUITTFont.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

class TTFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null device with no window; these tests only measure and never draw.
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        // Entering the build's work folder lets the relative "Content/Font" paths resolve through
        // the engine's file system.
        Game::s_workFolderOverride = testutil::buildFolder();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        gui = device->getGUIEnvironment();
    }
    void TearDown() override
    {
        Game::s_workFolderOverride.clear();
        device->drop();
    }
    IrrlichtDevice* device = nullptr;
    gui::IGUIEnvironment* gui = nullptr;
};

TEST_F(TTFont, GameFontMeasuresTextWhateverTheCaseOfItsPath)
{
    // Baseline texture count before any font is made.
    const u32 textures = device->getVideoDriver()->getTextureCount();
    // The same file named in two letter cases; each must load.
    for (const char* file : {"Content/Font/Revarare.ttf", "content/font/REVARARE.TTF"}) {
        SCOPED_TRACE(file);
        CGUITTFont* font = CGUITTFont::createTTFont(gui, file, 13, true, true);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(13u, font->getFontSize());
        const core::dimension2du a = font->getDimension(L"A");
        EXPECT_GT(a.Width, 0u);
        EXPECT_GT(a.Height, 0u);
        // Advances accumulate, so four A's are wider than three single A widths.
        EXPECT_GT(font->getDimension(L"AAAA").Width, 3 * a.Width);
        // A newline adds one line of the same height, so two lines measure twice one A's height.
        EXPECT_EQ(2 * a.Height, font->getDimension(L"A\nA").Height);
        // "\r\n" counts as a single break, so the width stays that of one A.
        EXPECT_EQ(a.Width, font->getDimension(L"A\r\nA").Width);
        // Measuring rasterises glyphs but puts nothing on the card yet.
        EXPECT_EQ(textures, device->getVideoDriver()->getTextureCount());
        font->drop();
    }
}

TEST_F(TTFont, LargerSizeGivesLargerText)
{
    CGUITTFont* small = CGUITTFont::createTTFont(gui, "Content/Font/Revarare.ttf", 13);
    CGUITTFont* large = CGUITTFont::createTTFont(gui, "Content/Font/Revarare.ttf", 26);
    ASSERT_TRUE(small && large);
    const core::dimension2du s = small->getDimension(L"Push the crate"), l = large->getDimension(L"Push the crate");
    // Doubling the size should roughly double both dimensions, within 0.25 of a ratio of 2.
    EXPECT_NEAR(double(l.Width) / s.Width, 2.0, 0.25);
    EXPECT_NEAR(double(l.Height) / s.Height, 2.0, 0.25);
    small->drop();
    large->drop();
}

TEST_F(TTFont, CharacterUnderAPixelFollowsTheAdvances)
{
    CGUITTFont* font = CGUITTFont::createTTFont(gui, "Content/Font/Revarare.ttf", 13);
    ASSERT_NE(font, nullptr);
    const s32 one = s32(font->getDimension(L"W").Width);
    const s32 all = s32(font->getDimension(L"WiW").Width);
    // getCharacterFromPos gives the index of the character under pixel x. Pixels 1 to `one` fall
    // in the first W, and one+1 is in the 'i'.
    EXPECT_EQ(0, font->getCharacterFromPos(L"WiW", 1));
    EXPECT_EQ(0, font->getCharacterFromPos(L"WiW", one));
    EXPECT_EQ(1, font->getCharacterFromPos(L"WiW", one + 1));
    EXPECT_EQ(2, font->getCharacterFromPos(L"WiW", all));
    // Past the full width no character is under the pixel, so the answer is -1.
    EXPECT_EQ(-1, font->getCharacterFromPos(L"WiW", all + 1));
    font->setKerningWidth(3);
    // A kerning width of 3 adds 3 pixels for each of the three characters: all + 3*3.
    EXPECT_EQ(u32(all + 9), font->getDimension(L"WiW").Width);
    font->drop();
}

TEST_F(TTFont, NoFontFromAMissingOrBrokenFile)
{
    testutil::TempFolder folder;
    folder.write("empty.ttf", "");
    // An empty file and a plain-text file, both with a font extension.
    folder.write("text.ttf", "this is not a font at all, only words in a file named like one");
    // A missing file, a file that is not TrueType, the two fake fonts, and size 0 of the good
    // file. Every case must yield null.
    const struct {
        std::string file;
        u32 size;
    } cases[] = {
        {"Content/Font/NoSuchFont.ttf", 13},
        {"Content/Font/tidelin16.xml", 13},
        {folder.file("empty.ttf"), 13},
        {folder.file("text.ttf"), 13},
        {"Content/Font/Revarare.ttf", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(nullptr, CGUITTFont::createTTFont(gui, c.file.c_str(), c.size, true, true));
    }
    // Without a GUI environment no font is made either.
    EXPECT_EQ(nullptr, CGUITTFont::createTTFont(nullptr, "Content/Font/Revarare.ttf", 13));
}

// A screen manager that only carries the GUI, for events made outside the game.
class GuiOnlyScreens : public ScreenManager {
public:
    // The constructor sets only m_gui.
    explicit GuiOnlyScreens(gui::IGUIEnvironment* gui) { m_gui = gui; }
};

class PopupFont : public leveltest::LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // Installed after the level fixture is up, so that pop-up events made during a test find
        // the GUI through the game.
        screens = new GuiOnlyScreens(device->getGUIEnvironment());
        game.m_screenManager = screens;
    }
    void TearDown() override
    {
        // The level fixture is torn down first. The game's pointer is then cleared before the
        // manager is deleted, so the game never holds a freed manager.
        LevelTest::TearDown();
        game.m_screenManager = nullptr;
        delete screens;
        Game::s_workFolderOverride.clear();
    }
    GuiOnlyScreens* screens = nullptr;
};

TEST_F(PopupFont, PopupEventKeepsTheGameFontAndLogsWhenItIsMissing)
{
    for (bool withFont : {true, false}) {
        SCOPED_TRACE(withFont);
        testutil::TempFolder work;
        // The built content is copied to a temporary folder, so the font can be deleted without
        // touching the build.
        ASSERT_TRUE(work.addBuiltContent());
        if (!withFont)
            std::remove(work.file("Content/Font/Revarare.ttf").c_str());
        Game::s_workFolderOverride = work.path();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        testutil::LogCatcher log(device);
        // Constructing the pop-up info looks up the font. m_font is null when the file is gone,
        // and the missing path is logged.
        PopupScreenInfo info(nullptr);
        EXPECT_EQ(withFont, info.m_font != nullptr);
        EXPECT_EQ(!withFont, log.contains("Could not load font: Content/Font/Revarare.ttf"));
        Game::s_workFolderOverride = testutil::buildFolder(); // out of the folder before it goes
        Game::enterWorkFolder(device->getFileSystem(), true);
    }
}

// Every pop-up of a room asks for the font: a broken file is logged once.
TEST_F(PopupFont, ABrokenFontIsLoggedOnceForAllTheRoomsPopups)
{
    testutil::TempFolder work;
    ASSERT_TRUE(work.addBuiltContent());
    // 4096 copies of one byte value, sized like a file but not a font.
    work.write("Content/Font/Revarare.ttf", std::string(4096, '\x5a'));
    Game::s_workFolderOverride = work.path();
    ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
    testutil::LogCatcher log(device);
    // Loading the tutorial creates every trigger, and each pop-up trigger asks for the font.
    game.m_levelManager->loadLevel("content/levels/L0Tutorial.irr");
    int popups = 0;
    // Object IDs 0 to 199 are scanned for triggers whose event is an end pop-up screen.
    for (s32 id = 0; id < 200; ++id) {
        auto* t = dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
        popups += t && t->m_eventInfo && t->m_eventInfo->m_kind == TRIGGER_END_POPUP_SCREEN;
    }
    // At least two pop-ups are needed for "logged once" to mean anything.
    ASSERT_GT(popups, 1);
    size_t said = 0;
    for (const std::string& line : log.lines)
        said += line.find("Could not load font: Content/Font/Revarare.ttf") != std::string::npos;
    // Several failed loads must still produce a single log line.
    EXPECT_EQ(said, 1u);
    // The level is unloaded before the work folder changes back.
    game.m_levelManager->unloadLevel(true);
    Game::s_workFolderOverride = testutil::buildFolder(); // out of the folder before it goes
    Game::enterWorkFolder(device->getFileSystem(), true);
}

TEST_F(PopupFont, LevelReloadsKeepTheDriversTextureCountFlat)
{
    Game::s_workFolderOverride = testutil::buildFolder();
    ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
    game.m_screenWidth = 1024;
    game.m_screenHeight = 768;
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    // Shows every card of the tutorial with its message and draws the GUI once,
    // which puts the cards' glyphs on the card.
    auto loadAndShowCards = [&] {
        game.m_levelManager->loadLevel("content/levels/L0Tutorial.irr");
        int cards = 0;
        for (s32 id = 0; id < 200; ++id) {
            auto* t = dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
            // Only pop-ups that have a card texture are shown and counted.
            if (t && t->m_eventInfo && t->m_eventInfo->m_kind == TRIGGER_END_POPUP_SCREEN && t->m_popupTexture) {
                t->addPopup();
                ++cards;
            }
        }
        gui->drawAll();
        return cards;
    };
    ASSERT_GT(loadAndShowCards(), 0);
    // The count after the first full showing is the baseline.
    const u32 textures = driver->getTextureCount();
    for (int reload = 0; reload < 3; ++reload) {
        // Each unload and reload must bring the count back to the baseline. Otherwise each
        // reload's fonts would leave pages on the driver.
        game.m_levelManager->unloadLevel(false);
        loadAndShowCards();
        EXPECT_EQ(textures, driver->getTextureCount()) << "after reload " << reload + 1;
    }
}

}
