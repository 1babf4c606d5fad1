/*
 * Test doubles and helpers shared by the rendering tests. releaseRenderManagers undoes what a test
 * put on the global game. RecordingServices takes the engine's place for shader-constant calls and
 * keeps each constant by name, so a test can read back what a shader callback sent. The fake nodes
 * expose the shader-facing interfaces through plain fields that a test sets directly.
 * makeSkinnedMesh builds a tiny skinned mesh whose bone layout is known in advance, so a test can
 * check where skinning moves its vertices.
 */
#pragma once
// Helpers shared by the rendering tests.
#include "levels/LevelManager.h"
#include "render/EffectHandler.h"
#include "render/RenderSeams.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"

#include <irrlicht.h>
#include <map>
#include <string>
#include <vector>

namespace rendertest {

// Deletes the managers a test gave the global game and clears the pointers.
inline void releaseRenderManagers()
{
    // delete on a null pointer does nothing, so this can run whether or not the test made each
    // manager. Each pointer is reset afterwards, so the next test never sees a deleted manager.
    delete game.m_shaderManager;
    delete game.m_effectHandler;
    delete game.m_levelManager;
    game.m_shaderManager = nullptr;
    game.m_effectHandler = nullptr;
    game.m_levelManager = nullptr;
    // The player pointer is only cleared here, never deleted.
    game.m_player = nullptr;
}

// Records the constants a callback hands to the engine, by name.
class RecordingServices : public irr::video::IMaterialRendererServices {
public:
    explicit RecordingServices(irr::video::IVideoDriver* driver) : m_driver(driver) {}
    // Float constants are kept per stage. Both the vertex and pixel integer setters write into the
    // one ints map, so an integer name set in both stages keeps whichever call came last.
    std::map<std::string, std::vector<float>> vertex, pixel;
    std::map<std::string, std::vector<int>> ints;

    // Also true for integer constants, which get and one never return.
    bool has(const std::string& name) const
    {
        return vertex.count(name) || pixel.count(name) || ints.count(name);
    }
    // Looks in vertex first, so a name set in both stages returns its vertex values. A name that
    // is absent, or only set as an integer, gives an empty vector.
    std::vector<float> get(const std::string& name) const
    {
        auto v = vertex.find(name);
        if (v != vertex.end())
            return v->second;
        auto p = pixel.find(name);
        return p != pixel.end() ? p->second : std::vector<float>();
    }
    // The first float of the name, or -12345 when that name has no float values.
    float one(const std::string& name) const
    {
        auto v = get(name);
        return v.empty() ? -12345.f : v[0];
    }
    void clear() { vertex.clear(), pixel.clear(), ints.clear(); }

    void setBasicRenderStates(const irr::video::SMaterial&, const irr::video::SMaterial&, bool) override {}
    // assign replaces any earlier values, so each name holds only the latest call's count values.
    bool setVertexShaderConstant(const irr::c8* name, const irr::f32* f, int count) override
    {
        vertex[name].assign(f, f + count);
        return true;
    }
    // Bool constants are refused: the call returns false and records nothing.
    bool setVertexShaderConstant(const irr::c8*, const bool*, int) override { return false; }
    bool setVertexShaderConstant(const irr::c8* name, const irr::s32* i, int count) override
    {
        ints[name].assign(i, i + count);
        return true;
    }
    // The unnamed register forms record nothing.
    void setVertexShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    bool setPixelShaderConstant(const irr::c8* name, const irr::f32* f, int count) override
    {
        pixel[name].assign(f, f + count);
        return true;
    }
    bool setPixelShaderConstant(const irr::c8*, const bool*, int) override { return false; }
    bool setPixelShaderConstant(const irr::c8* name, const irr::s32* i, int count) override
    {
        ints[name].assign(i, i + count);
        return true;
    }
    void setPixelShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    irr::video::IVideoDriver* getVideoDriver() override { return m_driver; }

private:
    irr::video::IVideoDriver* m_driver;
};

// A level object as the shaders see it.
class FakeObject : public irr::scene::ISceneNode, public IShadedObject {
public:
    FakeObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr) : ISceneNode(parent, smgr) {}
    irr::scene::ESCENE_NODE_TYPE getType() const override
    {
        // Carries the game's physics-object type code, cast into the engine's node-type enum.
        return irr::scene::ESCENE_NODE_TYPE(rendernode::kPhysicsObject);
    }
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    // Null until a test sets m_mesh.
    irr::scene::ISceneNode* getShadedMeshNode() const override { return m_mesh; }
    int getShadedHighlight() const override { return m_highlight; }
    const irr::core::matrix4& getShadedInverseTransform() const override { return m_inverse; }

