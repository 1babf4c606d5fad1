#pragma once
// A drawn leg that bends with a soft body: the node cooks a tetrahedral mesh
// from a ".tet" file, creates the soft body and moves the vertices of a render
// mesh with the tetrahedra that hold them.
//
// ".tet" is text: "v x y z" lines (vertices, numbered from 0) and
// "t a b c d" lines (tetrahedra by vertex number); any other line is ignored.
#include "physics/kit/NxPhysics.h"
#include "shell/engine/TideSceneNode.h"

#include <irrlicht.h>
#include <vector>

class TideBody;
class TideLegs;

// A render vertex at b0 p0 + b1 p1 + b2 p2 + (1 - b0 - b1 - b2) p3 of its tetrahedron.
struct TetraLink {
    irr::u32 tetraIndex;
    float b0, b1, b2;
};

class SoftBodyNode : public TideSceneNode {
public:
    // Reads the file and builds everything at once; check m_softBody for the result.
    SoftBodyNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager, NxScene* scene,
                 NxSoftBodyDesc& desc, irr::scene::IAnimatedMesh* mesh, const irr::io::path& tetFile);
    ~SoftBodyNode() override;

    virtual void init(NxScene* scene, NxSoftBodyDesc& desc, NxSoftBodyMeshDesc& meshDesc,
                      irr::scene::IAnimatedMesh* mesh);
    virtual void allocateReceiveBuffers(int vertices, int tetrahedra);
    virtual void releaseReceiveBuffers();

    // Fills meshDesc from the file (the descriptor owns the arrays until init
    // frees them). False for a missing file, and for a broken one, which is
    // reported with one line on standard output.
    static bool generateTetMeshDesc(NxSoftBodyMeshDesc& meshDesc, const irr::io::path& tetFile);
    bool cookMesh(NxSoftBodyMeshDesc& meshDesc);
    // One link per vertex of the render mesh's first buffer; built once.
    void buildTetraLinks(const NxVec3* vertices, const NxU32* tetrahedra, NxU32 numTetrahedra);
    // Moves the render vertices to the soft body's state; false when the links
    // no longer fit the render mesh.
    bool updateTetraLinks(const NxMeshData& meshData);
    static NxVec3 computeBaryCoords(const NxVec3& v, const NxVec3& p0, const NxVec3& p1, const NxVec3& p2,
                                    const NxVec3& p3);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override;
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return m_material; }

    bool m_initialised;
    NxMeshData m_receiveBuffers;
    NxScene* m_scene;
    NxSoftBody* m_softBody;
    NxSoftBodyMesh* m_softBodyMesh;
    irr::scene::IAnimatedMesh* m_mesh;
    irr::video::SMaterial m_material;
    irr::core::array<irr::video::S3DVertex> m_debugVertices;
    irr::core::array<irr::u32> m_debugIndices;
    std::vector<TetraLink> m_tetraLinks;
    std::vector<irr::u8> m_vertexDone;

private:
    void renderTetrahedra();

    irr::u32 m_numVertices = 0; // the receive buffers' counters
    irr::u32 m_numIndices = 0;
    irr::core::aabbox3df m_box; // used only without a render mesh
};

// The mesh, tetrahedral file and texture of the legs.
extern const char* const SoftLegTetFile;
extern const char* const SoftLegMeshRight;
extern const char* const SoftLegMeshLeft;
extern const char* const SoftLegTexture;

// One soft-body leg for a foot of the legs, tied to that foot and the torso;
// null (with a line on standard output) when the soft body cannot be made.
// Defined with the legs, which own the actors it needs: it calls the form below
// with the body's torso actor and the foot of that side.
SoftBodyNode* createSoftBodyLeg(bool right, NxVec3 position, TideBody* body, TideLegs* legs);
// The same from the actors themselves; a null torso puts the leg's top at y -0.02.
SoftBodyNode* createSoftBodyLeg(bool right, NxVec3 position, NxActor* torsoActor, NxActor* foot);
