/*
 * Runs the loader that puts the chosen animal on the chosen map and points the camera, sky,
 * markers and spawner at it. SetUp registers the content under names built from map 5 and
 * character 7, and makeLoader then activates a loader, which places the first animal at once.
 * Anything that should affect that first load must therefore be set before makeLoader; later
 * changes are seen through ReloadPlayer. The last two tests call the static helpers for materials
 * and particle shapes directly and need no loader.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Script/AI/SpawnManager.h"
#include "Script/LoadPlayer.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/support/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/PreferenceStore.h"
#include "packages/animal/FreeLookCamera.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/sky/SkyManager.h"
#include "support/EngineFixture.h"

using game::LoadPlayer;
using game::PlayerPrefsKey;
using namespace engine;

namespace {

// Character 7 on map 5, with its default position, scale and camera state as content.
class LoadPlayerTest : public testing_support::EngineFixture {
protected:
    // Run-time state the tests change is put back when each ends.
    game_test::RunStateGuard runState_;

    void SetUp() override {
        EngineFixture::SetUp();
        Templates::Register("GameScene/Animal7", [](SceneObject& root) { SceneObject::Create("Body", &root); });
        PlayerPrefsKey::SelectedSceneID = 5;
        // The map and character numbers are part of the resource names below (DefaultPosScene5,
        // DefaultScalePlayer7Scene5, CSState5), so changing either one here means renaming those
        // too.
        PlayerPrefsKey::SetCurrentPlayer(7);
        auto pos = std::make_unique<animal::Vector3Var>();
        pos->Value = {1000, 20, 1000};
        Resources::Add("DefaultPos/DefaultPosScene5", std::move(pos));
        auto scale = std::make_unique<animal::FloatVar>();
        scale->Value = 1.5f;
        Resources::Add("DefaultPos/DefaultScalePlayer7Scene5", std::move(scale));
        auto state = std::make_unique<animal::CameraState>();
        state->CamFOV = 50;
        // Resources takes ownership through the move; this is only a plain pointer to the stored
        // asset, kept so that a test can compare addresses.
        cameraState = static_cast<animal::CameraState*>(&Resources::Add("Camera/CSState5", std::move(state)));

        auto& rig = SceneObject::Create("CameraRig");
        camera = &rig.AddComponent<animal::FreeLookCamera>();
        skyObj = &SceneObject::Create("Sky").AddComponent<sky::SkyManager>();
        hud = &SceneObject::Create("HUDNavigation").AddComponent<hudnav::HUDNavigationSystem>();
        spawner = &SceneObject::Create("SpawnManager").AddComponent<game::SpawnManager>();
    }
    // Makes the loader the way a game scene does; it loads the animal as it is created.
    LoadPlayer& makeLoader() {
        auto& obj = SceneObject::Create("LoadPlayer");
        // The object stays inactive while its references are filled in, because activating it runs
        // the load, which already uses them. The camera is not handed over here, yet the loader
        // still has to reach it.
        obj.SetActive(false);
        auto& loader = obj.AddComponent<LoadPlayer>();
        loader.skyManager = skyObj;
        loader.hudNavigationSystem = hud;
        loader.spawnManager = spawner;
        obj.SetActive(true);
        return loader;
    }
    // Gives null when no such object exists. After a reload the old and new animals can both be
    // present under this name, so the tests use ReloadPlayer's return value to tell them apart.
    SceneObject* animal() { return FindObject("Animal7(Clone)"); }

    animal::CameraState* cameraState = nullptr;
    animal::FreeLookCamera* camera = nullptr;
    sky::SkyManager* skyObj = nullptr;
    hudnav::HUDNavigationSystem* hud = nullptr;
    game::SpawnManager* spawner = nullptr;
};

TEST_F(LoadPlayerTest, a_first_visit_uses_the_default_position_and_a_saved_one_wins_later) {
    auto& loader = makeLoader();
    EXPECT_EQ(LoadPlayer::main.get(), &loader);
    SceneObject* first = animal();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position(), (Vector3{1000, 20, 1000}));
    EXPECT_EQ(first->transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));

    // The trailing 5 is the map number, so this position counts for the selected map. It has to
    // replace the default of (1000, 20, 1000) on the next load.
    PlayerPrefsKey::SaveVector3AsString("SceneSavePostion5", {1234.5f, 30, 876});
    SceneObject* second = loader.ReloadPlayer();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);  // removing the old one is the caller's job
    EXPECT_EQ(second->transform().position(), (Vector3{1234.5f, 30, 876}));
}

// A saved position that is not three finite numbers within the map (no terrain here: within the world's
// limit) is logged and the map's default start is used; one within it is kept.
TEST_F(LoadPlayerTest, a_bad_saved_position_is_logged_and_the_default_start_used) {
    auto& loader = makeLoader();
    // The rows cover text that is no number, non-finite values, too few or too many parts, and
    // 1e30, which is finite but too far out. The last row, with 99999 on one axis, is still
    // accepted.
    const struct {
        const char* saved;
        Vector3 expected;
    } cases[] = {
        {"1,2,zz", {1000, 20, 1000}},       {"nan,nan,nan", {1000, 20, 1000}}, {"1e30,0,0", {1000, 20, 1000}},
        {"inf,1,2", {1000, 20, 1000}},      {"1,2", {1000, 20, 1000}},         {"", {1000, 20, 1000}},
        {"1,2,3,4", {1000, 20, 1000}},      {"-5.5,0,99999", {-5.5f, 0, 99999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        rt().prefs().SetString("SceneSavePostion5", c.saved);
        SceneObject* placed = loader.ReloadPlayer();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->transform().position(), c.expected);
        // The expected position also decides the log check: a fallback must be logged, and an
        // accepted position must not be. The message quotes the saved text, so lines left by
        // earlier rows cannot satisfy a later one.
        const bool bad = c.expected == Vector3{1000, 20, 1000};
        EXPECT_EQ(LoggedContaining(std::string("LoadPlayer: saved \"SceneSavePostion5\" is \"") + c.saved +
                                   "\", not three finite numbers within the map"),
                  bad);
        // ReloadPlayer leaves the previous animal in place, so each row removes its own to keep
        // copies from piling up.
        Destroy(*placed);
    }
}

TEST_F(LoadPlayerTest, the_camera_sky_markers_and_spawner_follow_the_new_animal) {
    makeLoader();
    SceneObject* a = animal();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(camera->Target.get(), a);
    // The camera must hold the very asset registered in SetUp; an equal copy would fail this
    // address comparison.
    EXPECT_EQ(camera->State.get(), cameraState);
    EXPECT_EQ(skyObj->player.get(), a);
    EXPECT_EQ(hud->PlayerTransform.get(), a);
    EXPECT_EQ(spawner->PlayerTrans.get(), a);
}

TEST_F(LoadPlayerTest, missing_content_is_logged_and_never_fatal) {
    // Set before makeLoader because the load happens inside it. The animal template does not
    // depend on the map, so the animal still appears, at scale one.
    PlayerPrefsKey::SelectedSceneID = 6;  // no default position, scale or camera state for map 6
    makeLoader();
    ASSERT_NE(animal(), nullptr);
    EXPECT_EQ(animal()->transform().localScale(), Vector3::one());
    EXPECT_TRUE(LoggedContaining("no default position \"DefaultPos/DefaultPosScene6\""));
    EXPECT_TRUE(LoggedContaining("no scale \"DefaultPos/DefaultScalePlayer7Scene6\""));
    EXPECT_TRUE(LoggedContaining("no camera state \"Camera/CSState6\""));

    // Only Animal7 is registered, so character 42 has no template. Without one there is nothing to
    // place, and the reload returns null instead of falling back to another animal.
    rt().prefs().SetInt("CurrentPlayer", 42);
    EXPECT_EQ(LoadPlayer::main->ReloadPlayer(), nullptr);
    EXPECT_TRUE(LoggedContaining("no animal template \"GameScene/Animal42\""));
}

TEST_F(LoadPlayerTest, materials_are_fitted_to_the_slot_count) {
    Material a, b;
    using List = std::vector<Material*>;
    // Slots are filled by cycling through the list, so slot i gets entry i % 2 here: a, b, a, b,
    // a.
    EXPECT_EQ(LoadPlayer::AdaptMaterials({&a, &b}, 5), (List{&a, &b, &a, &b, &a}));
    EXPECT_EQ(LoadPlayer::AdaptMaterials({&a}, 3), (List{&a, &a, &a}));
    EXPECT_EQ(LoadPlayer::AdaptMaterials({}, 2), (List{nullptr, nullptr}));
    // A slot count of 0 returns the list unchanged rather than emptied, whereas a smaller non-zero
    // count cuts it down to its first entries, as the last case shows.
    EXPECT_EQ(LoadPlayer::AdaptMaterials({&a, &b}, 0), (List{&a, &b}));
    EXPECT_EQ(LoadPlayer::AdaptMaterials({&a, &b}, 2), (List{&a, &b}));
    EXPECT_EQ(LoadPlayer::AdaptMaterials({&a, &b, &a}, 2), (List{&a, &b}));
}

TEST_F(LoadPlayerTest, effect_shapes_bind_to_the_body_only_when_it_has_a_mesh) {
    auto& owner = SceneObject::Create("Wolf");
    auto& bodyObj = SceneObject::Create("Body", &owner);
    auto& body = bodyObj.AddComponent<SkinnedMeshRenderer>();
    auto& effect = SceneObject::Create("Sparkles");
    auto& skinned = effect.AddComponent<ParticleSystem>();
    skinned.shape.shapeType = ParticleSystemShapeType::SkinnedMeshRenderer;
    auto& cone = SceneObject::Create("Cone", &effect).AddComponent<ParticleSystem>();

    // The renderer exists but has no mesh yet, so the shape must stay unbound. The warning names
    // the body's parent, Wolf, and not the body object itself.
    LoadPlayer::ConfigureEffectShape(&effect, &body);
    EXPECT_FALSE(skinned.shape.skinnedMeshRenderer);
    EXPECT_TRUE(Logged(LogLevel::Warning, "角色 Wolf 没有找到SkinnedMeshRenderer或Mesh"));

    Mesh mesh;
    body.setSharedMesh(&mesh);
    LoadPlayer::ConfigureEffectShape(&effect, &body);
    EXPECT_EQ(skinned.shape.skinnedMeshRenderer.get(), &body);
    // The cone was never given the skinned-mesh shape type, so it stays unbound even though the
    // same call binds its parent's system.
    EXPECT_FALSE(cone.shape.skinnedMeshRenderer);
    LoadPlayer::ConfigureEffectShape(nullptr, &body);  // nothing to do, no crash
}

}  // namespace
