/*
 * Looks item assets up by name, fills in their tooltips and reads their fields from JSON. Lookups
 * go through one dictionary keyed by asset name. A tooltip starts as a translated or stored
 * template, whose placeholders are then swapped one after another by the ReplaceAll that the skill
 * code provides.
 */
#include "Script/Skill/ScriptableItem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Script/Skill/AssetDictionary.h"
#include "Script/Skill/ScriptableSkill.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"
#include "packages/loc/Localization.h"

namespace game {

const std::map<std::string, ScriptableItem*, std::less<>>& ScriptableItem::dict() {
    return AssetDictionary<ScriptableItem>::Get(ResourceFolder, [](const std::string& name) {
        engine::Log::Error("Resources folder contains multiple ScriptableItems with the name " + name +
                           ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them "
                           "to 'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.");
    });
}

ScriptableItem* ScriptableItem::Find(std::string_view name) {
    const auto& d = dict();
    auto it = d.find(name);
    return it == d.end() ? nullptr : it->second;
}

std::string ScriptableItem::DisplayName() const { return loc::Localization::Translate("Inventory_" + name(), name()); }

std::string ScriptableItem::ToolTip() const {
    // The replacements run in order on one string, so a value put in early is scanned again by the
    // later ones: a display name holding "{BUYPRICE}" would show the price. "{AMOUNT}" stays in
    // the text for whoever shows a slot.
    std::string tip = loc::Localization::Translate("Inventory_" + name() + "_Tip", toolTip);
    ReplaceAll(tip, "{NAME}", DisplayName());
    ReplaceAll(tip, "{BUYPRICE}", std::to_string(buyPrice));
    ReplaceAll(tip, "{SELLPRICE}", std::to_string(sellPrice));
    ReplaceAll(tip, "{SELLABLE}", sellable ? loc::Localization::Translate("Inventory_Yes", "Yes")
                                           : loc::Localization::Translate("Inventory_No", "No"));
    return tip;
}

void ScriptableItem::FromJson(const nlohmann::json& j) {
    const engine::JsonFields fields(j);
    maxStack = fields.Int("maxStack", maxStack, 1);
    buyPrice = fields.Int("buyPrice", buyPrice, 0);
    // Needs buyPrice read first, because the clamp below uses it: buyPrice 10 with sellPrice 15
    // ends as 10, and a fresh asset without a buyPrice ends with sellPrice 0.
    sellPrice = fields.Int("sellPrice", static_cast<int>(sellPrice), 0);
    // An item never sells for more than it costs.
    sellPrice = std::min<std::int64_t>(sellPrice, buyPrice);
    sellable = fields.Bool("sellable", sellable);
    toolTip = fields.String("toolTip", toolTip);
    // Without a path the current sprite stays; a path that loads nothing leaves the item without
    // one.
    if (const std::string path = fields.String("image"); !path.empty()) {
        image = engine::Resources::Load<engine::Sprite>(path);
        if (!image) engine::Log::Warning("ScriptableItem: no sprite \"" + path + "\"");
    }
}

void RegisterItemAssetTypes() { engine::Resources::RegisterType<ScriptableItem>("ScriptableItem"); }

}  // namespace game
