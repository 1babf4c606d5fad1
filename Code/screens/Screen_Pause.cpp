/*
 * Runs the pause notebook over the game. Pages are kept per level slot and chosen by matching the
 * current level's path; init reads tick marks from the scene's trigger objects and starts on the
 * story tab. Each update polls every button at most once through clicked(), picks the level's page
 * the first frame a level is seen, then routes tab clicks to pages, while resume, restart and quit
 * close the notebook or open a question that doConfirmation carries out. Opening and closing slide
 * the notebook vertically alongside the base fade, and transitionDone waits for both.
 */
#include "screens/Screen_Pause.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Button.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/SceneTreeIterator.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/TriggerObject.h"

using namespace irr;

// The saved dining level stands twice: both entries open the master plan.
const char* const Screen_Pause::LevelPaths[LEVEL_COUNT] = {
    "content/levels/L0Tutorial.irr",   "content/levels/L1Kitchen.irr",   "content/levels/L2LivingRoom.irr",
    "content/levels/L3KidsMain.irr",   "Content/Levels/L4DiningGL.irr",  "content/levels/DiningSaved.irr",
    "content/levels/DiningSaved.irr",  "content/levels/L4Finale.irr",    "",
    "",                                "content/levels/BR1.irr",
};

// Indexed by page slot; a null entry gets no page of its own, and slots 5 and 6 borrow the master
// plan in the constructor.
const char* const Screen_Pause::PagePictures[PAGE_SLOTS] = {
    "Content/Screens/Backgrounds/PausePages/BedroomToDoPage.png",
    "Content/Screens/Backgrounds/PausePages/KitchenToDoPage.png",
    "Content/Screens/Backgrounds/PausePages/LivingRoomToDoPage.png",
    "Content/Screens/Backgrounds/PausePages/KidsRoomToDoPage.png",
    "Content/Screens/Backgrounds/PausePages/MasterPlanPage.png",
    nullptr,
    nullptr,
    "Content/Screens/Backgrounds/PausePages/FinalMission.png",
    "Content/Screens/Backgrounds/PausePages/MapPage.png",
    "Content/Screens/Backgrounds/PausePages/StoryPage.png",
    "Content/Screens/Backgrounds/PausePages/OptionsPage.png",
    nullptr,
};

namespace {
const char* const ButtonFolder = "Content/Screens/Buttons/Pause/";

// A null selected name gives a button without a selected picture.
Screen_Button* makeButton(float fx, float fy, const char* normal, const char* hover, const char* selected)
{
    const core::stringc folder(ButtonFolder);
    const core::stringc n = folder + normal, h = folder + hover, s = selected ? folder + selected : "";
    return new Screen_Button(fx, fy, n.c_str(), h.c_str(), selected ? s.c_str() : nullptr);
}

void logLine(const core::stringc& line)
{
    if (IrrlichtDevice* device = game.getDevice())
        device->getLogger()->log(line.c_str(), ELL_WARNING);
}

// Either the pause input or player one's gamepad mode button counts.
bool pausePressed()
{
    return (game.m_inputManager && game.m_inputManager->onPausePressed()) ||
           (game.m_gamepadManager && game.m_gamepadManager->onButtonDown(BUTTON_MODE, PLAYER_ONE));
}
}

// Matching ignores case and returns the first entry that matches, or -1.
int Screen_Pause::levelIndex(const core::stringc& path)
{
    for (int k = 0; k < LEVEL_COUNT; ++k)
        if (path.equals_ignore_case(LevelPaths[k]))
            return k;
    return -1;
}

