/*
 * Turns a fixed table of playable animals into object templates for the character screen, plus one
 * particle effect. Each table row supplies the asset paths and texts of one animal, and the row's
 * position is the index used in the template name, the icon path and the component's own index. A
 * template's callback keeps just that index and looks its row up again when it builds, so the
 * table has to outlive the registration. Assets that fail to load are logged or passed on as null,
 * and the animal is built all the same.
 */
#include "content/Skins/SkinTemplates.h"

#include <string>
#include <vector>

#include "Script/Skin/CharacterSelectChar.h"
#include "Script/Skin/CharacterSkinData.h"
#include "Script/UI/DragRotate.h"
#include "content/Animals/AnimalParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/physics/Collider.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace content {
namespace {

// One animal of the character screen. Its index is its position on the screen and its character
// index ("GameScene/Animal" + index is the same animal in the game).
struct ScreenAnimal {
    std::string name;
    std::string description;
    // Coins to unlock; 0 = owned from the start.
    int price = 0;
    // Resource paths, loaded when the animal is built and not when the template is registered.
    std::string material;
    std::string skinData;
    std::string graph = "Animals/Graphs/Animal";  // the animator graph its clips play in
};

// Row order is part of the data: row 2, the crocodile, becomes "Character Select/Animal2" and
// takes the icon "Skins/Icons/Animal2". Add new animals at the end, as a row put in between would
// shift the index of those after it.
const std::vector<ScreenAnimal>& Animals() {
    static const std::vector<ScreenAnimal> animals = {
        {.name = "Wolf", .description = "A swift hunter of the forest.", .price = 0,
         .material = "Animals/Materials/Wolf", .skinData = "SkinData/Wolf"},
        {.name = "Dolphin", .description = "Quick and playful in the water.", .price = 500,
         .material = "Animals/Materials/Dolphin", .skinData = "SkinData/Dolphin", .graph = "Animals/Graphs/Swimmer"},
        {.name = "Crocodile", .description = "At home on land and in the lake.", .price = 800,
         .material = "Animals/Materials/Crocodile", .skinData = "SkinData/Crocodile"},
        {.name = "Eagle", .description = "Rules the sky above the map.", .price = 1200,
         .material = "Animals/Materials/Eagle", .skinData = "SkinData/Eagle"},
    };
    return animals;
}

void BuildScreenAnimal(engine::SceneObject& root, int index, const ScreenAnimal& animal) {
    auto* material = engine::Resources::Load<engine::Material>(animal.material);
    if (!material) engine::Log::Error("Character Select/Animal" + std::to_string(index) + ": missing material \"" +
                                      animal.material + "\"");
    // The animal's own model, breathing in its idle clip; a press on its box turns it round.
    auto& animator = root.AddComponent<engine::Animator>();
    animator.setRuntimeAnimatorController(engine::Resources::Load<engine::AnimatorGraph>(animal.graph));
    auto& body = engine::SceneObject::Create("Body", &root).AddComponent<engine::SkinnedMeshRenderer>();
    body.setSharedMesh(&engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
    if (material) body.setSharedMaterial(material);
    animals::AddModel(body, root, animal.name);
    // Read after AddModel, so the press box is fitted to the mesh the body ends up with; the
    // capsule above gives the renderer a mesh before that call.
    const engine::Mesh* mesh = body.sharedMesh();
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.setCenter(mesh->bounds().center);
    box.setSize(mesh->bounds().size());
    root.AddComponent<game::DragRotate>();
    auto& anchor = engine::SceneObject::Create("EffectAnchor", &root);
    anchor.transform().setLocalPosition({0, 0.5f, 0});

    auto& character = root.AddComponent<game::CharacterSelectChar>();
    character.m_Index = index;
    character.skinEffectAnchor = anchor;
    auto* skins = engine::Resources::Load<game::CharacterSkinData>(animal.skinData);
    // Without skin data the animal is still shown, with hasSkinSystem false and a null skinData.
    if (!skins) engine::Log::Error("Character Select/Animal" + std::to_string(index) + ": missing skin data \"" +
                                   animal.skinData + "\"");
    auto* icon = engine::Resources::Load<engine::Sprite>("Skins/Icons/Animal" + std::to_string(index));
    character.m_Info = game::CharacterInfo{.icon = icon,
                                           .name = animal.name,
                                           .descriptionString = animal.description,
                                           .price = animal.price,
                                           .hasSkinSystem = skins != nullptr,
                                           .skinData = skins};
}

}  // namespace

void RegisterSkinTemplates() {
    for (std::size_t i = 0; i < Animals().size(); ++i) {
        const int index = static_cast<int>(i);
        // The index is captured by value, because the loop variable may be gone by the time the
        // callback runs.
        engine::Templates::Register("Character Select/Animal" + std::to_string(index),
                                    [index](engine::SceneObject& root) {
                                        BuildScreenAnimal(root, index, Animals()[static_cast<std::size_t>(index)]);
                                    });
    }
    // Sparks that rise from the animal's body.
    engine::Templates::Register("Effect/Skin/Sparkle", [](engine::SceneObject& root) {
        auto& ps = root.AddComponent<engine::ParticleSystem>();
        // 20 sparks a second that live 1.2 seconds make about 24 in the air at once.
        ps.emission.rateOverTime = 20;
        ps.main.startLifetime = 1.2f;
        ps.shape.enabled = true;
        ps.shape.shapeType = engine::ParticleSystemShapeType::SkinnedMeshRenderer;
    });
}

}  // namespace content
