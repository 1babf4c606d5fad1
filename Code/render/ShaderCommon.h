#pragma once
#include <irrlicht.h>
#include <functional>

// Pieces the depth pass and the Phong shader share.

// Most joints a skinned mesh uploads to the card.
constexpr irr::u32 kMaxJoints = 55;

// Copies the 16 floats of `m` in storage order.
void copyMat(irr::f32* out, const irr::core::matrix4& m);

// The node whose joints skin the draw of `owner`: a level object's mesh node,
// an animated mesh node itself, otherwise none.
irr::scene::IAnimatedMeshSceneNode* skinNodeOf(irr::scene::ISceneNode* owner);

// Fills `out` (kMaxJoints x 16 floats) with the skinning matrices of `node` and
// returns how many; 0 when the node is not skinned on the card (fewer than two
// joints, joint 0 not in local skinning space, or exactly 11 joints).
irr::u32 gatherJointMatrices(irr::scene::IAnimatedMeshSceneNode* node, irr::f32* out);

// Uploads a skinning decision: "JointTransform[0]" and "jointCount" when
// `count` > 0, then "skinned".
void setSkinningConstants(irr::video::IMaterialRendererServices* services, const irr::f32* joints,
                          irr::u32 count);

// One shader material built from "<base>.vert" and "<base>.frag".
struct ShaderBuildRequest {
    irr::core::stringc baseName;
    const char* vertexEntry;
    irr::video::E_VERTEX_SHADER_TYPE vertexTarget;
    const char* pixelEntry;
    irr::video::E_PIXEL_SHADER_TYPE pixelTarget;
    irr::video::IShaderConstantSetCallBack* callback;
    irr::video::E_MATERIAL_TYPE baseMaterial;
    irr::s32 userData;
};

// Builds the material through the device's GPU services; -1 when either file
// is missing (the engine would quietly build an empty program) or the build fails.
irr::s32 buildShaderFromFiles(irr::IrrlichtDevice* device, const ShaderBuildRequest& request);

// The material built from `full` (a Phong program of the request's files), drawn
// instead by a program built for the frame's count of point lights: the file's
// text with POINT_LIGHTS defined to that count. Each count's program is built
// the first time it is drawn; one that fails leaves the full program in its
// place. Returns the new material's type, or `full` when there is nothing to
// switch between (a failed build, no device, or builds faked by a test).
irr::s32 switchByLightCount(irr::IrrlichtDevice* device, const ShaderBuildRequest& request, irr::s32 full);

// Tests replace the build to drive the level decisions without a GPU.
extern std::function<irr::s32(const ShaderBuildRequest&)> g_shaderBuildOverride;
