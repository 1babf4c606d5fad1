// The 3D title menu headless: the camera's glide, the click table, picking with
// the physics ray through hover, press and release, the controller's start of
// the game, and the menu buttons' attributes, pick boxes and pages.
#include "MenuFixture.h"
#include "FakeModes.h"
#include "screens/Screen_Options.h"
#include "levels/PhysicsObject.h"
#include "screens/Screen_Main.h"
#include "render/ShaderManager.h"

#include <cstdio>

using namespace irr;
using namespace menutest;

namespace {

// Mesh used for the wall, for the turned button and as the expected MeshFileName.
const char* const Crate = "Content/Models/Room/Crate.obj";

// Treats vectors within 1e-4 as equal, for positions that pass through easing and rotation in
// floats.
bool near(const core::vector3df& a, const core::vector3df& b) { return a.getDistanceFrom(b) < 1e-4f; }

// ---------------------------------------------------------------- the glide

TEST_F(MenuTest, GlideEasesFromWhereTheCameraIsAndEndsExactlyOnTheView)
{
    // A camera at the origin looking along +z; the 2.f is the glide length, since 0.5 s below is a
    // quarter of the way.
    ScreenCamera cam(core::vector3df(0, 0, 0), core::vector3df(0, 0, 10), 2.f);
    EXPECT_FALSE(cam.m_inTransition);
    EXPECT_EQ(smgr->getActiveCamera(), cam.m_camera);
    // The field of view is π/3 radians, and the aspect ratio is that of the 800 × 600 window.
    EXPECT_NEAR(cam.m_camera->getFOV(), 1.0471976f, 1e-6f);
    EXPECT_NEAR(cam.m_camera->getAspectRatio(), 800.f / 600.f, 1e-6f);
    EXPECT_TRUE(cam.m_camera->isDebugObject());

    // Glides both position and target ten units along x.
    cam.startTransition(core::vector3df(10, 0, 0), core::vector3df(10, 0, 10));
    // The shares follow 3t² − 2t³ of the elapsed fraction t: t = 0.25 gives 0.1875 − 0.03125 =
    // 0.15625, and t = 0.75 gives 0.84375.
    struct Step {
        float dt;
        float share; // of the way, eased
        bool gliding;
    } steps[] = {
        {0.5f, 0.15625f, true}, // t = 0.25
        {0.5f, 0.5f, true},     // t = 0.5
        {0.5f, 0.84375f, true}, // t = 0.75
        {0.7f, 1.f, false},     // past the end: exactly there
        {0.5f, 1.f, false},
    };
    // Elapsed time accumulates to 0.5, 1.0 and 1.5 s; then 2.2 s passes the 2 s end and is held
    // there, so the glide is over.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.share);
        cam.update(s.dt);
        EXPECT_NEAR(cam.m_camera->getPosition().X, 10.f * s.share, 1e-5f);
        EXPECT_NEAR(cam.m_camera->getTarget().X, 10.f * s.share, 1e-5f);
        EXPECT_EQ(cam.m_inTransition, s.gliding);
    }
    // Exact equality: the last step lands on the view rather than only approaching it.
    EXPECT_EQ(cam.m_camera->getPosition(), core::vector3df(10, 0, 0));

    // A glide begun halfway through another starts where the camera stands.
    cam.startTransition(core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
    // One second of a two-second glide is t = 0.5 and share 0.5, so the camera stands at x = 5.
    cam.update(1.f);
    cam.startTransition(core::vector3df(0, 20, 0), core::vector3df(0, 20, 10));
    // The new glide starts from that point, not from the old start or target.
    EXPECT_TRUE(near(cam.m_startPosition, core::vector3df(5, 0, 0)));
    // Two seconds completes the new glide exactly.
    cam.update(2.f);
    EXPECT_EQ(cam.m_camera->getPosition(), core::vector3df(0, 20, 0));
}

// ---------------------------------------------------------------- clicks

struct CountingState : ScreenState {
    // A page that counts its calls; start still runs the base start with the camera it is given.
    CountingState() : ScreenState(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1)) {}
    int starts = 0, ends = 0, updates = 0, draws = 0;
    void start(ScreenCamera* c) override { ++starts; ScreenState::start(c); }
    void end() override { ++ends; }
    void update() override { ++updates; }
    void draw() override { ++draws; }
};

