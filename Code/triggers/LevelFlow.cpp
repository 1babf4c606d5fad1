/*
 * Thin wrappers that write checkpoint and transition requests into the level manager and its level
 * info. Each returns false instead of acting when the manager or the level is absent. File-local
 * counters record how many transition requests succeeded.
 */
#include "triggers/LevelFlow.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "shell/Game.h"

using namespace irr;

namespace levelflow {

namespace {
int s_transitions = 0;
int s_fakeTransitions = 0;

void logLine(const core::stringc& text)
{
    if (game.getDevice() && game.getDevice()->getLogger())
        game.getDevice()->getLogger()->log(text.c_str(), ELL_WARNING);
}
}

bool saveCheckPoint(int n, const core::vector3df& spawn)
{
    LevelManager* levels = game.m_levelManager;
    // The range is checked before the manager, so a bad number is logged even between levels.
    if (n < 0 || n > 31) {
        logLine(core::stringc("Checkpoint number out of range: ") + core::stringc(n));
        return false;
    }
    if (!levels)
        return false;
    // The shift is done on u32, so bit 31 is set without signed overflow; n = 3 ORs in 0x8.
    levels->m_checkpointMask = s32(u32(levels->m_checkpointMask) | (1u << u32(n)));
    levels->m_hasCheckpoint = true;
    levels->m_checkpointPosition = spawn;
    return true;
}

bool hasCheckPoint(int n)
{
    if (n < 0 || n > 31 || !game.m_levelManager)
        return false;
    // For example, a mask of 0x9 has checkpoints 0 and 3, so hasCheckPoint(3) is true and
    // hasCheckPoint(1) is false.
    return (u32(game.m_levelManager->m_checkpointMask) >> u32(n)) & 1u;
}

bool changeTransitionVideo(const core::stringc& file, const core::stringc& clip)
{
    LevelInfo* info = game.m_levelManager ? game.m_levelManager->m_levelInfo : nullptr;
    if (!info)
        return false;
    info->m_videoFileName = file;
    info->m_videoClipName = clip;
    return true;
}

bool transitionToNextLevel(const core::stringc& path)
{
    LevelInfo* info = game.m_levelManager ? game.m_levelManager->m_levelInfo : nullptr;
    if (!info)
        return false;
    info->m_nextLevel = path;
    // Only accepted requests are counted, because a missing level returns earlier.
    ++s_transitions;
    return true;
}

void runFakeTransition()
{
    // The count only rises while a level manager exists.
    if (game.m_levelManager)
        ++s_fakeTransitions;
}

int transitionRequests() { return s_transitions; }
int fakeTransitionRequests() { return s_fakeTransitions; }

}
