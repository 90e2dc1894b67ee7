#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Sprite;

// Something drawn: a world-space box, the materials it draws with, and whether any enabled camera
// sees it. Visibility is worked out once a frame after LateUpdate (see docs/engine-render.md); on a
// change the behaviours of the renderer's object get OnBecameVisible / OnBecameInvisible.
class Renderer : public Behaviour {
public:
    using EngineComponent = Renderer;  // an engine component, not a game script
    ~Renderer() override;

    // The world-space box around what it draws.
    virtual Bounds bounds() const = 0;
    // True when an enabled camera saw it at the last visibility pass.
    bool isVisible() const { return visible_; }

    // The first shared material, or nullptr.
    Material* sharedMaterial() const;
    // Sets the first slot (adding one when there is none).
    void setSharedMaterial(Material* material);
    // The shared materials, one per slot (nullptr for an empty slot or a destroyed material).
    std::vector<Material*> sharedMaterials() const;
    void setSharedMaterials(const std::vector<Material*>& materials);
    // This renderer's own copy of its first material (made on first use, named "<name> (Instance)"),
    // so changing it leaves the shared one alone; nullptr when the slot is empty.
    Material* material();
    // This renderer's own copies of all its materials.
    std::vector<Material*> materials();
    // Replaces the material list (same as setSharedMaterials).
    void setMaterials(const std::vector<Material*>& materials) { setSharedMaterials(materials); }

    void Awake() override;
    void OnDestroy() override;

protected:
    // The world box around a local box carried by `t` (its position, rotation and scale).
    static Bounds TransformBounds(const Bounds& local, const Transform& t);

private:
    friend class RenderSystem;
    Material* instanceAt(std::size_t slot);
    void unregister();

    std::vector<Ref<Material>> materials_;
    std::vector<std::unique_ptr<Material>> instances_;
    bool visible_ = false;
    bool registered_ = false;
    int renderSlot_ = -1;  // index in the render system's list while registered
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    using EngineComponent = MeshRenderer;  // an engine component, not a game script
    // The mesh's box carried by the object's transform; a point at the object without a mesh.
    Bounds bounds() const override;
};

// Draws a mesh deformed by a skeleton of bone transforms: each vertex follows up to four bones by its
// weights, through the bone's world matrix times the mesh's bind pose of that bone. Bones are scene
// objects found by name under the model (BindBones), so a model swapped for another with the same bone
// names keeps working once bound again.
class SkinnedMeshRenderer : public Renderer {
public:
    using EngineComponent = SkinnedMeshRenderer;  // an engine component, not a game script
    Mesh* sharedMesh() const { return mesh_.get(); }
    void setSharedMesh(Mesh* mesh) {
        mesh_ = Ref<Mesh>(mesh);
        posedValid_ = false;
        farChecked_ = {};
    }
    // A coarser model on the same skeleton (the same bones in the same order), drawn in its place
    // where the model is small on screen; nullptr for none. A mesh whose bones differ is not used.
    Mesh* farMesh() const;
    void setFarMesh(Mesh* mesh) {
        farMesh_ = Ref<Mesh>(mesh);
        farChecked_ = {};
    }
    // The bone transforms in order (nullptr for a bone whose object was destroyed).
    std::vector<Transform*> bones() const;
    void setBones(const std::vector<Transform*>& bones);
    // The transform the local bounds are relative to; nullptr means the renderer's own.
    Transform* rootBone() const;
    void setRootBone(Transform* bone);
    // The box relative to the root bone: as set, else the mesh's bounds, else empty.
    Bounds localBounds() const;
    void setLocalBounds(Bounds b) {
        localBounds_ = b;
        hasLocalBounds_ = true;
    }
    // Once an animator has posed the bones, the box around the posed bones' vertex boxes carried by the
    // root bone; before that the local bounds carried by the root bone (else its own transform).
    Bounds bounds() const override;

    // Finds each of the mesh's bone names among `searchRoot` and its descendants (depth first, the
    // first match) and makes the first bone the root bone. A name not found is logged and its slot
    // stays empty. Gives the number of bones found.
    int BindBones(Transform& searchRoot);
    // Makes a scene object per bone of the mesh's rest skeleton under `parent` (nested as the skeleton,
    // named as the bones) and binds them. Does nothing for a mesh without a skeleton.
    void CreateBones(Transform& parent);
    // Per bone: its world matrix times its bind pose, as the GPU skins; for an empty slot the
    // renderer's own world matrix (its vertices stay where the mesh has them).
    void BoneMatrices(std::vector<Matrix4x4>& out) const;
    // Animators call this after moving the bones: the posed box is worked out again when next asked.
    void MarkPosed() { posedDirty_ = true; }

private:
    void updatePosedBounds() const;
    // The bones' world matrices, in bone order (identity for an empty slot).
    void boneWorlds(std::vector<Matrix4x4>& out) const;

    Ref<Mesh> mesh_;
    Ref<Mesh> farMesh_;
    // The pair of meshes whose skeletons farMesh() last compared, and its answer (asked every frame).
    struct FarCheck {
        const Mesh* mesh = nullptr;
        const Mesh* far = nullptr;
        bool same = false;
    };
    mutable FarCheck farChecked_;
    std::vector<Ref<SceneObject>> bones_;
    Ref<SceneObject> rootBone_;
    Bounds localBounds_;
    bool hasLocalBounds_ = false;
    mutable Bounds posedBounds_;  // relative to the root bone
    mutable bool posedValid_ = false;
    mutable bool posedDirty_ = false;
};

// Draws a sprite in the object's xy plane, tinted by `color`.
class SpriteRenderer : public Renderer {
public:
    using EngineComponent = SpriteRenderer;  // an engine component, not a game script
    // World units per sprite pixel are 1 / kPixelsPerUnit.
    static constexpr float kPixelsPerUnit = 100.0f;

    Sprite* sprite() const;
    void setSprite(Sprite* sprite);
    Color color = Color::white();

    // The sprite's rectangle around its pivot, carried by the object's transform.
    Bounds bounds() const override;

private:
    Ref<Sprite> sprite_;
};

}  // namespace engine
