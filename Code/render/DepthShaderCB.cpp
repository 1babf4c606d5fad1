/*
 * Holds the GLSL programs the shadow map is drawn with and the constant callback that feeds them
 * on each draw. The vertex program applies the combined matrix, optionally carries a skinned
 * vertex by one joint, and hands the pixel programs the far value with the clip position.
 * OnSetConstants reads whatever view and projection the driver holds, so the shadow pass must have
 * set the light's first, and it reads the joints of the node drawowner names as current.
 */
#include "render/DepthShaderCB.h"

#include "render/ShaderCommon.h"
#include "shell/engine/DrawOwner.h"

using namespace irr;

// Joint k (from the red channel, 1-based) moves the vertex rigidly; a vertex
// with no joint or one past the uploaded matrices stays where it is.
const char* const SHADOW_PASS_1V =
    "uniform mat4 mWorldViewProj;\n"
    "uniform float MaxD;\n"
    "uniform float skinned;\n"
    "uniform float jointCount;\n"
    "uniform mat4 JointTransform[55];\n"
    "void main()\n"
    "{\n"
    "    vec4 p = gl_Vertex;\n"
    "    if (skinned > 0.5) {\n"
    "        int k = int(gl_Color.r * 255.9);\n"
    "        if (k >= 1 && float(k) <= jointCount)\n"
    "            p = vec4((JointTransform[k - 1] * p).xyz, 1.0);\n"
    "    }\n"
    "    vec4 clip = mWorldViewProj * p;\n"
    "    gl_Position = clip;\n"
    "    gl_TexCoord[0] = vec4(MaxD, clip.y, clip.z, clip.w);\n"
    "    gl_TexCoord[1] = vec4(gl_MultiTexCoord0.xy, 0.0, 0.0);\n"
    "}\n";

// Depth is clip z over the far value carried in texcoord x: z 30 with MaxD 60 gives 0.5 in red and
// 0.25 in green.
const char* const SHADOW_PASS_1P =
    "void main()\n"
    "{\n"
    "    float depth = gl_TexCoord[0].z / gl_TexCoord[0].x;\n"
    "    gl_FragColor = vec4(depth, depth * depth, 0.0, 0.0);\n"
    "}\n";

const char* const SHADOW_PASS_1PT =
    "uniform sampler2D ColorMapSampler;\n"
    "void main()\n"
    "{\n"
    "    float depth = gl_TexCoord[0].z / gl_TexCoord[0].x;\n"
    "    float alpha = texture2D(ColorMapSampler, gl_TexCoord[1].xy).a;\n"
    "    gl_FragColor = vec4(depth, depth * depth, 0.0, alpha);\n"
    "}\n";

DepthShaderCB::DepthShaderCB(EffectHandler* handler)
    : m_effectHandler(handler), m_jointMatrices(new f32[kMaxJoints * 16])
{
}

DepthShaderCB::~DepthShaderCB() { delete[] m_jointMatrices; }

void DepthShaderCB::OnSetMaterial(const video::SMaterial& material) { m_material = &material; }

// The product is projection times view times world, so each vertex goes through world first.
void DepthShaderCB::OnSetConstants(video::IMaterialRendererServices* services, s32)
{
    video::IVideoDriver* driver = services->getVideoDriver();
    m_worldViewProj = driver->getTransform(video::ETS_PROJECTION);
    m_worldViewProj *= driver->getTransform(video::ETS_VIEW);
    m_worldViewProj *= driver->getTransform(video::ETS_WORLD);
    services->setVertexShaderConstant("mWorldViewProj", m_worldViewProj.pointer(), 16);
    services->setVertexShaderConstant("MaxD", &m_farValue, 1);

    const u32 count = gatherJointMatrices(skinNodeOf(drawowner::currentOwner()), m_jointMatrices);
    setSkinningConstants(services, m_jointMatrices, count);
}
