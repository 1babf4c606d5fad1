// Cost of the game screen's HUD: ScreenManager::update + draw on the game screen
// with the suspicion meter and a steady crowd of about a hundred ink blots, against
// an empty frame measured in the same process; then the same crowd drawn one blot
// at a time. Run under a display (scripts/bench uses Xvfb).
#include "BenchUtil.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Game.h"
#include "screens/InkLayer.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "triggers/Suspicion.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace irr;

namespace {
class BenchBody : public ITideBodyNode {
public:
    BenchBody() : ITideBodyNode(nullptr, nullptr, -1) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    ISuspicionMeter* getSuspicion() override { return &m_suspicion; }
    Suspicion m_suspicion;
    core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
};

}

int main()
{
    IrrlichtDevice* device = bench::openWindow("bench_screens");
    if (!device)
        return 2;
    game.m_device = device;
    Game::enterWorkFolder(device->getFileSystem(), true);
    game.m_screenWidth = 1024;
    game.m_screenHeight = 768;
    Game::computeLayout(1024, 768, game.m_aspectRatio, game.m_layoutLeft, game.m_layoutWidth);
    game.m_frameTimer = new Timer(device, 0.0167f, L"Game");
    game.m_frameTimer->m_deltaTime = 0.0167f;
    game.m_physicsManager = new PhysicsManager();
    game.m_screenManager = new ScreenManager(device->getGUIEnvironment());
    BenchBody* body = new BenchBody();
    game.m_player = body;
    game.m_screenManager->switchScreen(SCREEN_GAME);
    video::IVideoDriver* driver = device->getVideoDriver();

    int frame = 0;
    auto hudFrame = [&] {
        // A rise every ninth step keeps about a hundred blots on screen.
        if (++frame % 9 == 0) {
            if (body->m_suspicion.m_level > 60.f)
                body->m_suspicion.m_level = 30.f;
            body->m_suspicion.increase(3.f);
        }
        device->run();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        game.m_screenManager->update();
        game.m_screenManager->draw();
        driver->endScene();
    };
    auto emptyFrame = [&] {
        device->run();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        driver->endScene();
    };
    for (int i = 0; i < 300; ++i)
        hudFrame(); // reach the steady crowd
    Screen_Game* screen = dynamic_cast<Screen_Game*>(game.m_screenManager->m_screens[SCREEN_GAME]);
    const size_t blots = screen ? screen->m_splatters.size() : 0;

    // Empty and HUD frames in alternating rounds, so a change in the machine's load
    // falls on both; the ratio is taken per round.
    struct Figures {
        double hud, empty, ratio;
    };
    auto measure = [&] {
        std::vector<double> hud, empty, ratio;
        for (int r = 0; r < 21; ++r) {
            const double e = bench::medianMicros(1, 30, emptyFrame), h = bench::medianMicros(1, 30, hudFrame);
            empty.push_back(e);
            hud.push_back(h);
            ratio.push_back(e > 0 ? h / e : 0.0);
        }
        return Figures{bench::median(hud), bench::median(empty), bench::median(ratio)};
    };
    const Figures layered = measure();
    // The same crowd drawn one blot at a time, as without the ink layer.
    Figures oneByOne{0, 0, 0};
    if (screen && screen->m_inkLayer) {
        delete screen->m_inkLayer;
        screen->m_inkLayer = nullptr;
        oneByOne = measure();
    }

    std::printf("blots on screen (steady):      %zu\n", blots);
    std::printf("game screen update+draw frame: median %.1f us\n", layered.hud);
    std::printf("empty frame baseline:          median %.1f us\n", layered.empty);
    std::printf("HUD frame / empty frame:       %.2fx (target 3x or less: %s)\n", layered.ratio,
                layered.ratio <= 3.0 ? "met" : "NOT met");
    if (oneByOne.hud > 0)
        std::printf("blots drawn one by one:        median %.1f us, %.2fx an empty frame\n", oneByOne.hud,
                    oneByOne.ratio);

    delete game.m_screenManager;
    delete body;
    game.m_player = nullptr;
    delete game.m_physicsManager;
    delete game.m_frameTimer;
    device->drop();
    game = Game();
    return 0;
}
