#include "engine/display/SceneShaders.h"

namespace engine::shaders {
namespace {

// The instance attributes and skinning shared by the lit and the depth pass. A bone is three rows of
// its 3 x 4 matrix in the bone buffer (already in world space); a vertex follows up to four bones by
// weight, or, for a mesh whose every vertex follows one bone fully (uOneBone), just that bone.
const char* kInstanceAndSkin = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 9) in vec4 aExtra;
layout(location = 10) in vec4 aBoneIndex;
layout(location = 11) in vec4 aBoneWeight;
uniform samplerBuffer uBones;
uniform int uInstanced;
uniform int uOneBone;
uniform mat4 uModel;
mat4 boneMatrix(float index) {
    int row = int(aExtra.x + 0.5) + int(index + 0.5) * 3;
    return transpose(mat4(texelFetch(uBones, row), texelFetch(uBones, row + 1), texelFetch(uBones, row + 2),
                          vec4(0.0, 0.0, 0.0, 1.0)));
}
// The vertex's model matrix: the instance's, times the weighted bones for a skinned instance.
mat4 vertexModel() {
    if (uOneBone == 1) return boneMatrix(aBoneIndex.x);
    mat4 model = uInstanced == 1 ? mat4(aModel0, aModel1, aModel2, aModel3) : uModel;
    if (uInstanced == 1 && aExtra.x >= 0.0) {
        mat4 skin = boneMatrix(aBoneIndex.x) * aBoneWeight.x;
        if (aBoneWeight.y > 0.0) skin += boneMatrix(aBoneIndex.y) * aBoneWeight.y;
        if (aBoneWeight.z > 0.0) skin += boneMatrix(aBoneIndex.z) * aBoneWeight.z;
        if (aBoneWeight.w > 0.0) skin += boneMatrix(aBoneIndex.w) * aBoneWeight.w;
        model = model * skin;
    }
    return model;
}
)";

// Light: the sun's diffuse (per pixel, or per vertex at the lowest quality) dimmed in shadow, an
// ambient term between the ground and the sky colour by the normal's height, linear fog, and the
// result encoded as sRGB. Colours come in as sRGB and are lit in linear light (sRGB taken as a
// gamma of 2, which the software rasteriser does far faster than the exact curve).
const char* kLight = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform sampler2DShadow uShadow;
uniform int uShadows;
uniform int uPerVertex;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end; end <= start: no fog
vec3 toLinear(vec3 c) { return c * c; }
float sunLight(vec4 lightPos) {
    if (uShadows != 1) return 1.0;
    vec3 p = lightPos.xyz / lightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadow, vec3(p.xy, p.z - 0.0006));
}
vec4 shade(vec4 base, vec3 n, vec3 world, vec4 lightPos, float vertexDiffuse) {
    vec3 toEye = uEye - world;
    if (dot(n, toEye) < 0.0) n = -n;  // both sides of thin things are lit
    float diffuse = uPerVertex == 1 ? vertexDiffuse : max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 c = toLinear(base.rgb) * (ambient + uLightColor * diffuse * sunLight(lightPos));
    if (uFogRange.y > uFogRange.x) {
        float fog = clamp((length(toEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, toLinear(uFogColor), fog);
    }
    return vec4(sqrt(max(c, vec3(0.0))), base.a);
}
)";
}  // namespace

std::string LitVertex() {
    return std::string("#version 330 core\n") + kInstanceAndSkin + R"(
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 8) in vec4 aInstanceColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLight;
out float vDiffuse;
void main() {
    mat4 model = vertexModel();
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vDiffuse = dot(aNormal, aNormal) > 0.25 ? abs(dot(normalize(vNormal), -uLightDir)) : 1.0;
    vColor = aColor * (uInstanced == 1 ? aInstanceColor : vec4(1.0));
    vUv = aUv;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";
}

