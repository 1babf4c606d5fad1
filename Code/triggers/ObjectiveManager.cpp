/*
 * Holds the four major objectives on a heap-allocated list that init rebuilds. Lookups walk the
 * list linearly, either by index or by name ignoring case. clear frees the objectives and the
 * list, and leaves the pointer null so later lookups return null.
 */
#include "triggers/ObjectiveManager.h"

using namespace irr;

ObjectiveManager::ObjectiveManager() : m_objectives(nullptr) { init(); }

ObjectiveManager::~ObjectiveManager() { clear(); }

void ObjectiveManager::clear()
{
    // A null list, before init or after clear, makes this do nothing.
    if (!m_objectives)
        return;
    for (ObjectiveList::Iterator it = m_objectives->begin(); it != m_objectives->end(); ++it)
        delete *it;
    m_objectives->clear();
    // The list itself is heap-owned as well, so the pointer is reset to keep a repeated clear from
    // freeing it twice.
    delete m_objectives;
    m_objectives = nullptr;
}

void ObjectiveManager::init()
{
    // Re-running init frees the previous objectives, so completion marks are lost.
    clear();
    m_objectives = new ObjectiveList();
    const char* const names[] = {"Banana", "Suit", "Doll", "Dining"};
    // The names array and the count of 4 must stay in step; the objectives get indices 0..3 in
    // order.
    for (int i = 0; i < 4; ++i) {
        MajorObjective* o = new MajorObjective;
        o->m_index = i;
        o->m_complete = false;
        o->m_name = names[i];
        m_objectives->push_back(o);
    }
}

MajorObjective* ObjectiveManager::getMajorObjective(int index)
{
    if (!m_objectives)
        return nullptr;
    for (ObjectiveList::Iterator it = m_objectives->begin(); it != m_objectives->end(); ++it)
        if ((*it)->m_index == index)
            return *it;
    return nullptr;
}

MajorObjective* ObjectiveManager::findByName(const core::stringc& name)
{
    if (!m_objectives)
        return nullptr;
    for (ObjectiveList::Iterator it = m_objectives->begin(); it != m_objectives->end(); ++it)
        if ((*it)->m_name.equals_ignore_case(name))
            return *it;
    return nullptr;
}

bool ObjectiveManager::completeByName(const core::stringc& name)
{
    bool any = false;
    if (!m_objectives)
        return false;
    // The loop does not stop at the first match, so duplicate names are all marked.
    for (ObjectiveList::Iterator it = m_objectives->begin(); it != m_objectives->end(); ++it)
        if ((*it)->m_name.equals_ignore_case(name)) {
            (*it)->m_complete = true;
            any = true;
        }
    return any;
}
