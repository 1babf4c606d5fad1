/*
 * Builds shader materials from paired ".vert" and ".frag" files and prepares the skinning
 * constants that the Phong programs upload. buildShaderFromFiles checks that both files exist
 * before compiling, and the test hook g_shaderBuildOverride can replace it. switchByLightCount
 * wraps an already built material type in a LightCountSwitch renderer. On each OnSetMaterial, that
 * renderer picks a variant of the same files compiled with POINT_LIGHTS set to the driver's
 * current dynamic light count, building it the first time it is needed, and falls back to the full
 * program. skinNodeOf and gatherJointMatrices find the animated node and fill a kMaxJoints×16
 * float buffer, which setSkinningConstants then uploads.
 */
#include "render/ShaderCommon.h"

#include "render/RenderSeams.h"
#include "shell/engine/DrawOwner.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace irr;

// When set, buildShaderFromFiles returns its result without touching the device, and
// switchByLightCount returns `full` unchanged, so no LightCountSwitch is ever created.
std::function<s32(const ShaderBuildRequest&)> g_shaderBuildOverride;

// matrix4 keeps its 16 floats contiguous, so one block copy keeps the layout that pointer()
// exposes.
void copyMat(f32* out, const core::matrix4& m) { std::memcpy(out, m.pointer(), 16 * sizeof(f32)); }

scene::IAnimatedMeshSceneNode* skinNodeOf(scene::ISceneNode* owner)
{
    if (!owner)
        return nullptr;
    scene::ISceneNode* node = nullptr;
    // A physics object draws through a separate mesh node reached through IShadedObject; an owner
    // of this type without that interface leaves node null.
    if (owner->getType() == rendernode::kPhysicsObject) {
        if (auto* object = dynamic_cast<IShadedObject*>(owner))
            node = object->getShadedMeshNode();
    } else if (owner->getType() == scene::ESNT_ANIMATED_MESH) {
        node = owner;
    } else if (owner->getType() == rendernode::kPlayerArms) {
        // The arms own several mesh nodes: the one being drawn carries the joints.
        node = drawowner::current();
    }
    // Every branch ends here, so a returned node that is not an animated mesh yields null; this
    // check is also what makes the static_cast below valid.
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
    // Only joints in local skinning space are uploaded; any other space returns 0, and the mesh is
    // not skinned on the card.
    if (!first || first->getSkinningSpace() != scene::EBSS_LOCAL)
        return 0;
    scene::IAnimatedMesh* mesh = node->getMesh();
    // getAllJoints belongs to ISkinnedMesh, so the static_cast below depends on this type check.
    if (!mesh || mesh->getMeshType() != scene::EAMT_SKINNED)
        return 0;
    auto& joints = static_cast<scene::ISkinnedMesh*>(mesh)->getAllJoints();
    // Extra joints are dropped. A mesh with 60 joints fills the first 55 matrices and returns 55,
    // so `out` must hold kMaxJoints × 16 floats.
    const u32 n = core::min_(joints.size(), kMaxJoints);
    for (u32 i = 0; i < n; ++i)
        copyMat(out + i * 16, joints[i]->GlobalAnimatedMatrix * joints[i]->GlobalInversedMatrix);
    return n;
}

