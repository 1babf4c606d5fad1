// The writing on the generated pictures, measured where the generators put it:
// every line whole inside its picture (a line touching an edge is cut there, and
// a scaled picture bleeds it onto the opposite edge), none shortened to fit,
// none over another; and each room's story page tells the places its to-do page
// names.
#include "TextLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

using namespace screentest;

namespace {

// Clear of the edge: filtering a scaled picture reads a texel past its edge.
const int EdgeMargin = 2;

bool overlap(const TextLine& a, const TextLine& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST(PictureText, EveryLineLiesWholeInsideItsPictureAndApartFromTheOthers)
{
    const std::vector<PictureText> all = allPictureText();
    std::set<std::string> names;
    for (const PictureText& p : all)
        names.insert(p.picture);
    // The pages a player reads most: their generators must have recorded them.
    for (const char* expected :
         {"Screens/Backgrounds/PausePages/KitchenToDoPage.png", "Screens/Backgrounds/PausePages/KitchenStory.png",
          "Screens/Backgrounds/Controls1600.jpg", "Models/MainMenu/Textures/Chalkboard.png",
          "Screens/Buttons/Title/FullScreenB.png", "Screens/Objects/ContinueBLK.png"})
        EXPECT_EQ(names.count(expected), 1u) << expected << " has no text layout";

    for (const PictureText& p : all) {
        SCOPED_TRACE(p.picture);
        for (size_t i = 0; i < p.lines.size(); ++i) {
            const TextLine& t = p.lines[i];
            EXPECT_TRUE(t.x0 >= EdgeMargin && t.y0 >= EdgeMargin && t.x1 <= p.w - EdgeMargin &&
                        t.y1 <= p.h - EdgeMargin)
                << "\"" << t.text << "\" at " << t.x0 << "," << t.y0 << " - " << t.x1 << "," << t.y1
                << " leaves the " << p.w << " x " << p.h << " picture";
            EXPECT_FALSE(t.cut) << "\"" << t.text << "\" was cut short to fit";
            for (size_t k = i + 1; k < p.lines.size(); ++k)
                EXPECT_FALSE(overlap(t, p.lines[k])) << "\"" << t.text << "\" runs into \"" << p.lines[k].text << "\"";
        }
    }
}

// The objectives' descriptions of a level file: what its to-do page lists.
std::string toDoText(const std::string& level)
{
    std::ifstream in(testutil::buildFolder() + "/" + level);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    static const std::regex description("name=\"Description(One|Two|Three|Four|Five)\" value=\"([^\"]*)\"");
    std::string out;
    for (std::sregex_iterator it(text.begin(), text.end(), description), end; it != end; ++it)
        out += (*it)[2].str() + " ";
    return out;
}

TEST(StoryPages, TellThePlacesTheirRoomsToDoPageNames)
{
    struct Case {
        const char* story;
        const char* level;
        std::vector<const char*> places; // where the room keeps what its goals need
    };
    const Case cases[] = {
        {"ParentsRoomStory.png", "Content/Levels/L0Tutorial.irr", {"lone crate", "stack"}},
        {"KitchenStory.png", "Content/Levels/L1Kitchen.irr", {"fruit bowl", "pantry shelves", "big bowl", "kettle"}},
        {"LivingRoomStory.png", "Content/Levels/L2LivingRoom.irr", {"bookcase", "ironing board", "valet stand"}},
        {"KidsRoomStory.png", "Content/Levels/L3KidsMain.irr", {"curtains", "window", "pillow", "toy box"}},
        {"DiningRoomStory.png", "Content/Levels/L4DiningGL.irr", {"plate", "glass", "candle", "newspaper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        PictureText story;
        ASSERT_TRUE(readPictureText(std::string("Screens/Backgrounds/PausePages/") + c.story, story));
        const std::string told = story.joined(), listed = toDoText(c.level);
        ASSERT_FALSE(listed.empty()) << c.level;
        for (const char* place : c.places) {
            EXPECT_NE(listed.find(place), std::string::npos) << "the to-do page names no " << place;
            EXPECT_NE(told.find(place), std::string::npos) << "the story says nothing of the " << place << ": " << told;
        }
    }
}

}
