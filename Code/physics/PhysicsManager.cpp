#include "physics/PhysicsManager.h"

PhysicsManager::PhysicsManager() : m_bEnabled(true) {}
PhysicsManager::~PhysicsManager() = default;
void PhysicsManager::UpdatePhysX() {}
