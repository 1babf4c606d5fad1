#pragma once

// One of the four game-wide objectives.
struct MajorObjective {
    int m_index = 0;
    const char* m_name = "";
    bool m_complete = false;
};

// The game-wide major objectives: "Banana", "Suit", "Doll" and "Dining".
class ObjectiveManager {
public:
    ObjectiveManager();
    virtual ~ObjectiveManager();
    // The objective with this index, or null.
    MajorObjective* getMajorObjective(int index);

private:
    MajorObjective m_major[4];
};