Screen_Pause::Screen_Pause()
{
    m_background = screens::loadPicture("content/Screens/Backgrounds/NotebookBlank1600.png");
    m_alphaStep = 15;
    m_stepTimer = 0.1f;

    m_buttons[SLOT_OBJECTIVES] = makeButton(0.5325f, 0.09f, "Objectives.png", "ObjectivesMO.png", "ObjectivesRED.png");
    m_buttons[SLOT_MAP] = makeButton(0.655f, 0.1f, "Map.png", "MapMO.png", "MapRED.png");
    m_buttons[SLOT_STORY] = makeButton(0.79f, 0.1f, "StoryBLK.png", "StoryMO.png", "StoryRED.png");
    m_buttons[SLOT_OPTIONS] = makeButton(0.13f, 0.59f, "OptionsBLK.png", "OptionsRED.png", nullptr);
    m_buttons[SLOT_RESUME] = makeButton(0.13f, 0.27f, "ResumeBLK.png", "ResumeRED.png", nullptr);
    m_buttons[SLOT_RESTART] = makeButton(0.13f, 0.45f, "RestartBLK.png", "RestartRED.png", nullptr);
    m_buttons[SLOT_QUIT] = makeButton(0.13f, 0.75f, "QuitBLK.png", "QuitRED.png", nullptr);

    // A page's slot is its kind; slots 5 and 6 show the master plan again.
    for (int i = 0; i < PAGE_SLOTS; ++i)
        if (PagePictures[i])
            m_pages[i] = new Screen_Pause_Page(PagePictures[i], ePausePage(i));
    m_pages[5] = m_pages[PAGE_MASTER_PLAN];
    m_pages[6] = m_pages[PAGE_MASTER_PLAN];

    m_checkPicture = screens::loadPicture("Content/Screens/Backgrounds/Check.png");
    m_confirmRestartPicture = screens::loadPicture("content/Screens/Backgrounds/ConfirmRestart.png");
    const u32 h = u32(game.m_screenHeight);
    // Pixels per second, negative for upward; doTransition scales it by 3, so at 720 pixels high
    // the notebook moves 1728 pixels per second.
    m_slideSpeed = f32(h) * -0.8f;
    // Starts a full screen height down, out of view.
    m_slideY = f32(h);
    m_checkX = s32(f32(h) * 0.7f) + game.m_layoutLeft;
    const f32 rows[5] = {0.375f, 0.49f, 0.6f, 0.72f, 0.83f};
    for (int i = 0; i < 5; ++i)
        m_checkRows[i] = s32(f32(h) * rows[i]);
    const core::dimension2du check = screens::sizeOf(m_checkPicture);
    // The check picture is scaled as if the screen were 1200 pixels high: a 64 pixel wide picture
    // is 38 wide at 720.
    m_checkWidth = s32(h * check.Width / 1200u);
    m_checkHeight = s32(h * check.Height / 1200u);
}

Screen_Pause::~Screen_Pause()
{
    for (Screen_Button*& b : m_buttons) {
        delete b;
        b = nullptr;
    }
    // Slots 5 and 6 share the master plan of slot 4.
    for (int i = 0; i < PAGE_SLOTS; ++i)
        if (i != 5 && i != 6)
            delete m_pages[i];
}

// ---------------------------------------------------------------- opening and closing

void Screen_Pause::init()
{
    Screen::init();
    // The options page reads the configuration on each opening and saves it in unload.
    m_pages[PAGE_OPTIONS]->getConfigSettions();
    m_pageIndex = SLOT_STORY;
    // Ticks are read afresh each opening, from the triggers in the scene at that moment.
    readTicks();
}

void Screen_Pause::unload()
{
    m_pages[PAGE_OPTIONS]->save();
    Screen::unload();
}

void Screen_Pause::initTransition(eTransitionType type)
{
    // Opening starts 0.7 screen heights below; closing goes down from where it is.
    if (type == TRANSITION_IN)
        m_slideY = f32(game.m_screenHeight) + f32(game.m_screenHeight) * -0.3f;
    Screen::initTransition(type);
}

void Screen_Pause::doTransition(eTransitionType type, float seconds)
{
    const f32 h = f32(game.m_screenHeight);
    if (type == TRANSITION_IN) {
        m_slideY += seconds * m_slideSpeed * 3.f;
        if (m_slideY <= 0.f) {
            m_slideY = 0.f;
            transitionDone(TRANSITION_IN);
        }
    } else if (type == TRANSITION_OUT) {
        m_slideY += seconds * m_slideSpeed * -3.f;
        // Closing reports done once the notebook is a full screen height down.
        if (m_slideY >= h)
            transitionDone(TRANSITION_OUT);
    }
    Screen::doTransition(type, seconds);
}

void Screen_Pause::transitionDone(eTransitionType type)
{
    // Idle once both the slide and the fade are over, whichever ends last.
    if (type == TRANSITION_IN) {
        // For opening the base handling is skipped; the state becomes idle only once the slide is
        // at 0 and the fade has reached 255.
        if (m_slideY <= 0.f && m_alpha > 254)
            m_transitionState = TRANSITION_NONE;
        return;
    }
    Screen::transitionDone(type);
}

