/*
 * Holds the name tables under which event kinds, animator kinds and toggle settings are stored,
 * and the factory that builds an event object for a kind. It also holds the constructors and
 * option reading and writing for most kinds. Each serializeOptions writes one fixed key per
 * option, and each deserializeOptions reads the same keys back through the triggerattr helpers.
 * The pop-up kind loads its TrueType font when it is built, and it logs a font file that fails to
 * load only once per run.
 */
#include "triggers/TriggerInfo.h"

#include "triggers/TriggerAttributes.h"

#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/engine/CGUITTFont.h"

#include <set>
#include <string>

using namespace irr;
using namespace triggerattr;

// Name i is the stored name of kind i in eTriggerEnd: twenty names for kinds 0 to 19, ended by a
// null entry. A new kind needs its name at the matching position, or saved names map to the wrong
// kinds.
const c8* const eTriggerEndNames[] = {"Nothing",
                                      "Add Suspicion",
                                      "Change Music Param",
                                      "Remove Pop-up",
                                      "Pop-up Screen",
                                      "Challenge Complete",
                                      "Change Animation",
                                      "Remove Object",
                                      "End Level",
                                      "Set Object Gold",
                                      "Set Object Normal",
                                      "ObjectToBeMovedToName",
                                      "Run Fake Transition",
                                      "SetMajorObjectiveComplete",
                                      "MoveCamera",
                                      "Toggle Controls",
                                      "Tidelin Fall",
                                      "Level CheckPoint",
                                      "Tidelin Limp",
                                      "End Game",
                                      0};

// These follow the order of eTriggerAnimation and eToggleActivity, and each list ends with a null
// entry.
const c8* const eTriggerAnimations[] = {"Circle", "Straight", "Spline", 0};
const c8* const eToggleActivityNames[] = {"Disable", "Enable", "Nothing", 0};

// The object is allocated with new, for the caller to delete through the virtual destructor. Kind
// 0, like any unknown number, falls to the base event, whose hooks do nothing.
TriggerEventInfo* TriggerEventInfo::create(int kind, TriggerObject* trigger)
{
    switch (kind) {
    case TRIGGER_END_ADD_SUSPICION: return new AddSuspicionInfo(trigger);
    case TRIGGER_END_CHANGE_MUSIC: return new ChangeMusicInfo(trigger);
    case TRIGGER_END_REMOVE_POPUP: return new RemovePopupInfo(trigger);
    case TRIGGER_END_POPUP_SCREEN: return new PopupScreenInfo(trigger);
    case TRIGGER_END_CHALLENGE_COMPLETE: return new ChallengeCompleteInfo(trigger);
    case TRIGGER_END_CHANGE_ANIMATION: return new ChangeAnimationInfo(trigger);
    case TRIGGER_END_REMOVE_OBJECT: return new RemoveObjectInfo(trigger);
    case TRIGGER_END_END_LEVEL: return new EndLevelInfo(trigger);
    case TRIGGER_END_SET_OBJECT_GOLD: return new SheenObjectGoldInfo(trigger);
    case TRIGGER_END_SET_OBJECT_NORMAL: return new SheenObjectNormalInfo(trigger);
    case TRIGGER_END_MOVE_OBJECT_TO_POS: return new MoveObjectToPosInfo(trigger);
    case TRIGGER_END_RUN_FAKE_TRANSITION: return new RunFakeTransitionInfo(trigger);
    case TRIGGER_END_MAJOR_OBJECTIVE_COMPLETE: return new MajorObjectiveCompleteInfo(trigger);
    case TRIGGER_END_MOVE_CAMERA: return new MoveCameraInfo(trigger);
    case TRIGGER_END_TOGGLE_CONTROLS: return new ToggleControlsInfo(trigger);
    case TRIGGER_END_TIDE_FALL: return new TideFallInfo(trigger);
    case TRIGGER_END_LEVEL_CHECKPOINT: return new LevelCheckpointInfo(trigger);
    case TRIGGER_END_TIDE_LIMP: return new TideLimpInfo(trigger);
    case TRIGGER_END_END_GAME: return new EndGameInfo(trigger);
    default: return new TriggerEventInfo(trigger);
    }
}

AddSuspicionInfo::AddSuspicionInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_ADD_SUSPICION) {}

void AddSuspicionInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addFloat("AddSuspiciousAmount", m_amount);
    out->addFloat("SuspicionTimer", m_suspicionTimer);
}

void AddSuspicionInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readFloat(in, "AddSuspiciousAmount", m_amount);
    readFloat(in, "SuspicionTimer", m_suspicionTimer);
    // The first activation after loading always adds.
    m_elapsed = m_suspicionTimer;
}

ChangeMusicInfo::ChangeMusicInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_CHANGE_MUSIC) {}

void ChangeMusicInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    // The area ID is saved as a float.
    out->addFloat("LevelAreaID", m_levelAreaId);
}

void ChangeMusicInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readFloat(in, "LevelAreaID", m_levelAreaId);
}

namespace {
// This is a relative path. logBrokenFont resolves it through the GUI file system to key its log.
const char* const PopupFontFile = "Content/Font/Revarare.ttf";

// Every pop-up asks for the font: a broken one is logged once per file, not per pop-up.
void logBrokenFont(gui::IGUIEnvironment* gui)
{
    // Remembers every path already logged for the whole run. insert reports true only the first
    // time, so the message appears once. Without a file system, the relative path is the key.
    static std::set<std::string> said;
    io::IFileSystem* fs = gui->getFileSystem();
    const std::string key = fs ? fs->getAbsolutePath(PopupFontFile).c_str() : PopupFontFile;
    // The path is recorded even when there is no device to log to, so it is never logged later.
    if (said.insert(key).second && game.getDevice())
        game.getDevice()->getLogger()->log((core::stringc("Could not load font: ") + PopupFontFile).c_str(), ELL_ERROR);
}
}

