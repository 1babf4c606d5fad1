#pragma once
#include "levels/LevelNode.h"

class TransitionContent;

// The settings node of a level: the player's spawn pose (its own position and
// rotation), the next level, the level objectives, the major-objective states of a
// saved game, the shadow light and the between-level video. Draws nothing.
class LevelInfo : public SettingsNode {
public:
    struct Objective {
        int m_number = 0;
        irr::core::stringc m_name;
        irr::core::stringc m_description;
    };

    LevelInfo(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~LevelInfo() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // The one directly under the scene root becomes the level manager's level info.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    const irr::core::aabbox3df& getBoundingBox() const override { return m_boundingBox; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    // More objectives than this in a file are cut (and logged).
    static const int MaxObjectives = 1000;

    int m_numberOfObjectives = 0;
    irr::core::list<Objective*> m_objectives;
    irr::core::aabbox3df m_boundingBox{-1, -1, -1, 1, 1, 1};
    irr::core::stringc m_nextLevel;
    irr::core::vector3df m_shadowLightTarget{0, 0, 0};
    irr::core::vector3df m_shadowLightPosition{100, 400, 0};
    // Made afresh from the video names on every read of the attributes; the node holds it.
    TransitionContent* m_transitionContent = nullptr;
    irr::core::stringc m_videoFileName;
    irr::core::stringc m_videoClipName{"Input a Unique Name"};
    irr::s32 m_majorObjectives[4] = {-1, -1, -1, -1};

    // The attribute keys of objective `number`'s name and description; null for
    // numbers without keys (10 and more).
    static const char* objectiveNameKey(int number);
    static const char* objectiveDescriptionKey(int number);

private:
    void clearObjectives();
};
