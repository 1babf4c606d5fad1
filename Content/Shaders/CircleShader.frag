#version 120
// Black outside a circle about the screen centre. circleSize is the circle's
// radius in half-heights of the screen (2 covers the screen, 0 closes it).
uniform float aspect;
uniform float circleSize;

void main()
{
    vec2 p = (gl_TexCoord[0].xy - 0.5) * 2.0;
    p.x *= aspect;
    // On screens wider than 16:10 the corners lie beyond 2 half-heights:
    // draw the circle a little larger there, so that 2 still opens every pixel.
    float d = length(p) * 1.9 / max(1.9, length(vec2(aspect, 1.0)));
    float edge = 0.02;
    float alpha = smoothstep(circleSize - edge, circleSize + edge, d);
    if (circleSize <= 0.0)
        alpha = 1.0;
    gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
}