PopupScreenInfo::PopupScreenInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_POPUP_SCREEN)
{
    gui::IGUIEnvironment* gui = game.m_screenManager ? game.m_screenManager->m_gui : nullptr;
    // Without a screen manager or GUI, the font stays null and nothing is logged.
    if (!gui)
        return;
    // The font is requested at size 13.
    m_font = CGUITTFont::createTTFont(gui, PopupFontFile, 13, true, true);
    if (!m_font)
        logBrokenFont(gui);
}

PopupScreenInfo::~PopupScreenInfo()
{
    // Releases the reference held since construction. A card whose font failed to load has nothing
    // to release.
    if (m_font)
        m_font->drop();
}

void PopupScreenInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addString("Message", m_message.c_str());
    out->addString("PopupScreen", m_popupScreen.c_str());
    out->addFloat("PopupTimer", m_popupTimer);
    out->addInt("XPosition", m_xPosition);
    out->addInt("YPosition", m_yPosition);
}

void PopupScreenInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readString(in, "Message", m_message);
    readString(in, "PopupScreen", m_popupScreen);
    readFloat(in, "PopupTimer", m_popupTimer);
    readInt(in, "XPosition", m_xPosition);
    readInt(in, "YPosition", m_yPosition);
}

ChallengeCompleteInfo::ChallengeCompleteInfo(TriggerObject* trigger)
    : TriggerEventInfo(trigger, TRIGGER_END_CHALLENGE_COMPLETE)
{
}

void ChallengeCompleteInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addString("ChallengeComplete", m_challengeName.c_str());
}

void ChallengeCompleteInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readString(in, "ChallengeComplete", m_challengeName);
    // The number is looked up as soon as the name is read, so it depends on level info being
    // loaded at that moment. If the key is missing, the current name is looked up instead, "0" by
    // default.
    lookUpChallengeNumber();
}

EndLevelInfo::EndLevelInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_END_LEVEL) {}

void EndLevelInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addString("NextLevel", m_nextLevel.c_str());
    out->addString("NewCutScene", m_newCutScene.c_str());
    out->addString("ClipName", m_clipName.c_str());
}

void EndLevelInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readString(in, "NextLevel", m_nextLevel);
    readString(in, "NewCutScene", m_newCutScene);
    readString(in, "ClipName", m_clipName);
}

void GoldNameInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addString("GoldName", m_goldName.c_str());
}

void GoldNameInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readString(in, "GoldName", m_goldName);
}

MoveObjectToPosInfo::MoveObjectToPosInfo(TriggerObject* trigger)
    : TriggerEventInfo(trigger, TRIGGER_END_MOVE_OBJECT_TO_POS)
{
}

void MoveObjectToPosInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addString("ObjectToBeMovedName", m_objectName.c_str());
    out->addString("ObjectToBeMovedToName", m_targetName.c_str());
}

void MoveObjectToPosInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readString(in, "ObjectToBeMovedName", m_objectName);
    readString(in, "ObjectToBeMovedToName", m_targetName);
}

MajorObjectiveCompleteInfo::MajorObjectiveCompleteInfo(TriggerObject* trigger)
    : TriggerEventInfo(trigger, TRIGGER_END_MAJOR_OBJECTIVE_COMPLETE)
{
}

void MajorObjectiveCompleteInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addString("MajorObjectiveName", m_majorObjectiveName.c_str());
}

void MajorObjectiveCompleteInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    // A trigger that waits for a major objective writes the same key before ours.
    readStringAfter(in, "MajorObjectiveName", "OnTriggerEvent", m_majorObjectiveName);
}

MoveCameraInfo::MoveCameraInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_MOVE_CAMERA) {}

void MoveCameraInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    // The camera position is stored under the key "MoveCamera".
    out->addVector3d("MoveCamera", m_cameraPosition);
    out->addVector3d("LookAtPos", m_lookAtPos);
    out->addBool("TargetPlayer", m_targetPlayer);
}

void MoveCameraInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readVector(in, "MoveCamera", m_cameraPosition);
    readVector(in, "LookAtPos", m_lookAtPos);
    readBool(in, "TargetPlayer", m_targetPlayer);
}

TideFallInfo::TideFallInfo(TriggerObject* trigger) : TriggerEventInfo(trigger, TRIGGER_END_TIDE_FALL) {}

void TideFallInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addVector3d("Direction", m_direction);
}

void TideFallInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readVector(in, "Direction", m_direction);
}

LevelCheckpointInfo::LevelCheckpointInfo(TriggerObject* trigger)
    : TriggerEventInfo(trigger, TRIGGER_END_LEVEL_CHECKPOINT)
{
}

void LevelCheckpointInfo::serializeOptions(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    out->addVector3d("SpawnLocation", m_spawnLocation);
    out->addInt("CheckpointNumber", m_checkPointNumber);
}

void LevelCheckpointInfo::deserializeOptions(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    readVector(in, "SpawnLocation", m_spawnLocation);
    readInt(in, "CheckpointNumber", m_checkPointNumber);
}