void setSkinningConstants(video::IMaterialRendererServices* services, const f32* joints, u32 count)
{
    // "skinned" is uploaded on every call, so a draw with count 0 turns skinning off instead of
    // keeping the previous draw's value.
    f32 skinned = 0.f;
    if (count > 0) {
        // Uploads count × 16 floats from the array's first element; for example, 3 joints upload
        // 48 floats.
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
    // The override is checked first, so tests get their result even with a null device.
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
    // Both files are checked before compiling; the first missing one is logged and ends the build
    // with -1.
    for (const core::stringc* file : {&vertexFile, &pixelFile}) {
        if (!fs->existFile(file->c_str())) {
            device->getLogger()->log("Shader file missing", file->c_str(), ELL_WARNING);
            return -1;
        }
    }
    // Returns the new material type id, or the engine's negative value if compiling fails.
    return gpu->addHighLevelShaderMaterialFromFiles(vertexFile.c_str(), r.vertexEntry, r.vertexTarget,
                                                    pixelFile.c_str(), r.pixelEntry, r.pixelTarget,
                                                    r.callback, r.baseMaterial, r.userData);
}

namespace {
// Reads a whole file as text. A missing file or a failed read gives an empty string, which build()
// treats as failure. Because the result is built from c_str(), the text ends at the first NUL
// byte.
core::stringc readText(io::IFileSystem* fs, const core::stringc& name)
{
    io::IReadFile* file = fs->createAndOpenFile(name);
    if (!file)
        return "";
    std::string text(size_t(file->getSize()), '\0');
    const s32 got = file->read(&text[0], u32(text.size()));
    file->drop();
    text.resize(got > 0 ? size_t(got) : 0);
    return text.c_str();
}

// The define goes after a "#version" line, which must stay first.
core::stringc withLightCount(const core::stringc& text, u32 lights)
{
    core::stringc define = "#define POINT_LIGHTS ";
    define += lights;
    define += "\n";
    // Only a "#version" at position 0 counts; text with anything before it, even whitespace, gets
    // the define placed in front.
    if (text.find("#version") != 0)
        return define + text;
    const s32 end = text.findFirst('\n');
    // A file that is only a "#version" line with no newline gets a newline and then the define.
    if (end < 0)
        return text + "\n" + define;
    // With 2 lights, "#version 120\nvoid main..." becomes "#version 120\n#define POINT_LIGHTS
    // 2\nvoid main...".
    return text.subString(0, u32(end) + 1) + define + text.subString(u32(end) + 1, text.size());
}

// llvmpipe runs every branch of a program for every pixel, so four dark light
// slots cost as much as four lamps: the rooms have none.
class LightCountSwitch : public video::IMaterialRenderer {
public:
    // Slots 0 to 3 start as kNotBuilt, and the last slot holds `full`, so four or more lights
    // always reuse the full program without compiling anything. m_full is looked up once;
    // switchByLightCount has already checked that it exists.
    LightCountSwitch(IrrlichtDevice* device, const ShaderBuildRequest& request, s32 full)
        : m_device(device), m_request(request)
    {
        // Not grabbed: the device's driver owns this renderer, so the device outlives it.
        std::fill(m_types, m_types + kSlots, kNotBuilt);
        m_types[kSlots - 1] = full;
        m_full = m_device->getVideoDriver()->getMaterialRenderer(u32(full));
    }

    void OnSetMaterial(const video::SMaterial& material, const video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       video::IMaterialRendererServices* services) override
    {
        // The light count is read on every OnSetMaterial, so draws within one frame can use
        // different variants.
        video::IMaterialRenderer* chosen = forLights(m_device->getVideoDriver()->getDynamicLightCount());
        // The same material type drawn by another program: the driver would not
        // switch programs by itself.
        const bool switched = m_active && m_active != chosen;
        // The previous program is unset before the next one is set, and the forced reset makes the
        // new renderer set up all of its render states.
        if (switched)
            m_active->OnUnsetMaterial();
        m_active = chosen;
        chosen->OnSetMaterial(material, lastMaterial, resetAllRenderstates || switched, services);
    }
    bool OnRender(video::IMaterialRendererServices* services, video::E_VERTEX_TYPE vertexType) override
    {
        // With nothing active, which is the case before the first OnSetMaterial or after an unset,
        // this reports success.
        return m_active ? m_active->OnRender(services, vertexType) : true;
    }
    void OnUnsetMaterial() override
    {
        if (m_active)
            m_active->OnUnsetMaterial();
        m_active = nullptr;
    }
    // Transparency and capability always come from the full program, so the driver treats this
    // material the same whichever variant draws.
    bool isTransparent() const override { return m_full->isTransparent(); }
    s32 getRenderCapability() const override { return m_full->getRenderCapability(); }

    static constexpr u32 kSlots = 5;

private:
    // Kept distinct from -1, which marks a failed build, so a failure is remembered and not
    // retried on every draw.
    static constexpr s32 kNotBuilt = -2;

    video::IMaterialRenderer* forLights(u32 lights)
    {
        // Two lights use slot 2; seven lights clamp to slot 4, which is the full program.
        const u32 slot = std::min(lights, kSlots - 1);
        if (m_types[slot] == kNotBuilt)
            m_types[slot] = build(slot);
        video::IMaterialRenderer* r =
            m_types[slot] >= 0 ? m_device->getVideoDriver()->getMaterialRenderer(u32(m_types[slot])) : nullptr;
        // A slot holding -1, or an id with no renderer, falls back to the full program.
        return r ? r : m_full;
    }

    // Rereads both files each time a slot is built and adds the define only to the pixel text. The
    // entry points, callback, base material and userData all come from the request, so the
    // callback receives the same userData from every variant.
    s32 build(u32 lights)
    {
        io::IFileSystem* fs = m_device->getFileSystem();
        const core::stringc vertex = readText(fs, m_request.baseName + ".vert");
        const core::stringc pixel = readText(fs, m_request.baseName + ".frag");
        video::IGPUProgrammingServices* gpu = m_device->getVideoDriver()->getGPUProgrammingServices();
        // An empty file or missing GPU services stores -1 in the slot, so the full program is used
        // from then on.
        if (vertex.empty() || pixel.empty() || !gpu)
            return -1;
        return gpu->addHighLevelShaderMaterial(vertex.c_str(), m_request.vertexEntry, m_request.vertexTarget,
                                               withLightCount(pixel, lights).c_str(), m_request.pixelEntry,
                                               m_request.pixelTarget, m_request.callback, m_request.baseMaterial,
                                               m_request.userData);
    }

    IrrlichtDevice* m_device;
    ShaderBuildRequest m_request;
    // Material type id for each light-count slot: kNotBuilt until first used, -1 after a failed
    // build.
    s32 m_types[kSlots];
    video::IMaterialRenderer* m_full = nullptr;
    // The renderer that was set up most recently, so OnUnsetMaterial and OnRender reach the
    // program actually in use.
    video::IMaterialRenderer* m_active = nullptr;
};
}

s32 switchByLightCount(IrrlichtDevice* device, const ShaderBuildRequest& request, s32 full)
{
    // In each of these cases the original type is handed back and nothing is wrapped.
    if (full < 0 || !device || g_shaderBuildOverride)
        return full;
    video::IVideoDriver* driver = device->getVideoDriver();
    // The constructor dereferences the driver and the renderer for `full`, so both must exist
    // before it runs.
    if (!driver || !driver->getMaterialRenderer(u32(full)) || !driver->getGPUProgrammingServices())
        return full;
    auto* chooser = new LightCountSwitch(device, request, full);
    // The driver grabs the renderer it adds, so the drop that follows leaves the driver as the
    // only owner; if the returned id is negative, `full` is returned instead.
    const s32 type = driver->addMaterialRenderer(chooser);
    chooser->drop();
    return type >= 0 ? type : full;
}
