#version 120
// Basic Phong: diffuse lighting from four lights over the diffuse map.
uniform sampler2D diffuseSampler;
uniform float diffuseTexEnabled;
uniform vec4 ambientLightColor;
uniform vec4 lightColors0;
uniform vec4 lightColors1;
uniform vec4 lightColors2;
uniform vec4 lightColors3;
uniform vec4 lightPositions0;
uniform vec4 lightPositions1;
uniform vec4 lightPositions2;
uniform vec4 lightPositions3;
uniform float lightFalloffs0;
uniform float lightFalloffs1;
uniform float lightFalloffs2;
uniform float lightFalloffs3;
uniform float lightRanges0;
uniform float lightRanges1;
uniform float lightRanges2;
uniform float lightRanges3;
uniform float alphaOverride;
uniform float isHighlighted;
uniform vec4 highlightColor;

varying vec3 worldPos;
varying vec3 worldNormal;

vec3 lightTerm(vec4 colour, vec4 position, float falloff, float range, vec3 N)
{
    vec3 L = position.xyz - worldPos;
    float d = max(length(L), 0.0001);
    float att = pow(clamp(1.0 - d / max(range, 0.0001), 0.0, 1.0), falloff);
    return colour.rgb * max(dot(N, L / d), 0.0) * att;
}

void main()
{
    // Untextured objects are white under their lights, not black.
    vec4 base = diffuseTexEnabled > 0.5 ? texture2D(diffuseSampler, gl_TexCoord[0].xy) : vec4(1.0);
    vec3 N = normalize(worldNormal);
    vec3 diffuse = lightTerm(lightColors0, lightPositions0, lightFalloffs0, lightRanges0, N)
                 + lightTerm(lightColors1, lightPositions1, lightFalloffs1, lightRanges1, N)
                 + lightTerm(lightColors2, lightPositions2, lightFalloffs2, lightRanges2, N)
                 + lightTerm(lightColors3, lightPositions3, lightFalloffs3, lightRanges3, N);
    vec3 colour = base.rgb * (ambientLightColor.rgb + diffuse);
    if (isHighlighted > 0.5)
        colour = mix(colour, highlightColor.rgb, 0.5);
    gl_FragColor = vec4(colour, base.a * alphaOverride);
}
