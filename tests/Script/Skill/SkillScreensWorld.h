/*
 * Builds on SkillWorld so that tests of the skill views start with a canvas and a registered slot
 * template, and can then add skills, items and a player in code. Skills have to exist before
 * MakeBarPlayer is called with their names, because MakePlayer looks each one up. The accessors
 * bar, inventory and equipment then read their components off the static current player.
 */
#pragma once
// The skill views' world: the skill world's player with a skill bar, an inventory and an equipment, a
// screen canvas, and a slot template "Test/SkillbarSlot" carrying a UISkillbarSlot with every widget.
#include <memory>
#include <string>
#include <vector>

#include "Script/Skill/PlayerEquipment.h"
#include "Script/Skill/PlayerInventory.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/UISkillbarSlot.h"
#include "SkillWorld.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace skill_test {

// A skill kind that does nothing when its cast finishes.
class PlainSkill : public game::ScriptableSkill {
public:
    void Apply(engine::SceneObject&, int, engine::Vector3) override {}
};

class SkillScreensWorld : public SkillWorld {
protected:
    void SetUp() override {
        SkillWorld::SetUp();
        engine::Templates::Register("Test/SkillbarSlot", [](engine::SceneObject& root) {
            root.AddComponent<engine::UiRect>().setSizeDelta({80, 80});
            auto& view = root.AddComponent<game::UISkillbarSlot>();
            view.tooltip = root.AddComponent<game::UIShowToolTip>();
            // One child carries the drag handler, the picture and the button, so all three share
            // one rectangle.
            auto& drag = child(root, "Drag");
            view.dragAndDropable = drag.AddComponent<game::UIDragAndDropable>();
            view.image = drag.AddComponent<engine::Image>();
            view.button = drag.AddComponent<engine::Button>();
            auto& cooldown = child(root, "Cooldown");
            view.cooldownOverlay = cooldown;
            view.cooldownCircle = cooldown.AddComponent<engine::Image>();
            // The text is a child of the overlay object and the circle a component on it, so both
            // belong to what cooldownOverlay refers to.
            view.cooldownText = child(cooldown, "Text").AddComponent<engine::Text>();
            auto& amount = child(root, "Amount");
            view.amountOverlay = amount;
            view.amountText = amount.AddComponent<engine::Text>();
            view.unlernedOverlay = child(root, "Unlearned");
            view.upgradeButton = child(root, "Upgrade").AddComponent<engine::Button>();
        });
        auto& canvasObj = engine::SceneObject::Create("Canvas");
        canvasObj.AddComponent<engine::Canvas>();
        canvas = &canvasObj;
    }

    // Gives the new child the root's own size, 80 x 80, before the caller adds any graphic to it.
    static engine::SceneObject& child(engine::SceneObject& parent, const char* name) {
        auto& obj = engine::SceneObject::Create(name, &parent);
        obj.AddComponent<engine::UiRect>().setSizeDelta({80, 80});
        return obj;
    }

    // A skill named `name` that casts at once and cools down for `cooldown` seconds.
    PlainSkill& AddPlainSkill(const std::string& name, float cooldown, bool learned = true, int maxLevel = 3) {
        auto& s = AddSkill<PlainSkill>(name);
        s.learnDefault = learned;
        s.maxLevel = maxLevel;
        s.cooldown.baseValue = cooldown;
        // A template with two placeholders, so a view's tooltip depends on both the skill's name
        // and its level.
        s.toolTip = "{NAME} Lv. {LEVEL}";
        return s;
    }
    // Returns the stored item itself, so a test can go on changing it. T must be the kind that was
    // just made, as it is here, because static_cast does no check at run time.
    template <class T>
    T& AddItem(const std::string& name, int maxStack = 10) {
        auto& asset = static_cast<T&>(engine::Resources::Add(std::string(game::ScriptableItem::ResourceFolder) + "/" + name,
                                                             std::make_unique<T>()));
        asset.maxStack = maxStack;
        return asset;
    }

    // The player (SkillWorld::MakePlayer) with a skill bar over its skills, four inventory slots and the
    // equipment's seven.
    game::PlayerSkills& MakeBarPlayer(const std::vector<std::string>& skillNames) {
        game::PlayerSkills& skills = MakePlayer(skillNames);
        // MakePlayer returns with the root already active, so the components below join a live
        // object and receive their references and slots only after they are added.
        engine::SceneObject& root = skills.sceneObject();
        root.AddComponent<game::Skillbar>().skills = skills;
        auto& inventory = root.AddComponent<game::PlayerInventory>();
        inventory.slots.resize(4);
        auto& equipment = root.AddComponent<game::PlayerEquipment>();
        equipment.inventory = inventory;
        // Sized from slotInfo, so an index into one list is also valid in the other.
        equipment.slots.resize(equipment.slotInfo.size());
        return skills;
    }
    // This and the next two accessors need MakeBarPlayer to have run: they dereference the player
    // and its component without a null check.
    game::Skillbar& bar() { return *game::Player::player->GetComponent<game::Skillbar>(); }
    game::PlayerInventory& inventory() { return *game::Player::player->GetComponent<game::PlayerInventory>(); }
    game::PlayerEquipment& equipment() { return *game::Player::player->GetComponent<game::PlayerEquipment>(); }
    engine::SceneObject* slotPrefab() { return engine::Resources::Load<engine::SceneObject>("Test/SkillbarSlot"); }

    engine::SceneObject* canvas = nullptr;
};

}  // namespace skill_test