    irr::scene::ISceneNode* m_mesh = nullptr;
    int m_highlight = 0;
    // Irrlicht's matrix4 default constructor gives the identity matrix.
    irr::core::matrix4 m_inverse;
    irr::core::aabbox3df m_box;
};

// A game node of the given type code that draws nothing.
template <irr::u32 Type>
class FakeNode : public irr::scene::ISceneNode {
public:
    // Type is a game node code; getType casts it into the engine enum.
    FakeNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr) : ISceneNode(parent, smgr) {}
    irr::scene::ESCENE_NODE_TYPE getType() const override { return irr::scene::ESCENE_NODE_TYPE(Type); }
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::core::aabbox3df m_box;
};

class FakeArms : public FakeNode<rendernode::kPlayerArms>, public IShadedArms {
public:
    using FakeNode::FakeNode;
    // Reports whatever the test last put in m_grabbing.
    bool isShadedGrabbing() const override { return m_grabbing; }
    bool m_grabbing = false;
};

class FakeScreenObject : public FakeNode<rendernode::kScreenObject>, public IShadedScreenObject {
public:
    using FakeNode::FakeNode;
    // Reports whatever the test last put in m_highlight.
    int getShadedHighlight() const override { return m_highlight; }
    int m_highlight = 0;
};

// A skinned mesh of `joints` chained joints. Two flat squares, one weighted to
// joint 1 (around x = -10) and one to the last joint (around x = 0); the last
// joint is keyed `offset` away from its bind pose.
inline irr::scene::ISkinnedMesh* makeSkinnedMesh(irr::scene::ISceneManager* smgr, irr::u32 joints,
                                                 const irr::core::vector3df& offset = {10, 0, 0})
{
    using namespace irr;
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    const f32 centres[2] = {-10.f, 0.f};
    for (int square = 0; square < 2; ++square) {
        // first is the index of this square's first vertex: 0 for the square at x = -10 and 4 for
        // the one at x = 0, so the fixed index pattern below can be reused for both.
        const u16 first = u16(buffer->Vertices_Standard.size());
        const f32 cx = centres[square];
        // Each square spans 4 units in x and z on the y = 0 plane, with normals pointing up.
        const f32 xs[4] = {cx - 2, cx + 2, cx + 2, cx - 2}, zs[4] = {-2, -2, 2, 2};
        for (int i = 0; i < 4; ++i)
            buffer->Vertices_Standard.push_back(
                video::S3DVertex(xs[i], 0, zs[i], 0, 1, 0, video::SColor(255, 255, 255, 255), 0, 0));
        // Two triangles per square, (0,2,1) and (0,3,2), offset by first.
        const u16 idx[6] = {0, 2, 1, 0, 3, 2};
        for (u16 i : idx)
            buffer->Indices.push_back(u16(first + i));
    }
    buffer->recalculateBoundingBox();

    scene::ISkinnedMesh::SJoint* parent = nullptr;
    std::vector<scene::ISkinnedMesh::SJoint*> all;
    for (u32 j = 0; j < joints; ++j) {
        // Each new joint takes the previous one as its parent, so the joints form a single chain
        // named joint0, joint1, and so on.
        parent = mesh->addJoint(parent);
        parent->Name = (core::stringc("joint") + core::stringc(j)).c_str();
        all.push_back(parent);
    }
    // Gives four consecutive vertices, starting at from, full weight on joint, all in buffer 0.
    auto weigh = [&](scene::ISkinnedMesh::SJoint* joint, u32 from) {
        for (u32 v = from; v < from + 4; ++v) {
            scene::ISkinnedMesh::SWeight* w = mesh->addWeight(joint);
            w->buffer_id = 0;
            w->vertex_id = v;
            w->strength = 1.f;
        }
    };
    // With joints = 0 the mesh gets no weights and no keys. With joints = 1 both squares go to the
    // same joint, and that joint is also the one keyed.
    if (!all.empty()) {
        // Vertices 0–3 (the square at x = -10) go to the first joint of the chain, and vertices
        // 4–7 (the square at x = 0) go to the last.
        weigh(all.front(), 0);
        weigh(all.back(), 4);
        // Keys at frames 0 and 1 hold the same position, so the last joint sits at offset
        // whichever frame plays. With the default {10, 0, 0}, SkinnedCasterLandsWhereItsBonesPutIt
        // looks for that square near x = +10.
        for (f32 frame : {0.f, 1.f}) {
            scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(all.back());
            key->frame = frame;
            key->position = offset;
        }
    }
    // finalize runs once every buffer, joint, weight and key has been added.
    mesh->finalize();
    return mesh;
}

}
