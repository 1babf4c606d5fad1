// Feeds arbitrary bytes to the scene loader, under a holder node and under the
// scene root, with a game node type registered beside the engine's.
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/engine/TideSceneNode.h"
#include <cstdint>

using namespace irr;

namespace {
// A four-character id outside the engine's own node types, so the factory below answers for this
// one type alone.
const auto FuzzNodeType = scene::ESCENE_NODE_TYPE(MAKE_IRR_ID('f', 'u', 'z', 'z'));

// The smallest game node: it draws nothing and gives back a fixed unit box to anything asking for
// its bounds.
class FuzzNode : public TideSceneNode {
public:
    using TideSceneNode::TideSceneNode;
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    scene::ESCENE_NODE_TYPE getType() const override { return FuzzNodeType; }

private:
    core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
};

// Lets the scene loader create FuzzNode by its type or by the name "FuzzNode"; any other type or
// name gets 0 and is left to the other registered factories.
class FuzzFactory : public scene::ISceneNodeFactory {
public:
    explicit FuzzFactory(scene::ISceneManager* smgr) : m_smgr(smgr) {}
    scene::ISceneNode* addSceneNode(scene::ESCENE_NODE_TYPE type, scene::ISceneNode* parent) override
    {
        if (type != FuzzNodeType)
            return 0;
        // With no parent the node goes under the root; drop() gives up this reference, leaving the
        // parent's to keep the node alive after the return.
        auto* node = new FuzzNode(parent ? parent : m_smgr->getRootSceneNode(), m_smgr);
        node->drop();
        return node;
    }
    scene::ISceneNode* addSceneNode(const c8* name, scene::ISceneNode* parent) override
    {
        return core::stringc(name) == "FuzzNode" ? addSceneNode(FuzzNodeType, parent) : 0;
    }
    u32 getCreatableSceneNodeTypeCount() const override { return 1; }
    scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(u32) const override { return FuzzNodeType; }
    const c8* getCreateableSceneNodeTypeName(u32) const override { return "FuzzNode"; }
    const c8* getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE t) const override
    {
        return t == FuzzNodeType ? "FuzzNode" : 0;
    }

private:
    scene::ISceneManager* m_smgr;
};

class CountingSerializer : public scene::ISceneUserDataSerializer {
public:
    void OnCreateNode(scene::ISceneNode*) override { ++created; }
    void OnReadUserData(scene::ISceneNode*, io::IAttributes*) override { ++userData; }
    io::IAttributes* createUserData(scene::ISceneNode*) override { return 0; }
    int created = 0, userData = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IrrlichtDevice* device = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        IrrlichtDevice* d = createDeviceEx(p);
        installEngineAdditions(d);
        auto* factory = new FuzzFactory(d->getSceneManager());
        d->getSceneManager()->registerSceneNodeFactory(factory);
        factory->drop();
        return d;
    }();
    scene::ISceneManager* smgr = device->getSceneManager();
    // Each input starts from an empty scene, so nodes from the previous input cannot pile up.
    smgr->clear();
    // The holder is a game node, so the first load attaches the file's nodes under a parent that
    // is not the root.
    auto* holder = new FuzzNode(smgr->getRootSceneNode(), smgr);
    holder->drop();

    CountingSerializer serializer;
    // The same bytes load twice: under the holder, then with 0 as parent, which puts them under
    // the scene root.
    scene::ISceneNode* roots[] = {holder, 0};
    for (scene::ISceneNode* root : roots) {
        // A fresh memory file for each load, so both loads read from the start.
        io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
            const_cast<uint8_t*>(data), s32(size), "fuzz.irr", false);
        smgr->loadScene(file, &serializer, root);
        file->drop();
    }
    // One animateAll pass over everything loaded, at time 0.
    animateAll(smgr, 0);
    return 0;
}
