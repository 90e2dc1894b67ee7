/*
 * Checks materials and their sharing between renderers, the global render and quality settings,
 * material files, and the life of particles. The material tests compare pointers as well as
 * values, since what matters is whether two users hold the same object or a copy. The particle
 * tests set the public modules of a system, let time run with Advance() and compare the count with
 * rate times lifetime, allowing one particle either way where emission is still running.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"
#include "engine/scene/Resources.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using RenderModel = testing_support::EngineFixture;

TEST_F(RenderModel, material_access_gives_the_renderer_its_own_copy_and_leaves_the_shared_one_alone) {
    Material& shared = Material::Create("Body");
    shared.setColor(Color::red());
    Material& other = Material::Create("Eyes");
    auto& a = SceneObject::Create("a").AddComponent<MeshRenderer>();
    auto& b = SceneObject::Create("b").AddComponent<MeshRenderer>();
    a.setSharedMaterials({&shared, &other});
    b.setSharedMaterial(&shared);

    // The first call copies the material in slot 0 and puts the copy into this renderer's slot.
    // Later calls, and sharedMaterial(), then return that copy, while b keeps the shared one.
    Material* own = a.material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(own->name(), "Body (Instance)");
    EXPECT_EQ(own->color(), Color::red());
    own->setColor(Color::green());
    EXPECT_EQ(shared.color(), Color::red());
    EXPECT_EQ(a.material(), own);  // made once
    EXPECT_EQ(a.sharedMaterial(), own);
    EXPECT_EQ(b.sharedMaterial(), &shared);
    EXPECT_EQ(a.sharedMaterials().size(), 2u);
    // material() touches the first slot alone, so the second still holds the shared material.
    EXPECT_EQ(a.sharedMaterials()[1], &other);

    // Slot 0 already has its own copy and keeps it; slot 1 is copied now and replaced in the
    // renderer.
    auto all = a.materials();
    EXPECT_EQ(all[0], own);
    EXPECT_NE(all[1], &other);
    EXPECT_EQ(a.sharedMaterials()[1], all[1]);
}

TEST_F(RenderModel, skybox_rotation_is_a_float_of_the_shared_sky_material) {
    Material& sky = Material::Create("Sky");
    RenderSettings::setSkybox(&sky);
    // The skybox is handed out without a copy, so the writes below land in sky itself: 3 * 0.02 =
    // 0.06. A float that was not set reads as 0.
    EXPECT_EQ(RenderSettings::skybox()->GetFloat("_Rotation"), 0.0f);
    for (int i = 0; i < 3; ++i) RenderSettings::skybox()->SetFloat("_Rotation", RenderSettings::skybox()->GetFloat("_Rotation") + 0.02f);
    EXPECT_NEAR(sky.GetFloat("_Rotation"), 0.06f, 1e-6);
    QualitySettings::setShadows(ShadowQuality::Disable);
    // A negative distance is stored as 0.
    QualitySettings::setShadowDistance(-3);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::shadowDistance(), 0.0f);
}

TEST_F(RenderModel, material_assets_load_and_broken_ones_are_refused_with_an_error) {
    options.contentDir = dataDir / "content";
    std::filesystem::create_directories(options.contentDir / "Resources" / "Materials");
    // The content folder is set before the restart so that the restarted engine uses it. The asset
    // types must be registered before the first Load.
    Restart();
    RegisterRenderAssetTypes();
    auto write = [&](const char* name, const char* json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(options.contentDir / "Resources" / "Materials" / name) << json;
    };
    // Three colour numbers give an alpha of 1. A texture that can't be found is logged and left
    // null without refusing the material, unlike the malformed colour in Broken.json.
    write("Frost.json", R"({"type": "Material", "color": [0.5, 0.6, 1], "floats": {"_Glossiness": 0.8},
                           "textures": {"_MainTex": "Missing/Picture"}})");
    write("Broken.json", R"({"type": "Material", "color": "blue"})");

    Material* frost = Resources::Load<Material>("Materials/Frost");
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ(frost->color(), (Color{0.5f, 0.6f, 1, 1}));
    EXPECT_NEAR(frost->GetFloat("_Glossiness"), 0.8f, 1e-6);
    EXPECT_EQ(frost->mainTexture(), nullptr);
    EXPECT_TRUE(LoggedContaining("no texture at 'Missing/Picture'"));

    EXPECT_EQ(Resources::Load<Material>("Materials/Broken"), nullptr);
    EXPECT_TRUE(LoggedContaining("Broken.json' could not be read: \"color\" must be [r, g, b] or [r, g, b, a]"));
}

TEST_F(RenderModel, particles_are_born_at_the_emission_rate_and_die_after_their_lifetime) {
    auto& ps = SceneObject::Create("Spray").AddComponent<ParticleSystem>();
    ps.main.startLifetime = 1.0f;
    ps.emission.rateOverTime = 30;
    EXPECT_TRUE(ps.isPlaying());  // plays on awake
    Advance(2.0f);
    EXPECT_NEAR(ps.particleCount(), 30, 1);  // a steady state: one second's worth

    ps.emission.rateOverTime = 0;  // what SetEmissionRateOverTime(0) does
    // 1.1 s outlasts the lifetime of 1 s, so the last particle is gone, yet a system that emits
    // nothing still counts as playing.
    Advance(1.1f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());

    ps.emission.rateOverTime = 30;
    Advance(0.5f);
    // About 15 particles are alive here. A plain Stop() ends the playing state at once but lets
    // them live out their time.
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    int left = ps.particleCount();
    EXPECT_GT(left, 0);
    Advance(1.1f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(RenderModel, an_emission_rate_beyond_the_room_fills_up_to_max_particles) {
    auto& ps = SceneObject::Create("Burst").AddComponent<ParticleSystem>();
    // The lifetime outlasts the test, so particles leave through Clear() alone and the count shows
    // emission.
    ps.main.startLifetime = 10.0f;
    ps.main.maxParticles = 50;
    // At 1e12 a second, 0.1 s asks for 1e11 particles, far more than a 32-bit int holds; infinity
    // has no finite count at all. Both must end at the cap of 50.
    for (float rate : {1e12f, std::numeric_limits<float>::infinity()}) {
        ps.Clear();
        ps.emission.rateOverTime = rate;
        Advance(0.1f);
        EXPECT_EQ(ps.particleCount(), 50) << rate;
    }
    // The carry is still a number: a normal rate goes on emitting.
    ps.Clear();
    ps.emission.rateOverTime = 10;
    Advance(1.05f);
    EXPECT_NEAR(ps.particleCount(), 10, 1);
}

TEST_F(RenderModel, a_non_looping_system_ends_after_its_duration_and_children_play_with_their_parent) {
    auto& root = SceneObject::Create("Effect");
    // Added to an active object, a system would play before playOnAwake could be cleared. Building
    // the tree inactive puts off the awake until the settings are in place.
    root.SetActive(false);
    auto& ps = root.AddComponent<ParticleSystem>();
    ps.main.loop = false;
    ps.main.duration = 0.5f;
    ps.main.startLifetime = 0.25f;
    ps.main.playOnAwake = false;
    auto& child = SceneObject::Create("Sparks", &root).AddComponent<ParticleSystem>();
    child.main.playOnAwake = false;
    child.shape.shapeType = ParticleSystemShapeType::SkinnedMeshRenderer;
    auto& body = SceneObject::Create("Body").AddComponent<SkinnedMeshRenderer>();
    child.shape.skinnedMeshRenderer = &body;
    root.SetActive(true);
    EXPECT_FALSE(ps.isPlaying());

    ps.Play();
    EXPECT_TRUE(child.isPlaying());
    // Emission ends at 0.5 s and the last particles die by 0.75 s, so 0.6 s falls between the two
    // and 0.9 s after both.
    Advance(0.6f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // its last particles still live
    Advance(0.3f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(child.isPlaying());  // looping
    EXPECT_EQ(child.shape.skinnedMeshRenderer.get(), &body);

    // The first argument carries the stop on to the children; the parent has already ended, but
    // its looping child has not.
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_FALSE(child.isPlaying());
}

}  // namespace
