#version 120
// The circle wipe is drawn as a quad over the screen; the first texture
// coordinate runs 0..1 across it.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
