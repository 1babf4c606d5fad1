#pragma once
#include "screens/Screen.h"
#include "screens/Screen_Pause_Page.h"

// The pause notebook: slides up over the frozen game and fades in, with three
// tabs (objectives, map, story), the Resume, Restart, Options and Quit buttons,
// one page at a time, ticks over the objectives page for the challenges done,
// and the Yes/No questions for Restart and Quit. Closing slides it back down.
class Screen_Pause : public Screen {
public:
    Screen_Pause();
    ~Screen_Pause() override;
    void init() override;
    void unload() override;
    void update() override;
    void draw() override;
    void drawConfirmation() override;
    bool handleInput() override;
    void doTransition(eTransitionType type, float seconds) override;
    void transitionDone(eTransitionType type) override;
    void initTransition(eTransitionType type) override;
    void doConfirmation() override;

    // Button slots: a tab's slot is also the page slot it selects.
    enum {
        SLOT_OBJECTIVES = 0,
        SLOT_MAP = 8,
        SLOT_STORY = 9,
        SLOT_OPTIONS = 10,
        SLOT_RESUME = 11,
        SLOT_RESTART = 12,
        SLOT_QUIT = 13,
        BUTTON_SLOTS = 15,
        PAGE_SLOTS = 12,
    };
    static constexpr int RestartQuestion = SLOT_RESTART;
    static constexpr int QuitQuestion = SLOT_QUIT;

    // The level list: entry k is the path of level k (eLevels); its objectives page is page slot k.
    static const char* const LevelPaths[LEVEL_COUNT];
    // The page pictures by page slot (null: no page of its own).
    static const char* const PagePictures[PAGE_SLOTS];
    // The level list entry a level path stands on, or -1 (paths compared ignoring the case of A-Z).
    static int levelIndex(const irr::core::stringc& path);

    Screen_Button* m_buttons[BUTTON_SLOTS] = {};
    Screen_Pause_Page* m_currentPage = nullptr;
    Screen_Pause_Page* m_pages[PAGE_SLOTS] = {};
    int m_pageIndex = SLOT_STORY;
    int m_prevPageIndex = SLOT_STORY;
    Screen_Button* m_focusedButton = nullptr;
    bool m_pageChosen = false;
    bool m_showChecks = true;
    irr::core::stringc m_levelName;
    irr::core::stringc m_prevLevelName;
    irr::video::ITexture* m_checkPicture = nullptr;
    irr::video::ITexture* m_confirmRestartPicture = nullptr;
    float m_slideSpeed = 0.f;
    float m_slideY = 0.f;
    int m_checkX = 0;
    int m_checkRows[5] = {};
    int m_checkWidth = 0, m_checkHeight = 0;
    bool m_checks[5] = {};

private:
    // Whether a button slot was clicked this frame; each button is asked once a frame,
    // so a click is handled (and heard) once however many steps look at it.
    bool clicked(int slot);
    void clearButtonFocus();
    // Ticks the challenges and major objectives the level's triggers have completed.
    void readTicks();
    // A row out of the five is logged and left alone.
    void tick(int row);
    // The clicks on tabs and buttons while the level's page is shown (level list entry k).
    void handlePageClicks(int k);

    bool m_asked[BUTTON_SLOTS] = {};
    bool m_clicked[BUTTON_SLOTS] = {};
};
