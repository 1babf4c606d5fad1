#version 120
// Writes nothing visible; only the position is needed.
uniform mat4 mWorldViewProj;

void main()
{
    gl_Position = mWorldViewProj * gl_Vertex;
}
