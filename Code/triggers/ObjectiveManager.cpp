#include "triggers/ObjectiveManager.h"

ObjectiveManager::ObjectiveManager() = default;
ObjectiveManager::~ObjectiveManager() = default;
