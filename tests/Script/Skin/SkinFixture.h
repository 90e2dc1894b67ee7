/*
 * Gives the skin tests a started engine over a temporary content folder, plus shortcuts for the
 * state they share: skin assets, preferences and the manager. A derived SetUp calls this one
 * first, then adds its data and makes the manager last. The folder lives from SetUp to TearDown,
 * so assets written there can be loaded again after a restart within a test.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Script/GameRegistration.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skin/CharacterSkinData.h"
#include "Script/Skin/SkinManager.h"
#include "Script/support/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"
#include "engine/util/PreferenceStore.h"
#include "support/EngineFixture.h"

namespace skins_test {

// A fresh engine over a content folder of its own (no skin data but what the test adds), with
// helpers to add skin data, make the skin manager and set the balances.
class SkinFixture : public testing_support::EngineFixture {
protected:
    game_test::RunStateGuard runState_;
    std::filesystem::path contentDir;

    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test processes that run side by side out of each
        // other's folders.
        contentDir = std::filesystem::temp_directory_path() /
                     ("animalgame-skins-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(contentDir / "Resources");
        // The folder has to exist and be set in the options before the base SetUp, which starts
        // the engine with them.
        options.contentDir = contentDir;
        EngineFixture::SetUp();
        game::RegisterAssetTypes();
    }
    void TearDown() override {
        // The engine goes first so that it no longer uses the folder when it is deleted. The error
        // code overload keeps a failed removal from throwing.
        EngineFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(contentDir, ec);
    }

    engine::PreferenceStore& prefs() { return rt().prefs(); }
    game::CharacterSkinData& AddData(const std::string& name, int character, std::vector<game::SkinInfo> skins,
                                     std::string defaultSkinId) {
        auto data = std::make_unique<game::CharacterSkinData>();
        data->characterIndex = character;
        data->characterName = name;
        data->skins = std::move(skins);
        data->defaultSkinId = std::move(defaultSkinId);
        // The resource store takes ownership, so the reference is valid only as long as the store
        // keeps the asset.
        return static_cast<game::CharacterSkinData&>(engine::Resources::Add("SkinData/" + name, std::move(data)));
    }
    engine::Material& AddMaterial(const std::string& name) {
        return static_cast<engine::Material&>(
            engine::Resources::Add("Test/Materials/" + name, std::make_unique<engine::Material>(name)));
    }
    // Saved skin keys are checked while the manager is being made, so skin data and keys it should
    // see must be in place before this call.
    game::SkinManager& MakeManager() {
        return engine::SceneObject::Create("SkinManager").AddComponent<game::SkinManager>();
    }
    // The setters write to the store without saving; a test that needs the balance on disk calls
    // Save itself.
    void SetCoins(int coins) { prefs().SetInt(game::PlayerPrefsKey::Key::GameCoins, coins); }
    void SetGems(int gems) { prefs().SetInt(game::PlayerPrefsKey::Key::GameGems, gems); }
    int Coins() { return game::PlayerPrefsKey::GetGameCoins(); }
    int Gems() { return game::PlayerPrefsKey::GetGameGems(); }
};

}  // namespace skins_test
