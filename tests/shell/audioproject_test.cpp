// The text form of the event project: the game's own project and each kind of
// malformed file.
#include "shell/audio/EventProject.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

using namespace tideaudio;

namespace {

// Reads the file's bytes unchanged. If the file is missing, nothing is inserted and the result is
// empty, so the caller's ASSERT_FALSE(text.empty()) fails before parsing starts.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Linear search by full path. The returned pointer points into p.events and stays valid only while
// p and its vector are unchanged. Returns nullptr when no event matches.
const EventDesc* find(const ProjectDesc& p, const std::string& path)
{
    for (const EventDesc& e : p.events)
        if (e.path == path)
            return &e;
    return nullptr;
}

TEST(AudioProject, GameProjectNamesEveryEventAndItsMedia)
{
    std::string text = readFile(testutil::buildFolder() + "/Content/Audio/Tidesound.fev");
    ASSERT_FALSE(text.empty());
    ProjectDesc p;
    std::string error;
    // The second argument is the name used in error lines, which the malformed cases below show as
    // "p.fev:N:".
    ASSERT_TRUE(parseProject(text, "Tidesound.fev", p, error)) << error;
    EXPECT_EQ("Tidesound", p.name);

    const char* effects[] = {
        "Tidesound/tidelin/walk",      "Tidesound/tidelin/footdrop",  "Tidesound/tidelin/grab",
        "Tidesound/tidelin/release",   "Tidesound/UI/intohands",      "Tidesound/UI/outofhands",
        "Tidesound/UI/staticobject",   "Tidesound/menu/papermenu",    "Tidesound/menu/hover",
        "Tidesound/menu/shortclick",   "Tidesound/UI/inksplat",       "Tidesound/levels/basement/bananaslip",
    };
    // Each effect must have exactly one sound. That name, taken relative to Content/Audio, must
    // open as a file; good() on the ifstream is the existence check.
    for (const char* path : effects) {
        const EventDesc* e = find(p, path);
        ASSERT_NE(nullptr, e) << path;
        ASSERT_EQ(1u, e->sounds.size()) << path;
        std::ifstream media(testutil::buildFolder() + "/Content/Audio/" + e->sounds[0]);
        EXPECT_TRUE(media.good()) << e->sounds[0];
    }

    const EventDesc* music = find(p, "Tidesound/levels/livingroom/Music");
    ASSERT_NE(nullptr, music);
    EXPECT_TRUE(music->streamed());
    EXPECT_TRUE(music->loop);
    EXPECT_GE(music->layers.size(), 2u);
    // parameter() gives nullptr for an undeclared name. Parameter names may hold spaces, as
    // "Challenges completed" does.
    for (const char* name : {"Suspicion", "Challenges completed", "level area"})
        EXPECT_NE(nullptr, music->parameter(name)) << name;
    // Layer files of the streamed event are checked the same way as the effect sounds.
    for (const LayerDesc& l : music->layers) {
        std::ifstream media(testutil::buildFolder() + "/Content/Audio/" + l.file);
        EXPECT_TRUE(media.good()) << l.file;
    }
}

TEST(AudioProject, RulesAndCurves)
{
    // The event path joins the project name and the event name with a slash, giving "P/hit". A '#'
    // starts a comment that runs to the end of the line, and quotes let a file name hold a space.
    const char* text =
        "project P\n"
        "event hit   # a comment\n"
        "  parameter Material 0 3\n"
        "  parameter Velocity 0 25\n"
        "  sound wood.ogg\n"
        "  sound \"metal pan.ogg\"\n"
        "  select Material\n"
        "  gain Velocity 1 0 25 1\n"
        "  3d 2 40\n"
        "  instances 4\n"
        "  fadeout 0.5\n";
    ProjectDesc p;
    std::string error;
    ASSERT_TRUE(parseProject(text, "p.fev", p, error)) << error;
    ASSERT_EQ(1u, p.events.size());
    const EventDesc& e = p.events[0];
    EXPECT_EQ("P/hit", e.path);
    EXPECT_EQ("metal pan.ogg", e.sounds[1]);
    EXPECT_TRUE(e.is3D);
    // The second number of "3d 2 40" becomes maxDistance.
    EXPECT_EQ(40.f, e.maxDistance);
    EXPECT_EQ(4, e.instances);
    ASSERT_EQ(1u, e.gains.size());
    const GainCurve& g = e.gains[0];
    // "gain Velocity 1 0 25 1" reads as points (1,0) and (25,1). Below the first point the curve
    // holds 0, so -5 and 1 both give 0. At 13 it interpolates (13-1)/(25-1) = 0.5. Past 25 it
    // holds 1.
    EXPECT_FLOAT_EQ(0.f, g.at(-5.f));
    EXPECT_FLOAT_EQ(0.f, g.at(1.f));
    EXPECT_FLOAT_EQ(0.5f, g.at(13.f));
    EXPECT_FLOAT_EQ(1.f, g.at(100.f));
}

TEST(AudioProject, MalformedProjectsAreRejectedWithOneLineAndNothingLoaded)
{
    struct Case {
        const char* text;
        const char* expect; // part of the error line
    };
    const Case cases[] = {
        {"", "p.fev:0: the project is empty"},
        {"event a\n sound a.ogg\n", "p.fev:1: the project must begin"},
        {"project P\nproject Q\n", "p.fev:2: a second"},
        {"project P\nsound a.ogg\n", "p.fev:2: \"sound\" outside an event"},
        {"project P\nevent a\n  sound a.ogg\n  bounce 3\n", "p.fev:4: unknown keyword \"bounce\""},
        {"project P\nevent a\n  sound \"a.ogg\n", "p.fev:3: unterminated quote"},
        {"project P\nevent a\n  sound a.ogg\n  volume loud\n", "p.fev:4: \"loud\" is not a number"},
        {"project P\nevent a\n  sound a.ogg\n  volume 1.5\n", "p.fev:4: volume must lie"},
        {"project P\nevent a\n  sound a.ogg b.ogg\n", "p.fev:3: \"sound\" takes 1 value"},
        {"project P\nevent a\n  sound ../../etc/passwd\n", "must be a plain name"},
        {"project P\nevent a\n  sound /tmp/x.ogg\n", "must be a plain name"},
        {"project P\nevent a\n  3d 10 2\n  sound a.ogg\n", "p.fev:3: 3d distances"},
        {"project P\nevent a\n  sound a.ogg\n  instances 0\n", "instances must be"},
        {"project P\nevent a\nevent b\n  sound b.ogg\n", "p.fev:3: event \"P/a\" has no sound"},
        {"project P\nevent a\n  sound a.ogg\n  layer m.ogg\n", "mixes sounds and layers"},
        {"project P\nevent a\n  sound a.ogg\n  sound b.ogg\n", "several sounds but no select"},
        {"project P\nevent a\n  sound a.ogg\n  gain Speed 0 0 1 1\n", "undeclared parameter \"Speed\""},
        {"project P\nevent a\n  parameter S 0 1\n  layer m.ogg gain S 0 0 1\n", "pairs of numbers"},
        {"project P\nevent a\n  parameter S 0 1\n  layer m.ogg gain S 1 0 0 1\n", "must rise"},
        {"project P\nevent a\n  parameter S 5 1\n", "maximum below its minimum"},
        {"project P\nevent a\n  sound a.ogg\nevent a\n  sound b.ogg\n", "p.fev:4: event \"P/a\" defined twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProjectDesc p;
        // A preset name shows that a failed parse leaves the output as it was, not half filled.
        p.name = "untouched";
        std::string error;
        EXPECT_FALSE(parseProject(c.text, "p.fev", p, error));
        EXPECT_NE(std::string::npos, error.find(c.expect)) << error;
        // The error must fit on one line, with no newline inside.
        EXPECT_EQ(std::string::npos, error.find('\n'));
        EXPECT_EQ("untouched", p.name);
        EXPECT_TRUE(p.events.empty());
    }
}

}
