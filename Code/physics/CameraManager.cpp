#include "physics/CameraManager.h"

CameraManager::CameraManager() = default;
CameraManager::~CameraManager() = default;
void CameraManager::update(float) {}
