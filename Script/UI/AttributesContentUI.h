#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {

// One row of the attribute page: the attribute's level and the price of its next level.
struct AttributUI {
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> upgradeCoinText;
};

// The attribute page: the player's statistics and the paid attribute upgrades (row i is attribute id
// i, priced by the save-key layer's table at its level). The prices turn red while the coins fall short.
class AttributesContentUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> experienceText;
    engine::Ref<engine::Text> huntedAnimalsText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Text> moveSpeedText;
    engine::Ref<engine::Text> damageText;
    // One row per attribute id, in id order.
    std::vector<AttributUI> attributUIs;
    // Colours of a price the coins cover and of one they do not.
    engine::Color colorNormal = engine::Color::white();
    engine::Color colorNoCoin = engine::Color::red();
    // Quest messages sent after an upgrade (may be unset).
    engine::Ref<quest::QuestMessageEvents> message;

    void SetStatistics();
    void UpdateAttributUI();
    void OnCoinChanged() { UpdateAttributUI(); }
    // Buys the next level of attribute `id`; with too few coins it opens the scene's video offer instead.
    void UpgradeAttribute(int id);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Event<>::Token coinListener_ = 0;
};

}  // namespace game
