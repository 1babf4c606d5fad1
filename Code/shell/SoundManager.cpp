#include "shell/SoundManager.h"

SoundManager::SoundManager(bool) {}
SoundManager::~SoundManager() = default;
void SoundManager::setSFXVolume(float) {}
void SoundManager::playEvent(int) {}
void SoundManager::update() {}
