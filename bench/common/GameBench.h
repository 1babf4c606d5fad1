#pragma once
// The whole game for the frame benchmarks: started in a private work folder
// that holds the built content, so the player's config.xml and save stay as
// they are, and run on a clock the benchmark moves.
#include "shell/Game.h"
#include "shell/Timer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace bench {

// A fresh folder with the built content in it (hard links where the file system
// allows them, a copy where it does not).
inline std::string privateWorkFolder()
{
    char tmpl[] = "/tmp/tidelin-bench-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    const std::string dir = made ? made : "";
    const std::string built = Game::findWorkFolder();
    if (dir.empty() ||
        std::system(("cp -rl '" + built + "/Content' '" + dir + "/' 2>/dev/null || (rm -rf '" + dir +
                     "/Content' && cp -r '" + built + "/Content' '" + dir + "/')").c_str()) != 0)
        std::fprintf(stderr, "could not copy the content\n");
    return dir;
}

// Starts the game in `dir` (a config.xml there is used, else the defaults are
// written), waits for its window and puts its frame timer on `clock`. False,
// after saying why, when no window opens.
inline bool startGame(const std::string& dir, std::uint64_t (*clock)())
{
    Game::s_workFolderOverride = dir;
    if (game.init() != 0) {
        std::fprintf(stderr, "could not open the game window\n");
        return false;
    }
    for (int i = 0; i < 200 && !game.getDevice()->isWindowActive(); ++i) {
        game.isRunning();
        ::usleep(10000);
    }
    Timer::setClock(clock);
    delete game.m_frameTimer;
    game.m_frameTimer = new Timer(game.getDevice(), 0.0167f, L"Game");
    return true;
}

// Ends the game and removes its folder.
inline void endGame(const std::string& dir)
{
    Timer::setClock(nullptr);
    game.final();
    std::system(("rm -rf '" + dir + "'").c_str());
}
}
