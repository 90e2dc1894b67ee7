#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace game {

// One item kind of the role-playing slots: stack size, prices, tooltip template and icon. Assets live
// under the resource folder "Inventory" and are found by their name. Nothing of these slots is saved.
class ScriptableItem : public engine::DataAsset {
public:
    // The resource folder every item asset is loaded from.
    static constexpr std::string_view ResourceFolder = "Inventory";

    int maxStack = 1;
    int buyPrice = 0;
    // Never above buyPrice (clamped when the asset is read).
    std::int64_t sellPrice = 0;
    bool sellable = true;
    // Tooltip template with the placeholders "{NAME}", "{BUYPRICE}", "{SELLPRICE}", "{SELLABLE}" (and
    // "{AMOUNT}" for a slot).
    std::string toolTip;
    engine::Ref<engine::Sprite> image;

    // Returns the name-to-asset dictionary of every item asset, built on first use; after a failed build
    // (duplicate names, each logged) it is empty and the next call tries again.
    static const std::map<std::string, ScriptableItem*, std::less<>>& dict();
    // Returns the asset with this name, or nullptr.
    static ScriptableItem* Find(std::string_view name);

    // Returns the tooltip with its placeholders filled.
    virtual std::string ToolTip() const;
    // The item's name as players read it: the term "Inventory_<name>", else the asset name. The
    // tooltip reads "Inventory_<name>_Tip" in place of its template where that term has a text.
    std::string DisplayName() const;

    void FromJson(const nlohmann::json& j) override;
};

// Registers the item kinds as data asset types.
void RegisterItemAssetTypes();

}  // namespace game
