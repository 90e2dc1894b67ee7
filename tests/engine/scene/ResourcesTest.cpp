/*
 * Checks how JSON data assets are loaded from the Resources folder, cached and refused. A small
 * asset type with one bounded field is registered under a name; the loader picks the class by the
 * file's "type" and hands the JSON to FromJson. One table of broken files is run beside a good
 * neighbour, to show that a refusal is logged with its path and does not spread to other assets.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Resources.h"
#include "engine/util/JsonFields.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::Resources;

// A data asset with one field, read through the shared readers.
class Probe : public engine::DataAsset {
public:
    float speed = 1;
    // A missing field keeps the current value, here the default of 1. The last argument is the
    // lowest value accepted, so 0 passes and -1 is refused.
    void FromJson(const nlohmann::json& json) override { speed = engine::JsonFields(json).Float("speed", speed, 0); }
};

class DataAssets : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        options.contentDir = dataDir / "content";
        folder = options.contentDir / "Resources" / "Probes";
        fs::create_directories(folder);
        // The folder exists and the options are set before the restart; tests add their files
        // afterwards, as assets are read when asked for.
        Restart();
        // Must match the "type" text in the JSON files.
        Resources::RegisterType<Probe>("ResourcesTest.Probe");
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    fs::path folder;
};

TEST_F(DataAssets, a_bad_asset_is_skipped_with_an_error_naming_its_file_and_the_others_still_load) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes Probes/Bad.json
        const char* error;                         // after "Data asset '<file>'"
    };
    // Turns a JSON text into a function that writes it to the given file. It captures just the
    // pointer, which is fine for string literals because they live as long as the program.
    auto text = [](const char* json) { return [json](const fs::path& file) { std::ofstream(file) << json; }; };
    // Some cases differ in kind: [1, 2] is valid JSON but shares the message for invalid JSON
    // because an asset must be an object, and 1e39 fits a double but exceeds the float limit of
    // about 3.4e38.
    const Case cases[] = {
        {"a type that is not a text", text(R"({"type": 3, "speed": 2})"), " could not be read: \"type\" must be a non-empty text"},
        {"no type", text(R"({"speed": 2})"), " could not be read: \"type\" must be a non-empty text"},
        {"an unknown type", text(R"({"type": "Nothing"})"), " has unknown type 'Nothing'"},
        {"invalid JSON", text(R"({"type": "ResourcesTest.Probe", )"), " is not valid JSON"},
        {"JSON that is not an object", text(R"([1, 2])"), " is not valid JSON"},
        {"a field of the wrong type", text(R"({"type": "ResourcesTest.Probe", "speed": "fast"})"),
         " could not be read: \"speed\" must be a number"},
        {"a field out of range", text(R"({"type": "ResourcesTest.Probe", "speed": -1})"),
         " could not be read: \"speed\" must be at least 0"},
        {"a number beyond the float range", text(R"({"type": "ResourcesTest.Probe", "speed": 1e39})"),
         " could not be read: \"speed\" must be a finite number within the float range"},
        {"a name that is not a text", text(R"({"type": "ResourcesTest.Probe", "name": 7})"),
         " could not be read: \"name\" must be a text"},
        {"a directory", [](const fs::path& file) { fs::create_directories(file / "inside"); },
         " could not be read: not a regular file"},
        {"an unreadable file",
         [](const fs::path& file) {
             // The content is valid and is written before the rights are taken away, so access is
             // the one thing wrong with it.
             std::ofstream(file) << R"({"type": "ResourcesTest.Probe"})";
             fs::permissions(file, fs::perms::none);
         },
         " could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "an unreadable file" && ::geteuid() == 0) continue;  // root reads it anyway
        // Clears the last case's Bad.json, which may be a directory with content, so that the next
        // maker starts from nothing.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Restart();  // a fresh cache
        Write("Good.json", R"({"type": "ResourcesTest.Probe", "speed": 3})");
        const fs::path bad = folder / "Bad.json";
        c.make(bad);
        // Drops what the restart logged, so the error found below comes from this load.
        logLines.clear();

        EXPECT_EQ(Resources::Load<Probe>("Probes/Bad"), nullptr);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, "Data asset '" + bad.string() + "'" + c.error));
        ASSERT_NE(Resources::Load<Probe>("Probes/Good"), nullptr);
        EXPECT_EQ(Resources::Load<Probe>("Probes/Good")->speed, 3);
        // Loading the whole folder meets Bad.json too and must leave it out instead of failing or
        // returning a null entry.
        auto all = Resources::LoadAll<Probe>("Probes");
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->path(), "Probes/Good");
        // Once refused, the path reads as absent without another error.
        logLines.clear();
        EXPECT_EQ(Resources::Load<Probe>("Probes/Bad"), nullptr);
        EXPECT_TRUE(logLines.empty());
        // Gives the owner access again after the case that removed it; "add" leaves the other
        // permission bits as they are.
        fs::permissions(bad, fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST_F(DataAssets, a_good_asset_takes_its_name_from_the_file_or_its_name_field) {
    Write("Plain.json", R"({"type": "ResourcesTest.Probe"})");
    // The name field changes name() but not the lookup: the asset is still loaded by its file
    // path, "Probes/Named".
    Write("Named.json", R"({"type": "ResourcesTest.Probe", "name": "Quick", "speed": 0})");
    ASSERT_NE(Resources::Load<Probe>("Probes/Plain"), nullptr);
    EXPECT_EQ(Resources::Load<Probe>("Probes/Plain")->name(), "Plain");
    EXPECT_EQ(Resources::Load<Probe>("Probes/Plain")->speed, 1);  // missing: the default
    ASSERT_NE(Resources::Load<Probe>("Probes/Named"), nullptr);
    EXPECT_EQ(Resources::Load<Probe>("Probes/Named")->name(), "Quick");
    EXPECT_EQ(Resources::Load<Probe>("Probes/Named")->speed, 0);
}

TEST_F(DataAssets, a_text_asset_in_place_of_a_directory_is_a_logged_error) {
    // A directory can carry a file's name, so finding "Notes.txt" is not enough for the loader to
    // read it.
    fs::create_directories(folder / "Notes.txt");
    EXPECT_EQ(Resources::Load<engine::TextAsset>("Probes/Notes"), nullptr);
    EXPECT_TRUE(LoggedContaining("Notes.txt\": not a regular file"));
}

}  // namespace
