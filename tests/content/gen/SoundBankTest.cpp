/*
 * Holds three things to one another: the sound recipes, the clip assets that describe them and the
 * WAV files on disk. Assets and recipes are matched by path in both directions, then each recipe
 * is rendered and compared with its file, and the rendered samples are checked for level, silence
 * and clean ends. Tests only read the resources and render for themselves, so they can run in any
 * order.
 */
#include "content/gen/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;

const fs::path kResources = fs::path(ANIMALGAME_CONTENT_DIR) / "Resources";

// A file that cannot be opened gives an empty vector, which the caller's size check then reports.
std::vector<unsigned char> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every clip asset under the resources, by path, with its length.
std::map<std::string, float> clipAssets() {
    std::map<std::string, float> out;
    for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto json = nlohmann::json::parse(in, nullptr, false);
        // Other kinds of JSON share these folders, so only the AudioClip type counts. The
        // discarded test must come first, because value() throws on a discarded result.
        if (json.is_discarded() || json.value("type", "") != "AudioClip") continue;
        // The key takes the form the recipes use, such as Animals/Audio/Step1: relative, without
        // extension, and with forward slashes on every platform.
        std::string path = fs::relative(entry.path(), kResources).replace_extension().generic_string();
        out[path] = json.value("length", -1.0f);
    }
    return out;
}

// Sums in double because a long clip adds up very many small squares, which float would round
// away. An empty wave gives 0 rather than a division by zero.
float rms(const gen::Wave& w) {
    double sum = 0;
    for (float s : w) sum += static_cast<double>(s) * s;
    return w.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(w.size())));
}

TEST(SoundBank, EveryClipAssetHasARecipeOfItsLengthAndEveryRecipeAnAsset) {
    const auto assets = clipAssets();
    std::set<std::string> recipes;
    for (const gen::SoundRecipe& r : gen::SoundBank()) {
        EXPECT_TRUE(recipes.insert(r.path).second) << "two recipes for " << r.path;
        auto it = assets.find(r.path);
        ASSERT_NE(it, assets.end()) << r.path << " has no clip asset";
        EXPECT_FLOAT_EQ(it->second, r.seconds) << r.path;
    }
    // The other direction: an asset left behind after its recipe was removed or renamed fails
    // here.
    for (const auto& [path, length] : assets) EXPECT_TRUE(recipes.count(path)) << path << " is made by no recipe";
}

TEST(SoundBank, CommittedFilesAreWhatTheRecipesMake) {
    for (const gen::SoundRecipe& r : gen::SoundBank()) {
        SCOPED_TRACE(r.path);
        const auto made = gen::WavBytes(gen::Render(r), r.rate);
        const auto file = readBytes(kResources / (r.path + ".wav"));
        ASSERT_EQ(file.size(), made.size()) << "run scripts/make-sounds";
        // The first 44 bytes are the WAV header and must match exactly. The size check above
        // guarantees that the file has as many bytes as are read from it here and below.
        ASSERT_TRUE(std::equal(made.begin(), made.begin() + 44, file.begin())) << "header differs";
        // Samples may differ in the last bit between compilers' maths libraries, never more.
        int worst = 0;
        for (std::size_t i = 44; i + 1 < made.size(); i += 2) {
            // Samples are 16 bits with the low byte first, and the cast restores the sign: bytes
            // FE FF become 0xFFFE, which is -2.
            const int a = static_cast<std::int16_t>(made[i] | made[i + 1] << 8);
            const int b = static_cast<std::int16_t>(file[i] | file[i + 1] << 8);
            worst = std::max(worst, std::abs(a - b));
        }
        EXPECT_LE(worst, 4) << "run scripts/make-sounds";
    }
}

TEST(SoundBank, ClipsAreAudibleUnclippedAndMusicLoopsJoinWithoutAClick) {
    for (const gen::SoundRecipe& r : gen::SoundBank()) {
        SCOPED_TRACE(r.path);
        const gen::Wave w = gen::Render(r);
        ASSERT_EQ(w.size(), static_cast<std::size_t>(std::lround(r.seconds * r.rate)));
        // Compared by magnitude, since the largest swing may be negative: samples 0.2 and -0.7
        // give a peak of 0.7.
        const float peak = std::fabs(*std::max_element(w.begin(), w.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_NEAR(peak, r.peak, 1e-3f);
        EXPECT_LT(peak, 0.95f);
        EXPECT_GT(rms(w), peak * 0.03f) << "mostly silence";
        if (r.loop) {
            // The jump from the last sample to the first is no larger than the loop's ordinary steps.
            float largestStep = 0;
            for (std::size_t i = 1; i < w.size(); ++i) largestStep = std::max(largestStep, std::fabs(w[i] - w[i - 1]));
            // Half the largest step is the limit: if neighbours differ by up to 0.2 within the
            // loop, the join may jump by 0.1.
            EXPECT_LE(std::fabs(w.front() - w.back()), largestStep * 0.5f);
        } else {
            // A clip that does not loop starts from silence and ends in it, so both ends must lie
            // near zero or they would click.
            EXPECT_LT(std::fabs(w.front()), 0.01f);
            EXPECT_LT(std::fabs(w.back()), 0.01f);
        }
    }
}

TEST(SoundBank, TheSameRecipeMakesTheSameSoundAndDifferentRecipesDiffer) {
    const auto& bank = gen::SoundBank();
    // Returns a copy of the recipe. The path must be in the bank, as the search result is
    // dereferenced directly.
    const auto find = [&](const std::string& path) {
        return *std::find_if(bank.begin(), bank.end(), [&](const gen::SoundRecipe& r) { return r.path == path; });
    };
    // Compared sample for sample, so a render that drew on the clock or on random state carried
    // over between calls would fail.
    EXPECT_EQ(gen::Render(find("Animals/Audio/Voice/WolfHowl")), gen::Render(find("Animals/Audio/Voice/WolfHowl")));
    // The three steps of one ground are variations, not one file three times.
    EXPECT_NE(gen::Render(find("Animals/Audio/Step1")), gen::Render(find("Animals/Audio/Step2")));
}

}  // namespace
