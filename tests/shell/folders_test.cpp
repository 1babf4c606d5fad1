// Where the game finds its data and puts the player's files: beside the program
// or installed, through a linked Content folder, and the settings and the save in
// the work folder or, when that is read-only, in the user's XDG folders.
#include "../levels/LevelFixture.h"
#include "TestUtil.h"
#include "levels/LevelManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/GameFolders.h"
#include "shell/engine/ContentArchive.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace {

// An ASSERT in a void helper returns only from the helper, so the calling test carries on after a
// failed makeFolders.
void makeTree(const testutil::TempFolder& t, std::initializer_list<const char*> folders)
{
    for (const char* f : folders)
        ASSERT_TRUE(gamefolders::makeFolders(t.file(f))) << f;
}

TEST(GameFolders, DataFolderIsBesideTheProgramOrInstalled)
{
    testutil::TempFolder t;
    // The layouts are: a portable folder, an installed prefix with bin beside
    // share/tidelin/Content, a build tree with a tests subfolder, a bare bin with no Content, and
    // a nested prefix under an outer Content.
    makeTree(t, {"portable/Content", "prefix/bin", "prefix/share/tidelin/Content", "build/tests", "build/Content",
                 "bare/bin", "fallback/Content", "outer/Content", "outer/prefix/bin",
                 "outer/prefix/share/tidelin/Content", "real/Content", "linked"});
    // linked/Content is a symlink to real/Content. The last case shows that a linked Content
    // folder counts like a real one.
    ASSERT_EQ(0, ::symlink(t.file("real/Content").c_str(), t.file("linked/Content").c_str()));
    const struct {
        const char* program;
        const char* installed;
        const char* expected; // under the temporary folder; empty: none
    } cases[] = {
        {"portable/tidelin", "", "portable"},
        {"prefix/bin/tidelin", "", "prefix/share/tidelin"},
        {"build/tests/tests_shell", "", "build"},
        {"build/tidelin", "", "build"},
        {"bare/bin/tidelin", "fallback", "fallback"},
        {"bare/bin/tidelin", "", ""},
        // The installed data wins over an unrelated Content/ further up.
        {"outer/prefix/bin/tidelin", "", "outer/prefix/share/tidelin"},
        {"linked/tidelin", "", "linked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // An empty table entry means no installed folder, or no data folder expected. The test
        // checks only the first character.
        const std::string installed = *c.installed ? t.file(c.installed) : std::string();
        const std::string expected = *c.expected ? t.file(c.expected) : std::string();
        // "bare/bin/tidelin" has no Content near it, so the result is the installed folder when
        // one is given and the empty string otherwise.
        EXPECT_EQ(expected, gamefolders::dataFolderFor(t.file(c.program), installed));
    }
}

TEST(GameFolders, PlayerFilesGoBesideWritableDataElseToXdgFolders)
{
    const struct {
        bool writable;
        std::map<std::string, std::string> env;
        const char* settings;
        const char* saves;
    } cases[] = {
        {true, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/opt/tide", "/opt/tide"},
        {false, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, "/cfg/tidelin",
         "/data/tidelin"},
        {false, {{"HOME", "/home/ann"}}, "/home/ann/.config/tidelin", "/home/ann/.local/share/tidelin"},
        // A relative XDG path is not a base folder.
        {false, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
         "/home/ann/.config/tidelin", "/home/ann/.local/share/tidelin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // Looks the name up in this case's table and returns nullptr for a name that is not set,
        // as getenv does. This gives each case its own environment without touching the process's.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // When the data folder is writable, both results are that folder. Otherwise they are
        // XDG_CONFIG_HOME/tidelin and XDG_DATA_HOME/tidelin, or HOME/.config/tidelin and
        // HOME/.local/share/tidelin when a variable is unset, empty or relative.
        const gamefolders::UserFolders f = gamefolders::userFoldersFor("/opt/tide", c.writable, env);
        EXPECT_EQ(c.settings, f.settings);
        EXPECT_EQ(c.saves, f.saves);
    }
}

TEST(GameFolders, MadeFoldersArePrivateToTheUser)
{
    testutil::TempFolder t;
    ASSERT_TRUE(gamefolders::makeFolders(t.file("a/b/c")));
    struct stat st;
    ASSERT_EQ(0, ::stat(t.file("a/b/c").c_str(), &st));
    // Only the permission bits are compared, and they must be exactly owner read, write and
    // search.
    EXPECT_EQ(0700u, st.st_mode & 0777u);
    EXPECT_TRUE(gamefolders::makeFolders(t.file("a/b/c"))); // already there
    t.write("file", "x");
    // A path below a regular file cannot be made, so the call reports failure.
    EXPECT_FALSE(gamefolders::makeFolders(t.file("file/below")));
}

// The process's working folder, put back before the temporary folders go.
class KeepWorkingFolder {
public:
    KeepWorkingFolder()
    {
        char buf[4096];
        // If getcwd fails, "/" is restored instead.
        m_path = ::getcwd(buf, sizeof buf) ? buf : "/";
    }
    ~KeepWorkingFolder()
    {
        if (::chdir(m_path.c_str()) != 0)
            std::perror("chdir");
    }

private:
    std::string m_path;
};

// A Content folder that is a link, with a link loop and a dangling link inside.
class LinkedContent : public ::testing::Test {
protected:
    // game/Content is a relative link to ../elsewhere. Sub/Up links back to Levels, which makes a
    // loop. Dangling points at nothing. secret.txt lies outside the linked tree.
    void SetUp() override
    {
        makeTree(t, {"elsewhere/Levels/Sub", "game"});
        t.write("elsewhere/Levels/Room.irr", "room");
        t.write("elsewhere/Levels/Sub/Part.irr", "part");
        t.write("secret.txt", "not content");
        ASSERT_EQ(0, ::symlink("../elsewhere", t.file("game/Content").c_str()));
        ASSERT_EQ(0, ::symlink("..", t.file("elsewhere/Levels/Sub/Up").c_str()));
        ASSERT_EQ(0, ::symlink("nowhere", t.file("elsewhere/Dangling").c_str()));
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        fs = device->getFileSystem();
    }
    void TearDown() override { device->drop(); }
    std::string read(const std::string& name)
    {
        io::IReadFile* f = fs->createAndOpenFile(name.c_str());
        if (!f)
            return "<none>";
        std::string s(size_t(f->getSize()), '\0');
        f->read(&s[0], u32(s.size()));
        f->drop();
        return s;
    }
    testutil::TempFolder t;
    // Declared after t, so it is destroyed first and the working folder is restored before the
    // temporary folder is removed.
    KeepWorkingFolder cwd;
    IrrlichtDevice* device = nullptr;
    io::IFileSystem* fs = nullptr;
};

TEST_F(LinkedContent, FilesAreFoundThroughTheLinkWhateverTheCase)
{
    ASSERT_TRUE(ContentArchive::mount(fs, t.file("game")));
    // The working folder is moved inside the linked tree to show that mounted lookups ignore it.
    fs->changeWorkingDirectoryTo(t.file("elsewhere").c_str()); // lookups do not depend on it
    const struct {
        std::string name;
        const char* text;
    } cases[] = {
        {"Content/Levels/Room.irr", "room"},
        {"content/levels/ROOM.irr", "room"},
        {"./content/Levels/Sub/../Room.irr", "room"},
        {"Content\\Levels\\Sub\\Part.irr", "part"},
        {t.file("game/CONTENT/levels/sub/part.irr"), "part"},
        {"content/levels/sub/up/room.irr", "<none>"}, // a link back up is not walked
        {"Content/../secret.txt", "<none>"},
        {"Content/Levels/Missing.irr", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, read(c.name));
    }
    EXPECT_TRUE(fs->existFile("content/levels/room.irr"));
    EXPECT_FALSE(fs->existFile("content/dangling"));
    // The loop does not repeat the tree until the path is too long.
    EXPECT_LT(fs->getFileArchive(fs->getFileArchiveCount() - 1)->getFileList()->getFileCount(), 20u);
}

TEST_F(LinkedContent, MountingAgainReplacesTheEarlierMount)
{
    const u32 before = fs->getFileArchiveCount();
    ASSERT_TRUE(ContentArchive::mount(fs, t.file("game")));
    ASSERT_TRUE(ContentArchive::mount(fs, t.file("game")));
    // Mounting twice adds one archive, not two. A folder without Content fails and also drops the
    // earlier mount, leaving the count as it was before.
    EXPECT_EQ(before + 1, fs->getFileArchiveCount());
    EXPECT_FALSE(ContentArchive::mount(fs, t.file("elsewhere/Levels")));
    EXPECT_EQ(before, fs->getFileArchiveCount());
}

// The game's own set-up with the built content behind a link.
class InstalledGame : public leveltest::LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // Each variable's value and whether it was set are kept, so TearDown can tell an unset
        // variable from an empty one.
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(v);
            saved[v] = old ? old : "";
            hadVar[v] = old != nullptr;
        }
        ::setenv("XDG_CONFIG_HOME", user.file("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", user.file("data").c_str(), 1);
        // work/Content links to the built content, as an installed game would.
        ASSERT_EQ(0, ::symlink((testutil::buildFolder() + "/Content").c_str(), work.file("Content").c_str()));
        Game::s_workFolderOverride = work.path();
    }
    void TearDown() override
    {
        LevelTest::TearDown();
        Game::s_workFolderOverride.clear();
        // The real writability check is restored after tests that replaced it.
        Game::s_isWritable = gamefolders::isWritableFolder;
        for (auto& v : saved)
            hadVar[v.first] ? ::setenv(v.first.c_str(), v.second.c_str(), 1) : ::unsetenv(v.first.c_str());
    }
    // Reports every folder as not writable, forcing the XDG branch.
    static bool readOnly(const std::string&) { return false; }

    testutil::TempFolder work, user;
    KeepWorkingFolder cwd;
    std::map<std::string, std::string> saved;
    std::map<std::string, bool> hadVar;
};

TEST_F(InstalledGame, SettingsAndSaveGoToTheWorkFolderOrTheUsersFolders)
{
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        Game::s_isWritable = writable ? gamefolders::isWritableFolder : readOnly;
        Config config;
        // With no file yet, load fails and writes the defaults, so the file must exist afterwards.
        EXPECT_FALSE(config.load()); // no file yet: the defaults are written
        LevelManager levels;
        if (writable) {
            EXPECT_TRUE(work.exists("config.xml"));
            // With a writable work folder the save path is the bare file name.
            EXPECT_EQ("TidelinSave.irr", std::string(levels.m_saveFilePath.c_str()));
        } else {
            EXPECT_TRUE(user.exists("config/tidelin/config.xml"));
            // The file is written through a temporary, which must be gone afterwards.
            EXPECT_FALSE(user.exists("config/tidelin/config.xml.tmp"));
            EXPECT_EQ(user.file("data/tidelin/TidelinSave.irr"), levels.m_saveFilePath.c_str());
            EXPECT_TRUE(user.exists("data/tidelin"));
        }
        // What was written reads back complete.
        Config again;
        EXPECT_TRUE(again.load());
    }
    ::unlink(work.file("config.xml").c_str());
    // No temporary file may be left in the work folder either.
    EXPECT_FALSE(work.exists("config.xml.tmp"));
}

TEST_F(InstalledGame, LevelsAndScreenPicturesLoadThroughALinkedContentFolder)
{
    // The level is loaded with a lowercase path, so it is found through the linked Content folder
    // with case ignored. More than three cached meshes shows the level really loaded.
    ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
    game.m_levelManager->loadLevel("content/levels/L0Tutorial.irr");
    ASSERT_NE(nullptr, game.m_levelManager->m_levelInfo);
    EXPECT_GT(smgr->getMeshCache()->getMeshCount(), 3u);
    EXPECT_NE(nullptr, device->getVideoDriver()->getTexture("content/Screens/Backgrounds/Loading.png"));
}

}