// The controller and six buttons three units apart along x: five typed buttons, with the credits
// naming the clip none, and a decoration.
std::string allButtons()
{
    return controller() + button("play", "Play", "-6, 0, 0") + button("quit", "Quit", "-3, 0, 0") +
           button("options", "Options", "0, 0, 0") + button("back", "Back", "3, 0, 0") +
           button("credits", "Credits", "6, 0, 0", "<string name=\"ClipName To Reference\" value=\"none\" />\n") +
           button("decor", "None", "9, 0, 0");
}

TEST_F(MenuTest, ClickTable)
{
    // Play pushes its page and glides, and without a new game it also asks to confirm with kind 0.
    // Quit only asks, with kind 1. Back pops the options page but leaves a lone start view alone,
    // and the decoration changes nothing.
    struct Case {
        const char* what;
        const char* button;
        bool optionsFirst; // the options page is on top when the click comes
        bool newGame;
        size_t pages;
        const char* top; // the button whose page is on top; "" for the start view
        bool startGame, confirm;
        int kind;
        bool gliding;
    } cases[] = {
        {"Play on a new game", "play", false, true, 2, "play", true, false, -1, true},
        {"Play with a saved game asks first", "play", false, false, 2, "play", true, true, 0, true},
        {"Quit asks", "quit", false, true, 1, "", false, true, 1, false},
        {"Options", "options", false, true, 2, "options", false, false, -1, true},
        {"Credits", "credits", false, true, 2, "credits", false, false, -1, true},
        {"Back from the options", "back", true, true, 1, "", false, false, -1, true},
        {"Back on the start view keeps it", "back", false, true, 1, "", false, false, -1, false},
        {"a decoration does nothing", "decor", false, true, 1, "", false, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh menu for every case, so each click meets either the start view alone or the
        // start view with the options page.
        ScreenInfo* info = loadMenu(allButtons());
        ASSERT_NE(info, nullptr);
        // NewGame decides whether Play starts at once or first asks to confirm.
        game.m_config->m_attributes->setAttribute("NewGame", c.newGame);
        if (c.optionsFirst) {
            // Opening the options and giving the camera 5 s finishes that glide before the click
            // comes.
            info->handle3DButtonDown(buttonNamed("options"));
            info->m_camera->update(5.f);
        }
        ScreenState* startView = info->m_initialState;
        // Sounds are cleared so the count below belongs to this click alone.
        sound->played.clear();
        info->handle3DButtonDown(buttonNamed(c.button));
        EXPECT_EQ(info->m_states.size(), c.pages);
        EXPECT_EQ(info->m_states.front(), startView) << "the start view stays at the bottom";
        // An empty top name means the start view is expected on top.
        EXPECT_EQ(info->top(), *c.top ? buttonNamed(c.top)->m_screenState : startView);
        EXPECT_EQ(info->m_startGame, c.startGame);
        EXPECT_EQ(info->m_confirmRequested, c.confirm);
        EXPECT_EQ(info->m_confirmKind, c.kind);
        EXPECT_EQ(info->m_camera->m_inTransition, c.gliding);
        EXPECT_EQ(sound->count(SOUND_SHORT_CLICK), 1) << "every click sounds";
    }
}

TEST_F(MenuTest, PagesEndAndStartAsTheyAreCoveredAndUncovered)
{
    ScreenInfo* info = loadMenu(allButtons());
    ASSERT_NE(info, nullptr);
    // Two counting pages stand in for the start view and the options page so their calls can be
    // counted.
    CountingState* start = new CountingState();
    CountingState* page = new CountingState();
    // The stack is emptied and the counting start view is put alone at the bottom.
    info->m_states.clear();
    info->m_states.push_back(start);
    Screen_Object* options = buttonNamed("options");
    // The options button's own page is deleted and the counting page takes its place.
    delete options->m_screenState;
    options->m_screenState = page;

    // Covering the start view ends it and starts the page.
    info->handle3DButtonDown(options);
    EXPECT_EQ(start->ends, 1);
    EXPECT_EQ(page->starts, 1);
    // While the camera glides, neither the page nor the buttons run.
    frame(info, 1.f);
    EXPECT_EQ(page->updates, 0);
    info->draw();
    EXPECT_EQ(page->draws, 0);
    frame(info, 1.f); // the glide ends in this frame, which already runs the page
    frame(info);
    // The frame in which the glide ends and the one after it both run the page, giving two
    // updates.
    EXPECT_EQ(page->updates, 2);
    info->draw();
    EXPECT_EQ(page->draws, 1);

    // Back uncovers the start view: the page ends and the start view starts again, while the page
    // is not started a second time.
    info->handle3DButtonDown(buttonNamed("back"));
    EXPECT_EQ(page->ends, 1);
    EXPECT_EQ(start->starts, 1) << "the page below starts anew";
    EXPECT_EQ(page->starts, 1);
    EXPECT_EQ(info->top(), start);
    // The test made start, so it takes it off the stack before deleting it.
    info->m_states.clear();
    delete start;
}

TEST_F(MenuTest, ADecorationIsNeverClickedButReportsTheSlipIfItWere)
{
    ScreenInfo* info = loadMenu(allButtons());
    ASSERT_NE(info, nullptr);
    Screen_Object* decor = buttonNamed("decor");
    EXPECT_EQ(decor->m_actor, nullptr) << "no pick box";
    ::testing::internal::CaptureStdout();
    info->handle3DButtonDown(decor);
    // Exact text, with no newline.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error should never collide with a none object");
}

// ---------------------------------------------------------------- picking

// The cursor over the middle of the window sees the button at the origin.
const int MidX = 400, MidY = 300;

TEST_F(MenuTest, AClickIsAReleaseOverTheButtonTheCursorRestedOn)
{
    using MK = MouseKeyboardManager;
    // On puts the cursor at the window's middle, over the button at the origin; Off puts it at (5,
    // 5).
    const int On = 0, Off = 1;
    struct Frame {
        int where;
        u32 left;
    };
    // A click counts only if the left button was pressed over the button and released over it;
    // leaving and coming back while held still counts.
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        bool clicked;
    } cases[] = {
        {"rest, then release on it", {{On, MK::STATE_UP}, {On, MK::STATE_PRESSED}, {On, MK::STATE_RELEASED}}, true},
        {"pressed elsewhere, dragged on, released",
         {{Off, MK::STATE_UP}, {Off, MK::STATE_PRESSED}, {On, MK::STATE_HELD}, {On, MK::STATE_RELEASED}},
         false},
        {"pressed on it, dragged off, released off",
         {{On, MK::STATE_UP}, {On, MK::STATE_PRESSED}, {Off, MK::STATE_HELD}, {Off, MK::STATE_RELEASED}},
         false},
        {"pressed on it, off and back, released on it",
         {{On, MK::STATE_UP}, {On, MK::STATE_PRESSED}, {Off, MK::STATE_HELD}, {On, MK::STATE_HELD},
          {On, MK::STATE_RELEASED}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenInfo* info = loadMenu(controller() + button("options", "Options", "0, 0, 0"));
        ASSERT_NE(info, nullptr);
        for (const Frame& f : c.frames) {
            cursorAt(f.where == On ? MidX : 5, f.where == On ? MidY : 5);
            setLeft(f.left);
            frame(info);
        }
        // A counted click on Options pushes its page, giving two states instead of one.
        EXPECT_EQ(info->m_states.size(), c.clicked ? 2u : 1u);
    }
}

TEST_F(MenuTest, HoverAndPressLightTheButtonAndTheHoverSoundPlaysOncePerEntry)
{
    using MK = MouseKeyboardManager;
    ScreenInfo* info = loadMenu(controller() + button("options", "Options", "0, 0, 0"));
    ASSERT_NE(info, nullptr);
    Screen_Object* b = buttonNamed("options");
    // Hover lights COLOR_IN_RANGE, press or hold on the armed button lights COLOR_SUSPICIOUS, and
    // nothing is lit while the cursor is off the button.
    struct Step {
        bool on;
        u32 left;
        int colour;
        int hoverSounds;
    } steps[] = {
        {false, MK::STATE_UP, COLOR_NONE, 0},
        {true, MK::STATE_UP, COLOR_IN_RANGE, 1},
        {true, MK::STATE_UP, COLOR_IN_RANGE, 1},
        {true, MK::STATE_PRESSED, COLOR_SUSPICIOUS, 1}, // hovered straight to pressed: no second sound
        {true, MK::STATE_HELD, COLOR_SUSPICIOUS, 1},
        {false, MK::STATE_HELD, COLOR_NONE, 1},
        {true, MK::STATE_HELD, COLOR_SUSPICIOUS, 2}, // back on the armed button
        {false, MK::STATE_RELEASED, COLOR_NONE, 2},
        {true, MK::STATE_UP, COLOR_IN_RANGE, 3},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        SCOPED_TRACE(i);
        cursorAt(steps[i].on ? MidX : 5, steps[i].on ? MidY : 5);
        setLeft(steps[i].left);
        frame(info);
        EXPECT_EQ(b->m_highlightColor, steps[i].colour);
        // The hover sound counts entries: it plays on entering, again on coming back while held,
        // and again on returning after a release off the button, but not while the cursor stays
        // on.
        EXPECT_EQ(sound->count(SOUND_HOVER), steps[i].hoverSounds);
    }
    // The release came off the button, so no page opened.
    EXPECT_EQ(info->m_states.size(), 1u);
}

TEST_F(MenuTest, AStaticObjectInFrontHidesAButton)
{
    // A static crate at z = −5 stands between the camera at z = −10 and the button at the origin.
    const std::string wall = node(
        "PhysicsObject", base("wall", "0, 0, -5") + "<string name=\"MeshFileName\" value=\"" + std::string(Crate) +
                             "\" />\n<enum name=\"BoundType\" value=\"Box\" />\n<bool name=\"IsStatic\" value=\"true\" />\n");
    ScreenInfo* info = loadMenu(controller() + wall + button("options", "Options", "0, 0, 0"));
    ASSERT_NE(info, nullptr);
    cursorAt(MidX, MidY);
    setLeft(MouseKeyboardManager::STATE_UP);
    frame(info);
    // The ray stops at the wall, so no button is armed or lit.
    EXPECT_EQ(info->m_armedButton, nullptr);
    EXPECT_EQ(buttonNamed("options")->m_highlightColor, COLOR_NONE);
}

// ---------------------------------------------------------------- starting the game

TEST_F(MenuTest, PlayStartsTheGameOnlyOnceTheCameraRestsOnThePlayView)
{
    // A new game goes to the opening video, and a continued one goes to loading.
    struct Case {
        int continueGame;
        eScreenState next;
    } cases[] = {{0, SCREEN_OPENING_VIDEO}, {1, SCREEN_LOADING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continueGame);
        ScreenInfo* info = loadMenu(allButtons());
        ASSERT_NE(info, nullptr);
        // Major objectives are marked done so that their reset on start can be seen.
        for (int i = 0; i < 4; ++i)
            game.m_objectiveManager->getMajorObjective(i)->m_complete = true;
        // The switch record is cleared so that the game's start is the only entry in it.
        screens->switches.clear();
        info->handle3DButtonDown(buttonNamed("play"));
        // Set after the click but before the glide ends, and still read when the game starts.
        info->m_continueGame = c.continueGame;
        // Seven quarter seconds are 1.75 s, short of the 2 s glide.
        for (int i = 0; i < 7; ++i)
            info->update(0.25f);
        EXPECT_TRUE(screens->switches.empty()) << "still gliding after 1.75 s";
        // The eighth update reaches 2 s.
        info->update(0.25f); // the glide ends, and the game starts at once
        ASSERT_EQ(screens->switches.size(), 1u);
        EXPECT_EQ(screens->switches[0], c.next);
        // Starting the game cleared each of the four major objectives.
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(game.m_objectiveManager->getMajorObjective(i)->m_complete);
    }
}

TEST_F(MenuTest, ABrokenMenuLevelStillLetsThePlayerStartANewGame)
{
    // A menu level with a root and a Play button but no controller.
    folder.write("nocontroller.irr", "<?xml version=\"1.0\"?>\n<irr_scene>\n<attributes>\n" + base("root") +
                                         "</attributes>\n" + button("play", "Play", "0, 0, 0") + "</irr_scene>\n");
    struct Case {
        const char* what;
        std::string level;
        const char* logged;
    } cases[] = {
        {"no menu level", folder.file("nosuchmenu.irr"), "Could not load the menu level"},
        {"a menu level without a controller", folder.file("nocontroller.irr"), "has no menu controller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu level points at the case's file for this init only and is then set back, so
        // later tests load the real menu.
        Screen_Main::s_menuLevel = c.level.c_str();
        Screen_Main title;
        // Catches log lines while the title initialises.
        testutil::LogCatcher log(device);
        title.init();
        Screen_Main::s_menuLevel = Screen_Main::MenuLevel;
        // Either failure leaves the title with no screen info.
        EXPECT_EQ(title.m_screenInfo, nullptr);
        bool logged = false;
        for (const std::string& line : log.lines)
            logged |= line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        // Drawing still runs with no menu.
        title.draw();
        screens->switches.clear();
        // A later level is set so that the reset to the first level can be seen.
        game.m_levelManager->m_currentLevel = "content/levels/L2LivingRoom.irr";
        // A left press then starts a new game from the first level, with one switch to the opening
        // video.
        setLeft(MouseKeyboardManager::STATE_PRESSED);
        title.update();
        ASSERT_EQ(screens->switches.size(), 1u);
        EXPECT_EQ(screens->switches[0], SCREEN_OPENING_VIDEO);
        EXPECT_EQ(game.m_levelManager->m_currentLevel, LevelManager::FirstLevel);
        title.unload();
    }
}

// ---------------------------------------------------------------- the button node

TEST_F(MenuTest, ButtonsGetPickBoxesAndPagesByType)
{
    // Adds one button whose type name is not a known type and an Options button whose mesh file is
    // missing.
    ScreenInfo* info = loadMenu(allButtons() + button("lost", "Unheard", "12, 0, 0") +
                                button("meshless", "Options", "15, 0, 0", "", "Content/Models/NoSuchMesh.obj"));
    ASSERT_NE(info, nullptr);
    // A pick box comes only with a known type and a mesh: the decoration, the unknown type and the
    // meshless button have none. Play, Options and Credits get pages, while Quit and Back do not.
    struct Case {
        const char* name;
        int type;
        bool pickBox;
        const char* page; // "", "plain", "options", "credits"
    } cases[] = {
        {"play", BUTTON_PLAY, true, "plain"},     {"quit", BUTTON_QUIT, true, ""},
        {"options", BUTTON_OPTIONS, true, "options"}, {"back", BUTTON_BACK, true, ""},
        {"credits", BUTTON_CREDITS, true, "credits"}, {"decor", BUTTON_NONE, false, ""},
        {"lost", -1, false, ""},                   {"meshless", BUTTON_OPTIONS, false, "options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen_Object* b = buttonNamed(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_buttonType, c.type);
        EXPECT_EQ(b->m_actor != nullptr, c.pickBox);
        if (b->m_actor) {
            // The pick box carries its button as user data and is static.
            EXPECT_EQ(b->m_actor->userData, b);
            EXPECT_FALSE(b->m_actor->isDynamic());
            // The box stands where the button is.
            EXPECT_TRUE(near(ToVector3df(b->m_actor->getGlobalPosition()), b->getAbsolutePosition()));
        }
        const std::string page = c.page;
        EXPECT_EQ(b->m_screenState != nullptr, !page.empty());
        if (page == "options")
            EXPECT_NE(dynamic_cast<Screen_Options*>(b->m_screenState), nullptr);
        if (page == "credits") {
            auto* credits = dynamic_cast<ScreenStateCredits*>(b->m_screenState);
            ASSERT_NE(credits, nullptr);
            EXPECT_EQ(credits->m_clipName, "none");
        }
        if (b->m_screenState) {
            // Every page here shares the view from (0, 10, −10) to (0, 10, 0), whatever the
            // button's position.
            EXPECT_EQ(b->m_screenState->m_cameraPosition, core::vector3df(0, 10, -10));
            EXPECT_EQ(b->m_screenState->m_cameraTarget, core::vector3df(0, 10, 0));
        }
    }
    // The missing mesh leaves no mesh node, yet the button keeps its Options page.
    EXPECT_EQ(buttonNamed("meshless")->m_meshNode, nullptr);
    EXPECT_NE(buttonNamed("decor")->m_meshNode, nullptr) << "a decoration shows its mesh";
}

TEST_F(MenuTest, ButtonAttributesWriteTheClipOnlyForCreditsAndReadingAgainKeepsTheMesh)
{
    ScreenInfo* info = loadMenu(allButtons());
    ASSERT_NE(info, nullptr);
    for (const char* name : {"credits", "play"}) {
        SCOPED_TRACE(name);
        Screen_Object* b = buttonNamed(name);
        // Both buttons are given a clip, and only the credits button writes it.
        b->m_clipName = "kept";
        // Created here and dropped at the end of each pass.
        io::IAttributes* a = device->getFileSystem()->createEmptyAttributes();
        b->serializeAttributes(a);
        const bool credits = b->m_buttonType == BUTTON_CREDITS;
        EXPECT_EQ(a->existsAttribute("ClipName To Reference"), credits);
        // The type is written by its name from ButtonTypeNames.
        EXPECT_EQ(a->getAttributeAsString("Button Type"), core::stringc(ButtonTypeNames[b->m_buttonType]));
        EXPECT_EQ(a->getAttributeAsString("MeshFileName"), core::stringc(Crate));
        // The mesh node and mesh are kept here to compare after reading back.
        scene::IMeshSceneNode* meshNode = b->m_meshNode;
        scene::IMesh* mesh = meshNode->getMesh();
        // Reading the same attributes again keeps the existing node and mesh and adds no child.
        b->deserializeAttributes(a);
        EXPECT_EQ(b->m_meshNode, meshNode);
        EXPECT_EQ(b->m_meshNode->getMesh(), mesh);
        EXPECT_EQ(b->getChildren().size(), 1u) << "no second mesh node";
        a->drop();
    }
}

TEST_F(MenuTest, ShadowFlagsPickTheShadowRole)
{
    // The cast and receive flags map to the four shadow modes; with both false the node is still
    // listed, as excluded.
    struct Case {
        const char* cast;
        const char* receive;
        int mode; // -1: not a shadow node
    } cases[] = {
        {"true", "true", ESM_CAST_AND_RECEIVE},
        {"false", "true", ESM_RECEIVE_ONLY},
        {"true", "false", ESM_CAST_ONLY},
        {"false", "false", ESM_EXCLUDED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cast) + " " + c.receive);
        const std::string flags = std::string("<bool name=\"Cast Shadow?\" value=\"") + c.cast +
                                  "\" />\n<bool name=\"Receive Shadow?\" value=\"" + c.receive + "\" />\n";
        ScreenInfo* info = loadMenu(controller() + button("b", "Quit", "0, 0, 0", flags));
        ASSERT_NE(info, nullptr);
        Screen_Object* b = buttonNamed("b");
        // Searches the effect handler's shadow list for the button's mesh node; mode stays −1 if
        // the node is not there.
        const core::array<EffectHandler::SShadowNode>& nodes = game.m_effectHandler->m_shadowNodes;
        int mode = -1;
        for (u32 i = 0; i < nodes.size(); ++i)
            if (nodes[i].m_node == b->m_meshNode)
                mode = nodes[i].m_shadowMode;
        EXPECT_EQ(mode, c.mode);
        EXPECT_TRUE(b->m_meshNode->isDebugObject()) << "the mesh node is never saved";
    }
}

TEST_F(MenuTest, AButtonUnderATurnedParentKeepsItsPlaceOnItsPickBox)
{
    // A holder at (10, 0, 0) turned 90° about y, with the button 5 units along its z.
    const std::string turned = node("empty", base("holder", "10, 0, 0", "0, 90, 0"),
                                    button("b", "Quit", "0, 0, 5", "", Crate));
    ScreenInfo* info = loadMenu(controller() + turned);
    ASSERT_NE(info, nullptr);
    Screen_Object* b = buttonNamed("b");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->m_actor, nullptr);
    // The parent's turn carries (0, 0, 5) to (15, 0, 0).
    EXPECT_EQ(b->getParent(), smgr->getRootSceneNode());
    b->updateAbsolutePosition();
    // 15 is the holder's 10 plus the turned 5, and the pick box stands there too.
    EXPECT_TRUE(near(b->getAbsolutePosition(), core::vector3df(15, 0, 0)));
    EXPECT_TRUE(near(ToVector3df(b->m_actor->getGlobalPosition()), core::vector3df(15, 0, 0)));
    // The holder's 90° turn is now the button's own rotation.
    EXPECT_NEAR(b->getRotation().Y, 90.f, 0.01f);
}

TEST_F(MenuTest, TheHandoverAndTheNodesBasics)
{
    ScreenInfo* info = loadMenu(allButtons());
    ASSERT_NE(info, nullptr);
    // The screen info node has its own type id, does not clone and has no materials.
    EXPECT_EQ(info->getType(), SCREEN_INFO_ID);
    EXPECT_EQ(info->clone(), nullptr);
    EXPECT_EQ(info->getMaterialCount(), 0u);
    EXPECT_EQ(info->m_states.size(), 1u);
    EXPECT_FALSE(info->m_camera->m_inTransition) << "the menu opens at rest";
    // The menu camera opens at (0, 0, −10).
    EXPECT_EQ(info->m_camera->m_camera->getPosition(), core::vector3df(0, 0, -10));

    Screen_Object* b = buttonNamed("credits");
    // A clone copies the type and mesh file name but no pick box, page or clip, and makes its own
    // mesh node as a child.
    scene::ISceneNode* copy = b->clone();
    auto* c = dynamic_cast<Screen_Object*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_buttonType, BUTTON_CREDITS);
    EXPECT_EQ(c->m_meshFileName, b->m_meshFileName);
    EXPECT_EQ(c->m_actor, nullptr);
    EXPECT_EQ(c->m_screenState, nullptr);
    EXPECT_TRUE(c->m_clipName.empty());
    ASSERT_NE(c->m_meshNode, nullptr);
    EXPECT_EQ(c->m_meshNode->getParent(), c);
}

}

