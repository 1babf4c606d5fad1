#version 120
// Fully transparent: the material blends this away.
void main()
{
    gl_FragColor = vec4(0.0);
}