void Screen_Pause::readTicks()
{
    // All marks are cleared first, so a mark only shows while its trigger still reports it.
    for (bool& c : m_checks)
        c = false;
    ObjectiveManager* objectives = game.m_objectiveManager;
    for (SceneTreeIterator it; !it.End(); it.Next()) {
        scene::ISceneNode* node = *it.m_current;
        if (!node || node->getType() != TRIGGER_OBJECT_ID)
            continue;
        TriggerObject* trigger = static_cast<TriggerObject*>(node);
        // A met major objective ticks the row of each objective whose name matches, ignoring case.
        if (trigger->m_majorObjectiveMet && objectives) {
            const core::stringc name = trigger->getObjectiveName();
            for (auto o = objectives->m_objectives->begin(); o != objectives->m_objectives->end(); ++o)
                if ((*o)->m_name.equals_ignore_case(name))
                    tick((*o)->m_index);
        }
        // A completed challenge ticks the row of its number.
        if (trigger->isChallengeComplete())
            tick(trigger->getChallenge());
    }
}

void Screen_Pause::tick(int row)
{
    if (row >= 0 && row < 5) {
        m_checks[row] = true;
        return;
    }
    // Levels may number up to ten objectives; the notebook has five rows.
    core::stringc line = "Challenge number outside the notebook's rows: ";
    line += row;
    logLine(line);
}

// ---------------------------------------------------------------- each frame

bool Screen_Pause::clicked(int slot)
{
    // The result of handleInput is kept per slot for the frame, so handleInput and
    // handlePageClicks can both ask without polling a button twice; update clears this memo at its
    // start.
    if (slot < 0 || slot >= BUTTON_SLOTS || !m_buttons[slot])
        return false;
    if (!m_asked[slot]) {
        m_asked[slot] = true;
        m_clicked[slot] = m_buttons[slot]->handleInput();
    }
    return m_clicked[slot];
}

void Screen_Pause::clearButtonFocus()
{
    for (Screen_Button* b : m_buttons)
        if (b) {
            b->setFocus(false);
            b->m_hovered = false;
        }
}

void Screen_Pause::update()
{
    for (int i = 0; i < BUTTON_SLOTS; ++i)
        m_asked[i] = m_clicked[i] = false;

    // While the question stays open nothing else is handled.
    if (m_showConfirmation) {
        handleConfirmationInput();
        if (m_showConfirmation) {
            Screen::update();
            return;
        }
    }
    if (m_transitionState == TRANSITION_OUT) {
        Screen::update();
        return;
    }
    ScreenManager* screens = game.m_screenManager;
    if (m_transitionState == TRANSITION_NONE) {
        handleInput();
    } else if (m_transitionState == TRANSITION_IN && pausePressed()) {
        m_pageChosen = false;
        if (screens)
            screens->switchScreen(SCREEN_GAME);
    }

    m_levelName = game.m_levelManager ? game.m_levelManager->m_currentLevel : core::stringc();
    // The first entry the level stands on: the saved dining level is listed twice,
    // and a second match would handle the same click again.
    const int k = levelIndex(m_levelName);
    if (!m_prevLevelName.equals_ignore_case(m_levelName)) {
        // A level change lets this same update pick the new level's page.
        m_pageChosen = false;
        // A level of no entry has no page: not the one of the level before.
        if (k < 0)
            m_currentPage = nullptr;
    }

    if (k >= 0) {
        if (!m_pageChosen) {
            m_pageChosen = true;
            m_currentPage = m_pages[k];
            m_showChecks = true;
        } else {
            // After the first frame the story page is told the level every frame and tab clicks
            // are handled.
            m_pages[PAGE_STORY]->changeScreen(eLevels(k));
            handlePageClicks(k);
        }
    }

    // The marks follow the objectives both ways: set only, a mark made in the
    // update that quits would outlive the new game that clears the objectives.
    if (ObjectiveManager* objectives = game.m_objectiveManager)
        for (int i = 0; i < 4; ++i) {
            // Objective i maps to page i + 1, the kitchen to master plan pages; marks are hidden
            // while the shown page's objective is complete.
            MajorObjective* o = objectives->getMajorObjective(i);
            Screen_Pause_Page* page = m_pages[i + 1];
            page->m_complete = o && o->m_complete;
            if (page->m_complete && page == m_currentPage)
                m_showChecks = false;
        }

    if (m_currentPage)
        m_currentPage->update();
    // Kept for the next frame: the page index to light tabs only on change, the level name to
    // notice a new level.
    m_prevPageIndex = m_pageIndex;
    m_prevLevelName = m_levelName;
    Screen::update();
}

