#version 120
// Full Phong: four point or spot lights, the level's directional light, the
// shadow map of the directional shadow light, texture switches, highlight
// sheen and the player's alpha. The game also builds it with POINT_LIGHTS set
// to the scene's count of lights, leaving out the dark slots.
#ifndef POINT_LIGHTS
#define POINT_LIGHTS 4
#endif
uniform sampler2D diffuseSampler;
uniform sampler2D NormalMapSampler;
uniform sampler2D SpecularMapSampler;
uniform sampler2D ShadowMapSampler;

uniform vec3 cameraPosition;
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

uniform float dtnlLight;
uniform vec3 dtnlLightColor;
uniform vec3 dtnlLightDirection;

uniform float diffuseTexEnabled;
uniform float normalTexEnabled;
uniform float specularTexEnabled;
uniform float shadowTexEnabled;
uniform float specularPower;
uniform float specularIntensity;
uniform float MaxD;
uniform float MAPRES;

uniform float alphaOverride;
uniform float isHighlighted;
uniform vec4 highlightColor;

varying vec3 worldPos;
varying vec3 worldNormal;
varying vec4 lightClip;

float shadowTerm()
{
    if (shadowTexEnabled < 0.5)
        return 1.0;
    vec3 proj = lightClip.xyz / lightClip.w;
    vec2 uv = proj.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return 1.0;
    float depth = proj.z / max(MaxD, 0.0001) - 0.004;
    if (depth >= 1.0)
        return 1.0;
    // Four taps, a texel apart, soften the edge.
    float texel = 1.0 / max(MAPRES, 1.0);
    float lit = 0.0;
    lit += depth <= texture2D(ShadowMapSampler, uv + vec2(-0.5, -0.5) * texel).r ? 1.0 : 0.0;
    lit += depth <= texture2D(ShadowMapSampler, uv + vec2(0.5, -0.5) * texel).r ? 1.0 : 0.0;
    lit += depth <= texture2D(ShadowMapSampler, uv + vec2(-0.5, 0.5) * texel).r ? 1.0 : 0.0;
    lit += depth <= texture2D(ShadowMapSampler, uv + vec2(0.5, 0.5) * texel).r ? 1.0 : 0.0;
    return lit * 0.25;
}

void pointLight(vec4 colour, vec4 position, float falloff, float range, vec3 N, vec3 V, float specScale,
                inout vec3 diffuse, inout vec3 specular)
{
    vec3 L = position.xyz - worldPos;
    float d = length(L);
    if (d <= 0.0001)
        return;
    L /= d;
    float att = pow(clamp(1.0 - d / max(range, 0.0001), 0.0, 1.0), falloff);
    float lambert = max(dot(N, L), 0.0);
    diffuse += colour.rgb * lambert * att;
    if (lambert > 0.0) {
        vec3 H = normalize(L + V);
        specular += colour.rgb * pow(max(dot(N, H), 0.0), specularPower) * specScale * att;
    }
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 base = diffuseTexEnabled > 0.5 ? texture2D(diffuseSampler, uv) : vec4(1.0);

    vec3 N = normalize(worldNormal);
    if (normalTexEnabled > 0.5) {
        // No tangents reach us: the map only tilts the surface normal a little.
        vec3 bump = texture2D(NormalMapSampler, uv).xyz * 2.0 - 1.0;
        N = normalize(N + 0.3 * vec3(bump.x, 0.0, bump.y));
    }
    vec3 V = normalize(cameraPosition - worldPos);
    float specScale = specularIntensity / 128.0;
    if (specularTexEnabled > 0.5)
        specScale *= texture2D(SpecularMapSampler, uv).r;

    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
#if POINT_LIGHTS > 0
    pointLight(lightColors0, lightPositions0, lightFalloffs0, lightRanges0, N, V, specScale, diffuse, specular);
#endif
#if POINT_LIGHTS > 1
    pointLight(lightColors1, lightPositions1, lightFalloffs1, lightRanges1, N, V, specScale, diffuse, specular);
#endif
#if POINT_LIGHTS > 2
    pointLight(lightColors2, lightPositions2, lightFalloffs2, lightRanges2, N, V, specScale, diffuse, specular);
#endif
#if POINT_LIGHTS > 3
    pointLight(lightColors3, lightPositions3, lightFalloffs3, lightRanges3, N, V, specScale, diffuse, specular);
#endif
    if (dtnlLight > 0.5 && dot(dtnlLightDirection, dtnlLightDirection) > 0.0)
        diffuse += dtnlLightColor * max(dot(N, -normalize(dtnlLightDirection)), 0.0);

    // The shadow light is the scene's sun: its shadow dims everything but the ambient.
    float shadow = shadowTerm();
    vec3 colour = base.rgb * (ambientLightColor.rgb + diffuse * shadow) + specular * shadow;

    if (isHighlighted > 0.5) {
        float rim = 1.0 - max(dot(N, V), 0.0);
        colour = mix(colour, highlightColor.rgb, clamp(0.45 + 0.4 * rim, 0.0, 1.0));
    }
    gl_FragColor = vec4(colour, base.a * alphaOverride);
}
