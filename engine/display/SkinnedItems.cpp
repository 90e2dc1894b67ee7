// Skinned models in view: the level of detail each is drawn at by its size on screen (and lit per
// vertex when small), its bones, and the shadow caster it adds.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/display/SceneDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"

namespace engine {
namespace {
// Sizes on screen: the pixels across the model's bounding sphere (its local box's diagonal).
constexpr float kSmallestPixels = 5;  // below: not drawn at all (a speck), nor its shadow
constexpr float kFullPixels = 140;    // from here: the full model; below it the far model, if it has one
constexpr float kFarPixels = 50;      // below: the (far) model's coarser triangles

// The model matrix that fits a mesh's box into another box (the local bounds of a skinned renderer
// whose mesh has no bones, a stand-in body). A mesh standing along y fitted into a box that is longest
// along z (a body along the animal's heading) is laid down first, so a capsule body lies as the
// animal does.
Mat4 fitInto(const Bounds& meshBox, const Bounds& target) {
    auto axis = [](float want, float have) { return have > 1e-6f ? want / have : 1.0f; };
    Vector3 have = meshBox.size();
    Quaternion turn = Quaternion::identity();
    const Vector3 want = target.size();
    if (have.y > have.z * 1.2f && want.z > want.y * 1.2f) {
        turn = Quaternion::AngleAxis(90, Vector3::right());
        have = {have.x, have.z, have.y};
    }
    const Vector3 s{axis(want.x, have.x), axis(want.y, have.y), axis(want.z, have.z)};
    return Mat4::TRS(target.center, Quaternion::identity(), s) * Mat4::TRS({}, turn, {1, 1, 1}) *
           Mat4::TRS(meshBox.center * -1.0f, Quaternion::identity(), {1, 1, 1});
}

float largest(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

void SceneDraw::addSkinned(SkinnedMeshRenderer& skinned, const Bounds& box, float distance) {
    Mesh* mesh = skinned.sharedMesh();
    if (!mesh || mesh->triangles().empty()) return;
    const Transform* root = skinned.rootBone();
    if (!root) root = &skinned.transform();
    // Its size on screen, from the (unposed) local box, so the level does not flicker with the pose.
    const float radius = skinned.localBounds().extents.magnitude() * largest(root->lossyScale());
    const float pixels = 2 * radius * pixelsPerMetre_ / std::max(distance, 0.01f);
    const float fogEnd = RenderSettings::fogEndDistance();
    const bool fogged = RenderSettings::fog() && fogEnd > RenderSettings::fogStartDistance() &&
                        distance - box.extents.magnitude() > fogEnd;
    if (pixels < kSmallestPixels || fogged) {
        ++submitted_.skinnedTooSmall;
        return;
    }
    Mesh* far = skinned.farMesh();
    Mesh* shown = far && pixels < kFullPixels ? far : mesh;
    GpuMesh* gpu = meshFor(*shown);
    if (!gpu) return;
    // Bones carry the vertices into the world; a mesh without bones is fitted into the local
    // bounds on the root bone.
    const int firstRow = mesh->boneCount() > 0 && !mesh->boneWeights().empty() ? addBones(skinned) : -1;
    const Mat4 model = firstRow >= 0 ? Mat4{}
                                     : Mat4::TRS(root->position(), root->rotation(), root->lossyScale()) *
                                           fitInto(mesh->bounds(), skinned.localBounds());
    const bool coarse = pixels < kFarPixels;
    // Small on screen (the far model or coarser) it is lit per vertex.
    const bool small = shown == far || coarse;
    std::vector<Item>& opaque = small ? vertexLitItems_ : opaque_;
    const std::size_t before = opaque.size();
    addItems(skinned, model, gpu, firstRow, distance, coarse ? 1 : 0, &opaque);
    ++submitted_.skinnedInView;
    if (shown == far) ++submitted_.skinnedFarModel;
    if (coarse) ++submitted_.skinnedFar;

    // Its shadow: the far model's for the full model, else the coarsest triangles (a shadow on the
    // ground is a blur of a few texels, where their gaps do not show).
    const float shadowDistance = QualitySettings::shadowDistance();
    if (firstRow < 0 || QualitySettings::shadows() == ShadowQuality::Disable || distance > shadowDistance) return;
    const GpuMesh* caster = gpu;
    if (shown == mesh && far) caster = meshFor(*far);
    const int casterLod = caster == gpu ? 2 : 0;
    for (std::size_t i = before; i < opaque.size(); ++i) {
        Item& lit = opaque[i];
        lit.castsShadow = false;
        if (lit.subMesh >= static_cast<int>(caster->subMeshes.size())) continue;
        Item shadow = lit;
        shadow.mesh = caster;
        shadow.centre = box.center;
        shadow.radius = box.extents.magnitude();
        shadow.lod = static_cast<std::size_t>(lit.subMesh) < caster->runs(casterLod).size() ? casterLod : 0;
        casters_.push_back(shadow);
    }
}

void SceneDraw::drawVertexLit(const Mat4& viewProjection) {
    countSubmitted();  // the shadow pass has kept its casters by now
    if (vertexLitItems_.empty()) return;
    useMeshProgram(vertexLit_, viewProjection);
    std::vector<const Item*> items;
    items.reserve(vertexLitItems_.size());
    for (const Item& item : vertexLitItems_) items.push_back(&item);
    drawInstanced(items, FrameStats::Meshes);
    glBindTexture(GL_TEXTURE_2D, textures_.white());
}

void SceneDraw::countSubmitted() {
    const bool shadows = QualitySettings::shadows() != ShadowQuality::Disable && QualitySettings::shadowDistance() > 0;
    auto count = [](const Item& item, Submitted::Pass& all, Submitted::Pass& skinned) {
        const auto sub = static_cast<std::size_t>(item.subMesh);
        const SubMesh& run = item.mesh->runs(item.lod)[sub];
        const int vertices = item.mesh->reached(item.lod)[sub];
        for (Submitted::Pass* pass : {&all, item.firstBoneRow >= 0 ? &skinned : nullptr}) {
            if (!pass) continue;
            pass->vertices += vertices;
            pass->triangles += run.indexCount / 3;
        }
    };
    for (const Item& item : vertexLitItems_) count(item, submitted_.lit, submitted_.skinnedLit);
    for (const Item& item : opaque_) {
        if (!item.mesh) continue;
        count(item, submitted_.lit, submitted_.skinnedLit);
        if (shadows && item.castsShadow && item.distance <= QualitySettings::shadowDistance())
            count(item, submitted_.shadow, submitted_.skinnedShadow);
    }
    for (const Item& item : casters_) {
        count(item, submitted_.shadow, submitted_.skinnedShadow);
        if (item.subMesh == 0) ++submitted_.skinnedCasters;
    }
}

}  // namespace engine
