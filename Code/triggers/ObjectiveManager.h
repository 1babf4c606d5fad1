#pragma once

// The game-wide major objectives.
class ObjectiveManager {
public:
    ObjectiveManager();
    virtual ~ObjectiveManager();
};