// ---------------------------------------------------------------- the options page

namespace {

// The options page on the null driver: its pictures have no size, so each widget
// is hit only on its corner, where the tests put the cursor.
class OptionsTest : public MenuTest {
public:
    // Each test gets a new options page, which TearDown deletes.
    void SetUp() override
    {
        MenuTest::SetUp();
        page = new Screen_Options(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    }
    void TearDown() override
    {
        delete page;
        MenuTest::TearDown();
    }
    // The game's settings, which the page reads on start and writes back on end.
    io::IAttributes& config() { return *game.m_config->m_attributes; }
    // A press and release on a spot, one frame each.
    void click(const Obj2dInfo& at)
    {
        // The press and the release each run one update, and the button is left up afterwards.
        cursorAt(at.m_x, at.m_y);
        setLeft(MouseKeyboardManager::STATE_PRESSED);
        page->update();
        setLeft(MouseKeyboardManager::STATE_RELEASED);
        page->update();
        setLeft(MouseKeyboardManager::STATE_UP);
    }
    // Drags a slider's knob to a window x, releasing there.
    void drag(ObjSlider& slider, int toX)
    {
        // Pressed on the knob, moved to toX at y = 0 while held, then released there, over three
        // updates.
        cursorAt(slider.m_knob.m_x, slider.m_knob.m_y);
        setLeft(MouseKeyboardManager::STATE_PRESSED);
        page->update();
        cursorAt(toX, 0);
        setLeft(MouseKeyboardManager::STATE_HELD);
        page->update();
        setLeft(MouseKeyboardManager::STATE_RELEASED);
        page->update();
        setLeft(MouseKeyboardManager::STATE_UP);
    }
    Screen_Options* page = nullptr;
};

TEST_F(OptionsTest, OpeningCopiesTheSettingsIntoTheWidgets)
{
    config().setAttribute("SFXVolume", 0.25f);
    config().setAttribute("DisableSound", true);
    config().setAttribute("Fullscreen", false);
    config().setAttribute("ShadowQuality", 1024);
    config().setAttribute("DisableShadows", true);
    config().setAttribute("CamInvertedX", true);
    // Starting the page copies each setting into its widget.
    page->start(nullptr);
    EXPECT_FLOAT_EQ(page->m_volumeSlider.getPercent(), 0.25f);
    EXPECT_TRUE(page->m_muteCheck.getIsChecked());
    EXPECT_FALSE(page->m_fullscreenCheck.getIsChecked());
    // 1024 is the medium shadow size.
    EXPECT_EQ(page->m_shadowQuality.end(), 1024);
    EXPECT_TRUE(page->m_shadowQuality.m_medium.m_selected);
    EXPECT_TRUE(page->m_noShadowsCheck.getIsChecked());
    EXPECT_TRUE(page->m_invertCheck.getIsChecked());
}

TEST_F(OptionsTest, LeavingWritesTheSettingsAndAsksForARestartOnlyOnANewWindowMode)
{
    // Three fake modes stand for the window sizes on offer.
    screentest::FakeModes modes{{640, 480, 24}, {800, 600, 24}, {1024, 768, 24}};
    // On the knob's travel, a little past its middle: mode 1.
    const int Middle = int(page->m_resolutionSlider.m_minX + 0.6f * page->m_resolutionSlider.m_range);
    struct Case {
        const char* what;
        int fullscreenClicks;
        std::vector<int> resolutionDrags; // window x of each drag's release
        bool restart;
        bool fullscreen;
        int width, height;
    } cases[] = {
        {"nothing changed", 0, {}, false, true, 1024, 768},
        {"full screen toggled twice", 2, {}, false, true, 1024, 768},
        {"full screen toggled once", 1, {}, true, false, 1024, 768},
        {"another window size", 0, {0}, true, true, 640, 480},
        {"another size and back", 0, {0, Middle}, false, true, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page for each case, pointed at the fake modes, with full screen on and 1024 ×
        // 768 in the settings.
        delete page;
        page = new Screen_Options(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
        // The window is 800 x 600, listed as mode 1; the game runs in full screen.
        page->m_resolutionSlider.m_modeList = &modes;
        game.m_fullscreen = true;
        config().setAttribute("Fullscreen", true);
        config().setAttribute("ScreenWidth", 1024);
        config().setAttribute("ScreenHeight", 768);
        game.m_restartRequested = false;
        page->start(nullptr);
        page->update(); // the controller runs a page at least once before it ends it
        // Two clicks on the full-screen box cancel out and ask for no restart, while one click
        // writes windowed and asks for one.
        for (int i = 0; i < c.fullscreenClicks; ++i)
            click(page->m_fullscreenCheck.m_box);
        // A drag to x = 0 picks mode 0, 640 × 480; dragging back to mode 1, where the slider
        // began, counts as no change and leaves 1024 × 768.
        for (int x : c.resolutionDrags)
            drag(page->m_resolutionSlider, x);
        // Ending the page writes the settings and decides whether to ask for a restart.
        page->end();
        EXPECT_EQ(game.m_restartRequested, c.restart);
        EXPECT_EQ(config().getAttributeAsBool("Fullscreen"), c.fullscreen);
        EXPECT_EQ(config().getAttributeAsInt("ScreenWidth"), c.width);
        EXPECT_EQ(config().getAttributeAsInt("ScreenHeight"), c.height);
    }
    // The flag is reset so that later tests do not see a pending restart.
    game.m_restartRequested = false;
}

TEST_F(OptionsTest, TheFullScreenBoxShowsTheModeInForceWhileTheFileKeepsTheWish)
{
    struct Case {
        const char* what;
        // inForce is the mode the game runs in, and wish is the Fullscreen setting.
        bool inForce, wish;
        int clicks;
        bool restart, written;
    } cases[] = {
        {"full screen fell back to a window, left alone", false, true, 0, false, true},
        {"full screen fell back to a window, ticked", false, true, 1, true, true},
        {"full screen in force, unticked", true, true, 1, true, false},
        {"a window asked for and in force", false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.m_fullscreen = c.inForce;
        config().setAttribute("Fullscreen", c.wish);
        game.m_restartRequested = false;
        page->start(nullptr);
        page->update();
        // The box shows the mode in force, not the setting.
        EXPECT_EQ(page->m_fullscreenCheck.getIsChecked(), c.inForce);
        for (int i = 0; i < c.clicks; ++i)
            click(page->m_fullscreenCheck.m_box);
        page->end();
        EXPECT_EQ(game.m_restartRequested, c.restart);
        // Leaving the box alone keeps the wish, while a click writes the box's new state and asks
        // for a restart.
        EXPECT_EQ(config().getAttributeAsBool("Fullscreen"), c.written);
    }
    game.m_restartRequested = false;
}

TEST_F(OptionsTest, VolumeMuteAndCameraActAtOnceAndTheGrabSoundFollowsEveryRelease)
{
    page->start(nullptr);
    ObjSlider& volume = page->m_volumeSlider;
    // Halfway along the travel.
    drag(volume, int(volume.m_minX + 0.5f * volume.m_range));
    // Within one pixel of travel of half.
    EXPECT_NEAR(volume.getPercent(), 0.5f, 1.f / volume.m_range);
    EXPECT_NEAR(sound->volume, volume.getPercent(), 1e-6f) << "the volume follows at once";
    EXPECT_EQ(sound->count(SOUND_GRAB), 1) << "the release of the drag sounds the new volume";

    // Mute silences at once and writes DisableSound without waiting for the page to end.
    click(page->m_muteCheck.m_box);
    EXPECT_EQ(sound->volume, 0.f);
    EXPECT_TRUE(config().getAttributeAsBool("DisableSound")) << "written at once";
    EXPECT_EQ(sound->count(SOUND_GRAB), 2) << "a click on a check box sounds too";

    // Inverting takes effect on the camera at once.
    click(page->m_invertCheck.m_box);
    EXPECT_TRUE(game.m_cameraManager->m_invertX);

    // Low shadows write 512.
    click(page->m_shadowQuality.m_low.m_picture);
    click(page->m_noShadowsCheck.m_box);
    page->end();
    EXPECT_NEAR(config().getAttributeAsFloat("SFXVolume"), volume.getPercent(), 1e-6f) << "kept while muted";
    EXPECT_EQ(config().getAttributeAsInt("ShadowQuality"), 512);
    EXPECT_TRUE(config().getAttributeAsBool("DisableShadows"));
    EXPECT_TRUE(config().getAttributeAsBool("CamInvertedX"));
    EXPECT_FALSE(game.m_restartRequested) << "shadow settings need no restart";
}

TEST_F(OptionsTest, AShadowSizeOutsideTheThreeGoesBackUnchanged)
{
    // 300 is none of the three sizes, and with no choice made, ending the page writes it back
    // unchanged.
    config().setAttribute("ShadowQuality", 300);
    page->start(nullptr);
    page->update();
    page->end();
    EXPECT_EQ(config().getAttributeAsInt("ShadowQuality"), 300);
}
}
