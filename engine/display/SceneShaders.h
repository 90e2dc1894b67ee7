#pragma once
#include <string>

namespace engine::shaders {

// Floats per instance: model matrix, colour, extra (first bone row).
constexpr int kInstanceFloats = 24;

// Vertex attributes of scene meshes (SceneDraw's GPU meshes and the instance buffer).
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kUv = 3,
    kModel0 = 4,  // per instance: model matrix columns 4..7, colour 8, extra 9 (x: first bone row, -1 for none)
    kInstanceColor = 8,
    kInstanceExtra = 9,
    kBoneIndex = 10,
    kBoneWeight = 11,
};

// Lit meshes: instanced, skinned on the GPU from a buffer of bone rows, lit by the sun with shadows,
// sky ambient, fog and sRGB output.
std::string LitVertex();
std::string LitFragment();
// The shadow map: depth only, skinned like the lit pass.
std::string DepthVertex();
const char* DepthFragment();
// Terrain: splat-weighted layers, each a colour pair mixed by its pattern (one texture), from the
// terrain's colour and pattern-weight maps (which carry the normal too); lit and shadowed per pixel.
std::string TerrainVertex();
std::string TerrainFragment();
// One triangle over the screen coloured by the height of the view ray.
const char* SkyVertex();
const char* SkyFragment();
// Particles: soft round spots.
const char* ParticleFragment();

}  // namespace engine::shaders
