#version 120
// Black outside a circle about the screen centre. circleSize is the circle's
// radius in half-heights of the screen (2 covers the screen, 0 closes it).
uniform float aspect;
uniform float circleSize;

void main()
{
    vec2 p = (gl_TexCoord[0].xy - 0.5) * 2.0;
    p.x *= aspect;
    float d = length(p);
    float edge = 0.02;
    float alpha = smoothstep(circleSize - edge, circleSize + edge, d);
    if (circleSize <= 0.0)
        alpha = 1.0;
    gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
}
