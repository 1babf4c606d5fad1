#include "levels/LevelManager.h"

LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;
void LevelManager::update() {}
void LevelManager::drawLevelTransition() {}
