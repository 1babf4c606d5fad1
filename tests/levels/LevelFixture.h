/*
 * Builds Irrlicht scene XML text by nesting helpers (baseBlock inside node inside scene) and reads
 * back the save file. LevelTest is a gtest fixture that fills the global game object with a null
 * device and fresh managers. SetUp must run before writeScene, load or newAttributes, because each
 * uses the device or scene manager it stores. TearDown unloads the level first, clears the scene
 * before deleting the physics manager, and drops the device last.
 */
#pragma once
// A headless game for level tests: null device, node factory, level, physics,
// objective and effect managers in the global game object.
#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/ObjectFactory.h"
#include "levels/PhysicsObject.h"
#include "levels/SubLevelObject.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"
#include "shell/engine/EngineAdditions.h"
#include "triggers/ObjectiveManager.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <string>

namespace leveltest {

// The base block every hand-written node carries.
inline std::string baseBlock(const std::string& name = "", int id = -1, const std::string& pos = "0, 0, 0",
                             const std::string& rot = "0, 0, 0", const std::string& scale = "1, 1, 1")
{
    // The defaults give an unnamed node with id -1 at the origin, unrotated and at unit scale.
    // pos, rot and scale are pasted in verbatim, so each must already be a comma-separated triple
    // such as "1, 2, 3".
    return "<string name=\"Name\" value=\"" + name + "\" />\n" + "<int name=\"Id\" value=\"" +
           std::to_string(id) + "\" />\n" + "<vector3d name=\"Position\" value=\"" + pos + "\" />\n" +
           "<vector3d name=\"Rotation\" value=\"" + rot + "\" />\n" + "<vector3d name=\"Scale\" value=\"" +
           scale + "\" />\n" + "<bool name=\"Visible\" value=\"true\" />\n" +
           "<enum name=\"AutomaticCulling\" value=\"box\" />\n";
}

// One node element: its type, its attribute lines (base block included) and children.
inline std::string node(const std::string& type, const std::string& attributes,
                        const std::string& children = "")
{
    // Children follow the attributes element inside the same node element, so nested node() calls
    // build a tree.
    return "<node type=\"" + type + "\">\n<attributes>\n" + attributes + "</attributes>\n" + children +
           "</node>\n";
}

inline std::string scene(const std::string& nodes)
{
    // The root carries its own base block named "root", and the given nodes become its children.
    return "<?xml version=\"1.0\"?>\n<irr_scene>\n<attributes>\n" + baseBlock("root") +
           "</attributes>\n" + nodes + "</irr_scene>\n";
}

// The save file's text in a folder: the engine writes it as UTF-32, the game's names are ASCII.
inline std::string savedText(const testutil::TempFolder& folder)
{
    std::string text;
    // Dropping every zero byte turns the UTF-32 code units of ASCII characters back into single
    // chars; this only holds for ASCII text.
    for (char ch : folder.read("TidelinSave.irr"))
        if (ch != 0)
            text += ch;
    return text;
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
        game.m_device = device;
        installEngineAdditions(device);
        ObjectFactory* factory = new ObjectFactory(smgr);
        // drop() releases this reference at once, so the factory lives on only if something else
        // grabbed it.
        factory->drop();
        game.m_physicsManager = new PhysicsManager();
        game.m_objectiveManager = new ObjectiveManager();
        game.m_effectHandler = new EffectHandler(device, irr::core::dimension2du(0, 0), true, false, true);
        game.m_levelManager = new LevelManager();
    }
    void TearDown() override
    {
        // The level is unloaded while the effect, objective and physics managers it may reach
        // still exist.
        if (game.m_levelManager)
            game.m_levelManager->unloadLevel(true);
        delete game.m_levelManager;
        game.m_levelManager = nullptr;
        delete game.m_effectHandler;
        game.m_effectHandler = nullptr;
        delete game.m_objectiveManager;
        game.m_objectiveManager = nullptr;
        // Scene nodes are cleared before the physics manager they may belong to is deleted.
        smgr->clear();
        delete game.m_physicsManager;
        game.m_physicsManager = nullptr;
        game.m_device = nullptr;
        // The device goes last, after everything that used it.
        device->drop();
    }

    // Writes a scene file into the temporary folder and answers its path.
    std::string writeScene(const std::string& name, const std::string& nodes)
    {
        folder.write(name, scene(nodes));
        return folder.file(name);
    }
    bool load(const std::string& path, irr::scene::ISceneNode* root = nullptr)
    {
        return smgr->loadScene(path.c_str(), nullptr, root);
    }
    irr::io::IAttributes* newAttributes()
    {
        // The caller owns the returned attributes and must drop them, as makeObject does.
        return device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    testutil::TempFolder folder;
};

}
