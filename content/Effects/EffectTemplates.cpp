#include "content/Effects/EffectTemplates.h"

#include <utility>

#include "Script/Effect/AutoDestroy.h"
#include "Script/Skill/XTweenPosition.h"
#include "Script/Skill/XTweenScale.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/UiBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Reuses a rect the object already has, so calling it never adds a second one.
engine::UiRect& rectOf(SceneObject& obj, Vector2 size) {
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    rect.setSizeDelta(size);
    return rect;
}

// Rises and fades with the number: the position tween floats it up, the scale tween pops it in.
void floatUp(SceneObject& obj, float rise, float duration) {
    // Callers pass a child such as "Header" or "Num", so the tween moves the number and leaves the
    // root's own position alone. With a rise of 60 over 1 second, the 0.25 second pop is over in
    // the first quarter of the climb.
    auto& move = obj.AddComponent<game::XTweenPosition>();
    move.from = {0, 0, 0};
    move.to = {0, rise, 0};
    move.duration = duration;
    auto& pop = obj.AddComponent<game::XTweenScale>();
    pop.from = {0.4f, 0.4f, 0.4f};
    pop.to = {1, 1, 1};
    pop.duration = 0.25f;
}

void popIn(SceneObject& board) {
    auto& pop = board.AddComponent<game::XTweenScale>();
    pop.from = {0, 0, 0};
    pop.to = {1, 1, 1};
    pop.duration = 0.3f;
}

// Marks the root for return to the pool when its time is up, in contrast to the burst below, which
// sets a DestroyTime. Each pooled builder calls it.
void returnsToPool(SceneObject& root) { root.AddComponent<game::AutoDestroy>().IsDespawn = true; }

// Every board pops up at the same place (a drop and a quest's progress come together): the boards are
// one size and opaque, so the newest one covers the one before instead of writing through it.
constexpr Vector2 kBoardSize{600, 140};
engine::Image& boardFace(SceneObject& board) {
    engine::Color face = menu::kPanelColor;
    face.a = 1;
    return menu::Rounded(board, face);
}

void tipBoard(SceneObject& root, const char* text) {
    rectOf(root, kBoardSize);
    auto& board = ui::Child(root, "Board", kBoardSize);
    boardFace(board);
    popIn(board);
    ui::Label(ui::Child(board, "Text", {560, 100}), 36).text = text;
    returnsToPool(root);
}

struct Tip {
    const char* name;
    const char* text;
};
// Board texts are the game's own; a localized board would carry a Localize component here.
constexpr Tip kTips[] = {
    {"LevelUp", "Level up!"},          {"ItemDrop", "New item!"},        {"CraftSuccess", "Crafted!"},
    {"DailyReward", "Daily reward!"},  {"CoinGain", "Coins gained"},     {"ExpGain", "Experience gained"},
    {"HealthRestore", "Health restored"}, {"BuffActivate", "Buff active"}, {"SkillReset", "Skills reset"},
};

// Written only by RegisterEffectTemplates, in registration order.
std::vector<std::string> g_paths;
}  // namespace

// Empty until RegisterEffectTemplates has run. The reference is to the live list, so a repeated
// registration clears and refills what the caller holds.
const std::vector<std::string>& PooledEffectPaths() { return g_paths; }

void RegisterEffectTemplates() {
    g_paths.clear();
    auto pooled = [](const std::string& name, engine::ObjectTemplate::Build build) {
        g_paths.push_back("Effects/" + name);
        engine::Templates::Register(g_paths.back(), std::move(build));
    };

    pooled("HealthNum", [](SceneObject& root) {
        rectOf(root, {120, 60});
        auto& header = ui::Child(root, "Header", {120, 60});
        ui::Label(header, 40);
        header.AddComponent<engine::Outline>().effectDistance = {2, -2};
        floatUp(header, 60, 1.0f);
        returnsToPool(root);
    });
    pooled("XP", [](SceneObject& root) {
        rectOf(root, {240, 60});
        auto& num = ui::Child(root, "Num", {240, 60});
        ui::Label(num, 36).color = engine::Color{1, 0.85f, 0.2f, 1};
        floatUp(num, 80, 1.2f);
        returnsToPool(root);
    });
    pooled("MissionTips", [](SceneObject& root) {
        rectOf(root, kBoardSize);
        auto& board = ui::Child(root, "Board", kBoardSize);
        boardFace(board);
        popIn(board);
        ui::Child(board, "Icon", {96, 96}, {-230, 0}).AddComponent<engine::Image>();
        ui::Label(ui::Child(board, "Title", {360, 48}, {0, 35}), 30);
        // A finished quest shows a tick where the progress was.
        ui::Icon(board, "Complete", "UI/Icons/Done", {96, 96}, {230, 0}).sceneObject().SetActive(false);
        // The progress: a dark track that the fill covers as far as the value goes.
        auto& track = ui::Child(board, "Slider", {300, 20}, {-10, -25});
        track.AddComponent<engine::Image>().color = engine::Color{0.1f, 0.1f, 0.1f, 0.8f};
        auto& fill = ui::Child(track, "Fill", {300, 20});
        fill.AddComponent<engine::Image>().color = engine::Color{0.18f, 0.5f, 0.36f, 1};
        auto& fillRect = *fill.GetComponent<engine::UiRect>();
        fillRect.setAnchorMin({0, 0});
        fillRect.setAnchorMax({1, 1});
        fillRect.setSizeDelta({0, 0});
        auto& slider = track.AddComponent<engine::Slider>();
        slider.fillRect = fillRect;
        slider.setInteractable(false);
        ui::Label(ui::Child(board, "Num", {120, 40}, {215, -25}), 28);
        returnsToPool(root);
    });
    for (const Tip& tip : kTips) {
        const char* text = tip.text;
        pooled(tip.name, [text](SceneObject& root) { tipBoard(root, text); });
    }

    // A world burst at the animal; not pooled, so it is destroyed after its time.
    engine::Templates::Register("Effect/LevelUpEffect", [](SceneObject& root) {
        auto& burst = root.AddComponent<engine::ParticleSystem>();
        burst.main.loop = false;
        burst.main.duration = 1.0f;
        burst.main.startLifetime = 1.5f;
        burst.emission.rateOverTime = 60;
        burst.shape.shapeType = engine::ParticleSystemShapeType::Sphere;
        root.AddComponent<game::AutoDestroy>().DestroyTime = 3;
    });
}

}  // namespace content