void Screen_Pause::handlePageClicks(int k)
{
    for (int j = 0; j < BUTTON_SLOTS; ++j) {
        if (!clicked(j))
            continue;
        if (j == SLOT_OBJECTIVES) {
            m_buttons[j]->setFocus(false);
            m_buttons[j]->m_hovered = false;
        }
        int slot = j;
        // Slots up to SLOT_RESUME count as page tabs and share their numbers with page and level
        // indices.
        if (slot <= SLOT_RESUME) {
            m_showChecks = false;
            // The Objectives tab means the level's own page.
            if (slot == SLOT_OBJECTIVES || slot == k) {
                m_showChecks = true;
                slot = k;
            }
            if (m_pages[slot])
                m_pageIndex = slot;
            // Every index from PAGE_MASTER_PLAN to LEVEL_DINING_SAVED_2 shows the master plan
            // page, with marks only while the level itself is one of those dining entries.
            if (m_pageIndex >= PAGE_MASTER_PLAN && m_pageIndex <= LEVEL_DINING_SAVED_2) {
                m_pageIndex = PAGE_MASTER_PLAN;
                m_currentPage = m_pages[PAGE_MASTER_PLAN];
                m_showChecks = k >= LEVEL_DINING && k <= LEVEL_DINING_SAVED_2;
            } else {
                m_currentPage = m_pages[m_pageIndex];
            }
        }
        // Only a click that changes the page lights its tab: the focus the click
        // itself gave goes with the one shown before.
        m_buttons[j]->setFocus(false);
        if (m_focusedButton) {
            m_focusedButton->setFocus(false);
            m_focusedButton->m_hovered = false;
        }
        // A tab is lit only if the shown page index changed this frame.
        if (m_pageIndex != m_prevPageIndex && m_buttons[slot]) {
            m_buttons[slot]->setFocus(true);
            m_focusedButton = m_buttons[slot];
        }
        // The slot loop goes on after the level's own page.
        j = slot;
    }
}

bool Screen_Pause::handleInput()
{
    ScreenManager* screens = game.m_screenManager;
    // Resetting m_pageChosen makes the next opening show the level's own page again.
    if (clicked(SLOT_RESUME) || pausePressed()) {
        clearButtonFocus();
        m_pageChosen = false;
        if (screens)
            screens->switchScreen(SCREEN_GAME);
        return false;
    }
    if (clicked(SLOT_RESTART)) {
        m_showConfirmation = true;
        m_confirmId = RestartQuestion;
        return false;
    }
    if (clicked(SLOT_QUIT)) {
        m_showConfirmation = true;
        m_confirmId = QuitQuestion;
        return false;
    }
    // True when no button acted this frame.
    return true;
}

void Screen_Pause::doConfirmation()
{
    ScreenManager* screens = game.m_screenManager;
    if (m_confirmId == RestartQuestion) {
        // Restart restarts the level and returns to play.
        if (game.m_levelManager)
            game.m_levelManager->restartLevel(true);
        if (screens)
            screens->switchScreen(SCREEN_GAME);
    } else if (m_confirmId == QuitQuestion) {
        clearButtonFocus();
        // Quitting clears every page's completion mark, so a new game starts with none.
        for (Screen_Pause_Page* page : m_pages)
            if (page)
                page->m_complete = false;
        if (screens)
            screens->switchScreen(SCREEN_MAIN);
    }
}

// ---------------------------------------------------------------- drawing

void Screen_Pause::draw()
{
    // The slide offset is truncated to whole pixels and shifts the background, buttons, page and
    // marks alike.
    const s32 oy = s32(m_slideY);
    screens::drawPicture(m_background,
                         core::recti(game.m_layoutLeft, oy, game.m_layoutLeft + game.m_layoutWidth,
                                     game.m_screenHeight + oy),
                         m_alpha);
    for (Screen_Button* b : m_buttons)
        if (b) {
            b->m_offsetY = m_slideY;
            b->draw();
        }
    if (m_currentPage) {
        m_currentPage->m_offsetY = m_slideY;
        m_currentPage->m_alpha = m_alpha;
        m_currentPage->draw();
        if (m_showChecks)
            for (int i = 0; i < 5; ++i)
                if (m_checks[i])
                    screens::drawPicture(m_checkPicture,
                                         core::recti(m_checkX, m_checkRows[i] + oy, m_checkX + m_checkWidth,
                                                     m_checkRows[i] + oy + m_checkHeight),
                                         m_alpha);
    }
    // The question is drawn last, over the notebook.
    if (m_showConfirmation)
        drawConfirmation();
}

void Screen_Pause::drawConfirmation()
{
    // The restart question has its own picture; any other uses the base picture.
    video::ITexture* picture = m_confirmId == RestartQuestion ? m_confirmRestartPicture : m_confirmPicture;
    screens::drawPicture(picture, placeDialog(screens::sizeOf(picture)), m_alpha);
    // Either answer button may be missing and is then skipped.
    if (m_yesButton)
        m_yesButton->draw();
    if (m_noButton)
        m_noButton->draw();
}
