#include "render/ShaderCommon.h"

#include "render/RenderSeams.h"
#include "shell/engine/DrawOwner.h"

#include <cstring>

using namespace irr;

std::function<s32(const ShaderBuildRequest&)> g_shaderBuildOverride;

void copyMat(f32* out, const core::matrix4& m) { std::memcpy(out, m.pointer(), 16 * sizeof(f32)); }

scene::IAnimatedMeshSceneNode* skinNodeOf(scene::ISceneNode* owner)
{
    if (!owner)
        return nullptr;
    scene::ISceneNode* node = nullptr;
    if (owner->getType() == rendernode::kPhysicsObject) {
        if (auto* object = dynamic_cast<IShadedObject*>(owner))
            node = object->getShadedMeshNode();
    } else if (owner->getType() == scene::ESNT_ANIMATED_MESH) {
        node = owner;
    } else if (owner->getType() == rendernode::kPlayerArms) {
        // The arms own several mesh nodes: the one being drawn carries the joints.
        node = drawowner::current();
    }
    if (!node || node->getType() != scene::ESNT_ANIMATED_MESH)
        return nullptr;
    return static_cast<scene::IAnimatedMeshSceneNode*>(node);
}

u32 gatherJointMatrices(scene::IAnimatedMeshSceneNode* node, f32* out)
{
    if (!node)
        return 0;
    const u32 jointCount = node->getJointCount();
    // Eleven joints is how content marks a mesh that is drawn as stored.
    if (jointCount < 2 || jointCount == 11)
        return 0;
    scene::IBoneSceneNode* first = node->getJointNode(0u);
    if (!first || first->getSkinningSpace() != scene::EBSS_LOCAL)
        return 0;
    scene::IAnimatedMesh* mesh = node->getMesh();
    if (!mesh || mesh->getMeshType() != scene::EAMT_SKINNED)
        return 0;
    auto& joints = static_cast<scene::ISkinnedMesh*>(mesh)->getAllJoints();
    const u32 n = core::min_(joints.size(), kMaxJoints);
    for (u32 i = 0; i < n; ++i)
        copyMat(out + i * 16, joints[i]->GlobalAnimatedMatrix * joints[i]->GlobalInversedMatrix);
    return n;
}

void setSkinningConstants(video::IMaterialRendererServices* services, const f32* joints, u32 count)
{
    f32 skinned = 0.f;
    if (count > 0) {
        services->setVertexShaderConstant("JointTransform[0]", joints, s32(count * 16));
        // The programs leave vertices whose joint number lies past this unskinned.
        const f32 jointCount = f32(count);
        services->setVertexShaderConstant("jointCount", &jointCount, 1);
        skinned = 1.f;
    }
    services->setVertexShaderConstant("skinned", &skinned, 1);
}

s32 buildShaderFromFiles(IrrlichtDevice* device, const ShaderBuildRequest& r)
{
    if (g_shaderBuildOverride)
        return g_shaderBuildOverride(r);
    if (!device)
        return -1;
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IGPUProgrammingServices* gpu = driver ? driver->getGPUProgrammingServices() : nullptr;
    if (!gpu)
        return -1;
    const core::stringc vertexFile = r.baseName + ".vert";
    const core::stringc pixelFile = r.baseName + ".frag";
    io::IFileSystem* fs = device->getFileSystem();
    for (const core::stringc* file : {&vertexFile, &pixelFile}) {
        if (!fs->existFile(file->c_str())) {
            device->getLogger()->log("Shader file missing", file->c_str(), ELL_WARNING);
            return -1;
        }
    }
    return gpu->addHighLevelShaderMaterialFromFiles(vertexFile.c_str(), r.vertexEntry, r.vertexTarget,
                                                    pixelFile.c_str(), r.pixelEntry, r.pixelTarget,
                                                    r.callback, r.baseMaterial, r.userData);
}
