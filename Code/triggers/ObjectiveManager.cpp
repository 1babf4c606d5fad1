#include "triggers/ObjectiveManager.h"

ObjectiveManager::ObjectiveManager()
{
    const char* names[] = {"Banana", "Suit", "Doll", "Dining"};
    for (int i = 0; i < 4; ++i) {
        m_major[i].m_index = i;
        m_major[i].m_name = names[i];
    }
}

ObjectiveManager::~ObjectiveManager() = default;

MajorObjective* ObjectiveManager::getMajorObjective(int index)
{
    return index >= 0 && index < 4 ? &m_major[index] : nullptr;
}
