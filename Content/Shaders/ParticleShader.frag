#version 120
// The particle's texture tinted by its colour; additive systems weight the
// colour by its alpha so that fading particles fade out of the sum.
uniform sampler2D texture0;
uniform float additive;

void main()
{
    vec4 colour = texture2D(texture0, gl_TexCoord[0].xy) * gl_Color;
    if (additive > 0.5)
        colour.rgb *= colour.a;
    gl_FragColor = colour;
}
