#version 120
// Basic Phong: no skinning on the card and no shadow map.
uniform mat4 world;
uniform mat4 mWorldViewProj;

varying vec3 worldPos;
varying vec3 worldNormal;

void main()
{
    gl_Position = mWorldViewProj * gl_Vertex;
    worldPos = (world * gl_Vertex).xyz;
    worldNormal = mat3(world) * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
