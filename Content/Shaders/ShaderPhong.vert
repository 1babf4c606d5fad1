#version 120
// Full Phong: world-space lighting, light-space position for the shadow map,
// rigid skinning by the joint number stored in the vertex colour's red channel.
uniform mat4 world;
uniform mat4 mWorldViewProj;
uniform mat4 mWorldViewProj2;
uniform float texScale;
uniform float skinned;
uniform float jointCount;
uniform mat4 JointTransform[55];

varying vec3 worldPos;
varying vec3 worldNormal;
varying vec4 lightClip;

void main()
{
    vec4 p = gl_Vertex;
    vec3 n = gl_Normal;
    if (skinned > 0.5) {
        int k = int(gl_Color.r * 255.9);
        // Joint numbers past the uploaded matrices leave the vertex as stored.
        if (k >= 1 && float(k) <= jointCount) {
            mat4 joint = JointTransform[k - 1];
            p = vec4((joint * p).xyz, 1.0);
            n = mat3(joint) * n;
        }
    }
    gl_Position = mWorldViewProj * p;
    worldPos = (world * p).xyz;
    worldNormal = mat3(world) * n;
    lightClip = mWorldViewProj2 * p;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.xy * texScale, 0.0, 1.0);
}
