/*
 * Reads and writes a level's settings node: spawn pose through the base settings node, shadow
 * light, objective count and list, saved major-objective states, next level and between-level
 * video. Objectives are heap-allocated and owned through m_objectives. Each read of the attributes
 * frees the list and rebuilds it from the count, and replaces the transition content the same way.
 * Only objectives 0 to 9 have name and description keys, from the two tables below, so higher
 * numbers carry just their number.
 */
#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/TransitionContent.h"
#include "shell/Game.h"

using namespace irr;

namespace {
// Index i holds objective i's name key; this table and DescriptionKeys are read in parallel, and
// both hold KeyedObjectives entries.
const char* const NameKeys[] = {"ObjectiveOneName",   "ObjectiveTwoName",   "ObjectiveThreeName",
                                "ObjectiveFourName",  "ObjectiveFiveName",  "ObjectiveSixName",
                                "ObjectiveSevenName", "ObjectiveEightName", "ObjectiveNineName",
                                "ObjectiveTenName"};
const char* const DescriptionKeys[] = {"DescriptionOne",   "DescriptionTwo",   "DescriptionThree",
                                       "DescriptionFour",  "DescriptionFive",  "DescriptionSix",
                                       "DescriptionSeven", "DescriptionEight", "DescriptionNine",
                                       "DescriptionTen"};
const int KeyedObjectives = 10;
// One key per slot of m_majorObjectives.
const char* const MajorKeys[] = {"MajorObjective0", "MajorObjective1", "MajorObjective2", "MajorObjective3"};
}

LevelInfo::LevelInfo(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : SettingsNode(parent, manager, id)
{
}

LevelInfo::~LevelInfo()
{
    // The node owns both the objectives and the transition content.
    clearObjectives();
    delete m_transitionContent;
}

void LevelInfo::clearObjectives()
{
    for (auto it = m_objectives.begin(); it != m_objectives.end(); ++it)
        delete *it;
    m_objectives.clear();
}

const char* LevelInfo::objectiveNameKey(int number)
{
    // Guards both tables by index: 3 gives the fourth entry, while 10 or -1 gives null, which
    // callers check before using a key.
    return number >= 0 && number < KeyedObjectives ? NameKeys[number] : nullptr;
}

const char* LevelInfo::objectiveDescriptionKey(int number)
{
    return number >= 0 && number < KeyedObjectives ? DescriptionKeys[number] : nullptr;
}

scene::ESCENE_NODE_TYPE LevelInfo::getType() const { return LEVEL_INFO_ID; }

void LevelInfo::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    SettingsNode::serializeAttributes(out, options);
    out->addVector3d("ShadowLightPosition", m_shadowLightPosition);
    out->addVector3d("ShadowLightTarget", m_shadowLightTarget);
    out->addInt("NumberOfObjectives", m_numberOfObjectives);
    // A slot at -1 is not written, so reading the file back leaves that slot at its default of -1.
    for (int i = 0; i < 4; ++i)
        if (m_majorObjectives[i] >= 0)
            out->addInt(MajorKeys[i], m_majorObjectives[i]);
    for (auto it = m_objectives.begin(); it != m_objectives.end(); ++it) {
        const Objective* o = *it;
        // ObjectiveNumber is added once per objective under the same key; a name and description
        // follow only for numbers below 10, and the description key is non-null whenever the name
        // key is.
        out->addInt("ObjectiveNumber", o->m_number);
        if (const char* key = objectiveNameKey(o->m_number)) {
            out->addString(key, o->m_name.c_str());
            out->addString(objectiveDescriptionKey(o->m_number), o->m_description.c_str());
        }
    }
    out->addString("NextLevelFilePath", m_nextLevel.c_str());
    out->addString("VideoFileName", m_videoFileName.c_str());
    out->addString("VideoClipName", m_videoClipName.c_str());
}

void LevelInfo::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    SettingsNode::deserializeAttributes(in, options);

    // Each root-level info that is read replaces the level manager's pointer, so the last one read
    // is the one kept.
    if (Parent && Parent == SceneManager->getRootSceneNode() && game.m_levelManager)
        game.m_levelManager->m_levelInfo = this;

    if (in->existsAttribute("NumberOfObjectives")) {
        m_numberOfObjectives = in->getAttributeAsInt("NumberOfObjectives");
        // A broken count must not allocate without end.
        if (m_numberOfObjectives > MaxObjectives) {
            if (IrrlichtDevice* device = game.getDevice()) {
                core::stringc line = "Too many level objectives, keeping ";
                line += MaxObjectives;
                line += ": ";
                line += m_numberOfObjectives;
                device->getLogger()->log(line.c_str(), ELL_INFORMATION);
            }
            // A count of 5000, for example, is logged and cut to 1000, and objectives 10 to 999
            // then get no name or description.
            m_numberOfObjectives = MaxObjectives;
        }
    }
    for (int i = 0; i < 4; ++i)
        if (in->existsAttribute(MajorKeys[i]))
            m_majorObjectives[i] = in->getAttributeAsInt(MajorKeys[i]);
    if (in->existsAttribute("ShadowLightPosition"))
        m_shadowLightPosition = in->getAttributeAsVector3d("ShadowLightPosition");
    if (in->existsAttribute("ShadowLightTarget"))
        m_shadowLightTarget = in->getAttributeAsVector3d("ShadowLightTarget");

    // The list is rebuilt from the file on every read, so a second read of a list
    // without "NumberOfObjectives" does not append the objectives twice.
    clearObjectives();
    // A negative count builds no objectives; objectives are numbered by position from 0 upward,
    // not by any number stored in the file.
    for (int i = 0; i < m_numberOfObjectives; ++i) {
        Objective* o = new Objective;
        o->m_number = i;
        if (const char* key = objectiveNameKey(i)) {
            if (in->existsAttribute(key))
                o->m_name = in->getAttributeAsString(key);
            const char* descKey = objectiveDescriptionKey(i);
            if (in->existsAttribute(descKey))
                o->m_description = in->getAttributeAsString(descKey);
        }
        m_objectives.push_back(o);
    }

    if (in->existsAttribute("NextLevelFilePath"))
        m_nextLevel = in->getAttributeAsString("NextLevelFilePath");
    if (in->existsAttribute("VideoFileName"))
        m_videoFileName = in->getAttributeAsString("VideoFileName");
    if (in->existsAttribute("VideoClipName"))
        m_videoClipName = in->getAttributeAsString("VideoClipName");

    // The old content is freed first; the new one takes whatever video names this read or earlier
    // reads left.
    delete m_transitionContent;
    m_transitionContent = new TransitionContent(m_videoFileName, m_videoClipName);
}

scene::ISceneNode* LevelInfo::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    LevelInfo* node = new LevelInfo(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    // The bounding box is copied alongside the Tide members.
    node->m_boundingBox = m_boundingBox;
    // Without a parent nothing would hold the clone: the caller keeps our reference.
    if (newParent)
        node->drop();
    return node;
}
