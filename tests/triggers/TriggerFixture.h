/*
 * A gtest fixture that makes a null Irrlicht device, sets it as the game's device and catches its
 * log, then offers helpers to build triggers under the scene root and attribute sets that live
 * until the test ends. The attribute sets can be filled as a node file's base block or with what a
 * trigger serializes, then read back as ordered names or as name-to-"type:value" text. TearDown
 * undoes SetUp in reverse: scene, held attributes, game pointer, log catcher, and last the device
 * they all came from.
 */
#pragma once
// A null device as the game's device, with triggers made under its scene root.
#include "shell/Game.h"
#include "triggers/TriggerObject.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace triggertest {

class TriggerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(nullptr, device);
        log.reset(new testutil::LogCatcher(device));
        game.m_device = device;
        smgr = device->getSceneManager();
    }
    void TearDown() override
    {
        // The scene is cleared first so every trigger made by trigger() goes while the device
        // still exists.
        smgr->clear();
        held.clear();
        game.m_device = nullptr;
        log.reset();
        device->drop();
    }
    // A trigger under the scene root (the scene holds it).
    TriggerObject* trigger(irr::s32 id = -1)
    {
        TriggerObject* t = new TriggerObject(smgr->getRootSceneNode(), smgr, id);
        // The root took its own reference when the node was made under it, so dropping the
        // creator's leaves the scene as the only owner.
        t->drop();
        return t;
    }
    irr::io::IAttributes* attributes()
    {
        irr::io::IAttributes* a = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
        // Each set gets a deleter that drops it, so it is freed when held is cleared in TearDown
        // rather than by the test.
        held.emplace_back(a, [](irr::io::IAttributes* p) { p->drop(); });
        return a;
    }
    // The base block every node file carries.
    irr::io::IAttributes* baseBlock(irr::s32 id = 1)
    {
        irr::io::IAttributes* a = attributes();
        a->addString("Name", "t");
        a->addInt("Id", id);
        a->addVector3d("Position", irr::core::vector3df(0, 0, 0));
        a->addVector3d("Rotation", irr::core::vector3df(0, 0, 0));
        a->addVector3d("Scale", irr::core::vector3df(1, 1, 1));
        a->addBool("Visible", true);
        return a;
    }
    irr::io::IAttributes* written(const TriggerObject* t)
    {
        irr::io::IAttributes* a = attributes();
        t->serializeAttributes(a);
        return a;
    }
    // name -> (type, value as text), and the names in order.
    static std::vector<std::string> names(irr::io::IAttributes* a)
    {
        std::vector<std::string> out;
        for (irr::u32 i = 0; i < a->getAttributeCount(); ++i)
            out.push_back(a->getAttributeName(i));
        return out;
    }
    // An enum attribute "Walking" holding "Nothing" becomes values["Walking"] == "enum:Nothing";
    // if two attributes share a name, the later one wins.
    static std::map<std::string, std::string> values(irr::io::IAttributes* a)
    {
        std::map<std::string, std::string> out;
        for (irr::u32 i = 0; i < a->getAttributeCount(); ++i)
            out[a->getAttributeName(i)] =
                std::string(irr::core::stringc(a->getAttributeTypeString(i)).c_str()) + ":" +
                a->getAttributeAsString(i).c_str();
        return out;
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    std::unique_ptr<testutil::LogCatcher> log;
    // Owns every set handed out by attributes(), in creation order.
    std::vector<std::unique_ptr<irr::io::IAttributes, void (*)(irr::io::IAttributes*)>> held;
};

}