std::string LitFragment() {
    return std::string("#version 330 core\n") + kLight + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vLight;
in float vDiffuse;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
    // Meshes without normals are shaded flat from the screen-space slope of the surface.
    vec3 n = dot(vNormal, vNormal) > 0.01 ? normalize(vNormal) : normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    frag = shade(uColor * vColor * texture(uTex, vUv), n, vWorld, vLight, vDiffuse);
}
)";
}

std::string DepthVertex() {
    return std::string("#version 330 core\n") + kInstanceAndSkin + R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vertexModel() * vec4(aPos, 1.0); }
)";
}
const char* DepthFragment() { return "#version 330 core\nvoid main() {}\n"; }

std::string TerrainVertex() {
    return R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
uniform vec3 uEye;
uniform vec2 uFogRange;
uniform vec4 uMapUv;  // xy scale, zw offset: terrain-local x and z to the maps' sample centres
uniform float uTile;  // world units per repeat of the layers' patterns
out vec4 vUv;         // xy: the terrain's maps, zw: the patterns
out vec4 vLight;
out vec2 vFade;       // x: how much the pattern shows, y: fog
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    float distance = length(uEye - w.xyz);
    vUv = vec4(aPos.xz * uMapUv.xy + uMapUv.zw, w.xz / uTile);
    // The pattern fades out far off, where it would only shimmer.
    vFade.x = 1.0 - smoothstep(90.0, 140.0, distance);
    vFade.y = uFogRange.y > uFogRange.x ? clamp((distance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0) : 0.0;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";
}

std::string TerrainFragment() {
    // The colour, the pattern weights and the normal come from the terrain's two maps, so they look
    // the same whatever level of detail the surface is drawn at; the light is per pixel. (The
    // software rasteriser runs both sides of a branch, so nothing here is skipped by one.)
    return std::string("#version 330 core\n") + kLight + R"(
in vec4 vUv;
in vec4 vLight;
in vec2 vFade;
uniform sampler2D uLayers;     // the layers' patterns: grass, rock, dirt and sand, snow
uniform sampler2D uColourMap;  // rgb: the layers' colours mixed by their weights, a: the normal's x
uniform sampler2D uPatternMap; // rgb: the weights of the grass, rock and dirt patterns, a: the normal's z
out vec4 frag;
void main() {
    vec4 colourMap = texture(uColourMap, vUv.xy), patternMap = texture(uPatternMap, vUv.xy);
    vec2 nxz = vec2(colourMap.a, patternMap.a) * 2.0 - 1.0;
    vec3 n = vec3(nxz.x, sqrt(max(1.0 - dot(nxz, nxz), 0.0)), nxz.y);
    // Each layer's pattern lightens or darkens its colour by up to a fifth; snow takes what the
    // other weights leave.
    vec4 weights = vec4(patternMap.rgb, 1.0 - patternMap.r - patternMap.g - patternMap.b) * vFade.x;
    float p = dot(texture(uLayers, vUv.zw) - vec4(0.5), weights);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 sun = uLightColor * max(dot(n, -uLightDir), 0.0);
    vec3 lit = toLinear(colourMap.rgb * (1.0 + 0.4 * p)) * (ambient + sun * sunLight(vLight));
    frag = vec4(sqrt(mix(lit, toLinear(uFogColor), vFade.y)), 1.0);
}
)";
}

const char* SkyVertex() {
    return R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, only where nothing else is
}
)";
}

const char* SkyFragment() {
    return R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
out vec4 frag;
void main() {
    vec3 ray = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
    vec3 c = ray.y >= 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.6, ray.y)) : mix(uHorizon, uGround, smoothstep(0.0, 0.2, -ray.y));
    frag = vec4(c, 1.0);
}
)";
}

const char* ParticleFragment() {
    return R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 frag;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    frag = vec4(vColor.rgb, vColor.a * clamp(1.0 - d * d, 0.0, 1.0));
}
)";
}

}  // namespace engine::shaders
