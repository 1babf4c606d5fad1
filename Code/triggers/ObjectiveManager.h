#pragma once
#include <irrlicht.h>

// One of the four objectives that span the whole play-through.
struct MajorObjective {
    int m_index = 0;
    bool m_complete = false;
    // Matched ignoring the case of A-Z.
    irr::core::stringc m_name;
};

// The game-wide major objectives "Banana" 0, "Suit" 1, "Doll" 2 and "Dining" 3.
// Completion lasts for the run of the game (a loaded save sets it again).
class ObjectiveManager {
public:
    typedef irr::core::list<MajorObjective*> ObjectiveList;
    // In index order; other parts walk it by name.
    ObjectiveList* m_objectives;

    ObjectiveManager();
    virtual ~ObjectiveManager();

    // A fresh list of the four, none complete.
    void init();
    // The objective with this index, or null.
    MajorObjective* getMajorObjective(int index);
    // The first objective named `name` (ignoring the case of A-Z), or null.
    MajorObjective* findByName(const irr::core::stringc& name);
    // Marks every objective named `name` complete; false when none matched.
    bool completeByName(const irr::core::stringc& name);

private:
    void clear();
};
