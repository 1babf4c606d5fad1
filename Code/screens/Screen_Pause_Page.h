#pragma once
#include <irrlicht.h>

class Screen_Button;
class Obj2dInfo;
class ObjSlider;
class ObjCheck;
class Screen_ShadowOp;

// The kind of a notebook page; the notebook keeps its pages in slots of these numbers.
enum ePausePage {
    PAGE_BEDROOM_TODO = 0,
    PAGE_KITCHEN_TODO = 1,
    PAGE_LIVING_ROOM_TODO = 2,
    PAGE_KIDS_ROOM_TODO = 3,
    PAGE_MASTER_PLAN = 4,
    PAGE_FINAL_MISSION = 7,
    PAGE_MAP = 8,
    PAGE_STORY = 9,
    PAGE_OPTIONS = 10,
};

// Which level the notebook is opened in: the index of the current level's path
// in the notebook's level list.
enum eLevels {
    LEVEL_TUTORIAL = 0,
    LEVEL_KITCHEN,
    LEVEL_LIVING_ROOM,
    LEVEL_KIDS_ROOM,
    LEVEL_DINING,
    LEVEL_DINING_SAVED,
    LEVEL_DINING_SAVED_2,
    LEVEL_FINALE,
    LEVEL_BLANK_8,
    LEVEL_BLANK_9,
    LEVEL_BR1,
    LEVEL_COUNT
};

// One right-hand page of the pause notebook: a picture placed on the notebook,
// sliding and fading with it. To-do pages swap to the mission-complete picture
// once their room's major objective is done; the story page shows the current
// level's story; the options page carries the in-game option widgets and a
// button that lays the controls picture over the notebook.
class Screen_Pause_Page {
public:
    Screen_Pause_Page(const char* pictureFile, ePausePage kind);
    virtual ~Screen_Pause_Page();
    virtual void update();
    virtual void draw();

    // Options page: the widgets into the configuration and the shadow settings.
    void save();
    // Options page: the configuration into the widgets and the camera.
    void getConfigSettions();
    // Story page: the story picture of a level (others keep the picture shown).
    void changeScreen(eLevels level);
    // The picture draw shows: mission complete while the mark is set and its
    // picture is there, else the page's own.
    irr::video::ITexture* shownPicture() const;

    // The story picture of a level, or null for a level with no story of its own.
    static const char* storyPicture(eLevels level);
    static const char* const MissionCompletePicture;

    // Held by the page (grabbed), so a level change never takes it from the driver.
    irr::video::ITexture* m_picture = nullptr;
    irr::f32 m_offsetY = 0.f;
    irr::s32 m_x = 0, m_y = 0;
    irr::s32 m_width = 0, m_height = 0;
    irr::s32 m_alpha = 255;
    bool m_complete = false;
    ePausePage m_kind;

    // Options page only.
    Screen_Button* m_controlsButton = nullptr;
    irr::video::ITexture* m_controlsPicture = nullptr;
    bool m_controlsShown = false;
    Screen_Button* m_continueButton = nullptr;
    Obj2dInfo* m_volumeLabel = nullptr;
    Obj2dInfo* m_gameVolumeLabel = nullptr;
    ObjSlider* m_volumeSlider = nullptr;
    ObjCheck* m_muteCheck = nullptr;
    ObjCheck* m_noShadowsCheck = nullptr;
    ObjCheck* m_invertCheck = nullptr;
    Screen_ShadowOp* m_shadowQuality = nullptr;

private:
    irr::video::ITexture* m_completePicture = nullptr; // held, as m_picture
    Screen_Pause_Page(const Screen_Pause_Page&) = delete;
    Screen_Pause_Page& operator=(const Screen_Pause_Page&) = delete;
    int m_storyLevel = -1;
};
