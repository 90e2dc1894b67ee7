#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Script/Ads/FakeAdServer.h"
#include "Script/Ads/KOVAAdManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using game::AdData;
using game::AdType;
using game::KOVAAdManager;
using Answer = game_test::FakeAdServer::Answer;

namespace {

std::string Png(int w, int h) {
    auto bytes = engine::Texture(w, h).EncodePng();
    // Built from a range and not from a pointer, so the zero bytes inside a PNG do not end the
    // string.
    return std::string(bytes.begin(), bytes.end());
}

std::string Record(nlohmann::json fields) { return fields.dump(); }

// The client against the fake ad server, with the time a real player's frames would take.
class AdClient : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The widths 40, 30, 8 and 6 all differ, so a test can tell from a texture's width which
        // file it came from.
        server.File("/img/full.png", Png(40, 20));
        server.File("/img/half.png", Png(30, 30));
        server.File("/img/icon.png", Png(8, 8));
        server.File("/img/banner_icon.png", Png(6, 6));
        server.Answers("/api/ad/fullscreen", {{200, Record({{"id", 11}, {"app_name", "Skyflit"}, {"icon_url", "/img/icon.png"},
                                                              {"image_url", "/img/full.png"}, {"link_url", "https://store.example/skyflit"}})}});
        server.Answers("/api/ad/banner", {{200, Record({{"id", 12}, {"app_name", "Purrow"}, {"icon_url", "/img/banner_icon.png"}})}});
    }
    // Makes the client but does not start it, so a test can still change its fields, such as
    // isChild or serverUrl, before calling Initialize.
    KOVAAdManager& Client() {
        auto& c = engine::SceneObject::Create("KOVAAdManager").AddComponent<KOVAAdManager>();
        c.serverUrl = server.base();
        // Two seconds keep the timeout cases short; the slow answers in the fault matrix are made
        // to last longer than this.
        c.requestTimeout = 2;
        // The listener reads the ad at the moment of the event, so the client must have set it
        // before invoking. A "?" in the list means an event came without an ad.
        c.OnFullscreenAdInit.AddListener([this, &c] { fullscreen.push_back(c.fullscreenAd ? c.fullscreenAd->app_name : "?"); });
        c.OnBannerAdInit.AddListener([this, &c] { banner.push_back(c.bannerAd ? c.bannerAd->app_name : "?"); });
        return c;
    }
    // Runs frames, letting real time pass, until `done` or `seconds` of real time.
    bool Play(const std::function<bool()>& done, double seconds = 10) {
        // The limit is real time and not a number of frames, because the server answers on its own
        // threads whatever pace the frames have.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more so that a condition met by the last step still counts.
        return done();
    }
    // Initialize adds one entry per kind and the fetched ad a second. A refused ad adds none, so
    // tests of failures wait for a log line instead.
    bool BothFetched() { return fullscreen.size() >= 2 && banner.size() >= 2; }
    // A good fullscreen ad from an earlier run, in the cache.
    void CachePrevious() {
        // The picture is 5 x 5, a size the server does not serve, so it can be recognised later.
        // It is given as a texture, and nothing needs to be served at its path.
        AdData previous;
        previous.id = 1;
        previous.app_name = "Previous";
        previous.image_url = "/img/old.png";
        previous.imageTexture = std::make_shared<engine::Texture>(5, 5);
        auto& c = engine::SceneObject::Create("Writer").AddComponent<KOVAAdManager>();
        c.SaveAdToLocal(AdType::Fullscreen, previous);
        // The writer is removed at once, so it is not around beside the client under test.
        engine::DestroyImmediate(c.sceneObject());
    }
    // Reads the file itself instead of asking a client, so it shows what is on disk and not what
    // is in memory.
    std::string CachedName() {
        std::ifstream in(dataDir / "ad_full.json");
        return nlohmann::json::parse(in).value("app_name", "");
    }
    game_test::FakeAdServer server;
    std::vector<std::string> fullscreen, banner;
};

TEST_F(AdClient, both_kinds_are_fetched_with_their_pictures_and_restored_from_the_cache_at_the_next_start) {
    auto& c = Client();
    c.Initialize();
    EXPECT_EQ(fullscreen, std::vector<std::string>{""});  // no cache, no default: an empty ad at once
    EXPECT_EQ(banner, std::vector<std::string>{""});
    ASSERT_TRUE(Play([&] { return BothFetched(); }));
    EXPECT_EQ(fullscreen.back(), "Skyflit");
    EXPECT_EQ(banner.back(), "Purrow");
    ASSERT_TRUE(c.fullscreenAd->imageTexture && c.fullscreenAd->iconTexture);
    EXPECT_EQ(c.fullscreenAd->imageTexture->width(), 40);
    EXPECT_EQ(c.fullscreenAd->iconTexture->width(), 8);
    // The banner record names no picture, so there is neither a texture here nor a picture file
    // further down.
    EXPECT_FALSE(c.bannerAd->imageTexture);
    EXPECT_EQ(c.LoadFullscreenNum, 1);
    EXPECT_EQ(c.LoadBannerNum, 1);
    for (const char* f : {"ad_full.json", "ad_full_icon.png", "ad_full_image.png", "ad_banner.json", "ad_banner_icon.png"})
        EXPECT_TRUE(std::filesystem::exists(dataDir / f)) << f;
    EXPECT_FALSE(std::filesystem::exists(dataDir / "ad_banner_image.png"));

    Restart();
    fullscreen.clear();
    banner.clear();
    // With both routes answering 500, whatever the second run shows can only come from the cache.
    server.Answers("/api/ad/fullscreen", {{500, "down"}});
    server.Answers("/api/ad/banner", {{500, "down"}});
    auto& again = Client();
    again.Initialize();
    // No frame has been stepped since Initialize, so the cache must have been read within that
    // call.
    ASSERT_TRUE(again.cachedFullscreenAd && again.cachedBannerAd);
    EXPECT_EQ(fullscreen, std::vector<std::string>{"Skyflit"});
    EXPECT_EQ(banner, std::vector<std::string>{"Purrow"});
    EXPECT_EQ(again.fullscreenAd->id, 11);
    EXPECT_EQ(again.fullscreenAd->link_url, "https://store.example/skyflit");
    ASSERT_TRUE(again.fullscreenAd->imageTexture);
    EXPECT_EQ(again.fullscreenAd->imageTexture->width(), 40);
    EXPECT_EQ(again.bannerAd->iconTexture->width(), 6);
}

TEST_F(AdClient, a_child_directed_client_asks_for_kids_ads) {
    for (bool child : {false, true}) {
        SCOPED_TRACE(child);
        Restart();
        fullscreen.clear();
        banner.clear();
        auto& c = Client();
        c.isChild = child;
        // The server keeps its request list across both rounds, so only the increase counts. The
        // plain path does not match requests with for_kids, which means the first round also shows
        // that the parameter is left out.
        const int before = server.count(child ? "/api/ad/fullscreen?for_kids=true" : "/api/ad/fullscreen");
        c.Initialize();
        ASSERT_TRUE(Play([&] { return BothFetched(); }));
        EXPECT_EQ(server.count(child ? "/api/ad/fullscreen?for_kids=true" : "/api/ad/fullscreen"), before + 1);
        EXPECT_EQ(server.count(child ? "/api/ad/banner?for_kids=true" : "/api/ad/banner") >= 1, true);
    }
}

TEST_F(AdClient, an_ad_for_this_application_is_refused_for_the_first_four_ads_of_a_kind) {
    const std::string self = Record({{"id", 5}, {"app_name", "Us"}, {"link_url", "https://store.example/details?id=com.example.animalgame"}});
    // The one answer repeats, so every fullscreen request gets the same ad.
    server.Answers("/api/ad/fullscreen", {{200, self}});
    auto& c = Client();
    c.Initialize();
    ASSERT_TRUE(Play([&] { return BothFetched(); }));
    // Ads 1 to 4 are refused and asked for again and the fifth is taken, which makes 5 requests
    // and a load count of 5. The banner has its own count and needs one request.
    EXPECT_EQ(server.count("/api/ad/fullscreen"), 5);
    EXPECT_EQ(c.LoadFullscreenNum, 5);
    EXPECT_EQ(c.fullscreenAd->app_name, "Us");
    EXPECT_EQ(server.count("/api/ad/banner"), 1);
}

TEST_F(AdClient, an_ad_with_only_a_half_picture_downloads_it_as_its_picture) {
    server.Answers("/api/ad/fullscreen", {{200, Record({{"app_name", "Half"}, {"image_half_url", "/img/half.png"}})}});
    auto& c = Client();
    c.Initialize();
    ASSERT_TRUE(Play([&] { return BothFetched(); }));
    ASSERT_TRUE(c.fullscreenAd->imageTexture);
    // Width 30 belongs to half.png; the ad has no imageTexture from anywhere else.
    EXPECT_EQ(c.fullscreenAd->imageTexture->width(), 30);
    EXPECT_EQ(server.count("/img/half.png"), 1);
}

TEST_F(AdClient, empty_answers_are_asked_again_a_few_times_with_a_pause) {
    server.Answers("/api/ad/fullscreen", {{200, ""}, {200, ""}, {200, Record({{"app_name", "Third"}})}});
    auto& c = Client();
    c.Initialize();
    // The longer limit leaves room for the pauses between requests.
    ASSERT_TRUE(Play([&] { return BothFetched(); }, 20));
    EXPECT_EQ(c.fullscreenAd->app_name, "Third");
    EXPECT_EQ(server.count("/api/ad/fullscreen"), 3);
    // Two empty answers came before the good one, so at least two pauses must have passed.
    EXPECT_GE(rt().time().unscaledTime, 2 * KOVAAdManager::kEmptyAnswerPause);

    Restart();
    server.Answers("/api/ad/fullscreen", {{200, ""}});
    // The three requests of the first run are still in the server's list and have to be taken off.
    const int before = server.count("/api/ad/fullscreen");
    auto& again = Client();
    again.Initialize();
    ASSERT_TRUE(Play([&] { return LoggedContaining("answered empty for the Fullscreen ad"); }, 30));
    // The first request is not a retry, hence the 1. The log line waited for above comes when the
    // client gives up.
    EXPECT_EQ(server.count("/api/ad/fullscreen") - before, 1 + KOVAAdManager::kEmptyAnswerRetries);
}

// Each way the server can fail ends with a logged error naming it; the previous ad stays current
// and in the cache, and nothing hangs.
TEST_F(AdClient, the_fault_matrix_keeps_the_previous_ad) {
    // A byte every 100 ms: the whole record would take 8 s, longer than the 2 s timeout.
    Answer drip{200, Record({{"app_name", "Drip"}, {"description", std::string(60, 'd')}})};
    // Each byte comes well within the timeout, so a limit on the silence between bytes would not
    // trip; only one on the whole request ends this.
    drip.drip = true;
    Answer slow{200, Record({{"app_name", "Slow"}})};
    // Twice the client's requestTimeout, so the client has given up before the answer is sent.
    slow.delayMs = 4000;
    Answer loop;
    struct Case {
        const char* name;
        Answer answer;
        const char* says;
    };
    // The 500 row carries a valid record, so the status alone must decide. The oversized row
    // expects a load error and not a parse error, which means the body is refused before it gets
    // to the parser. The rows with bad paths expect the field to be named.
    std::vector<Case> cases = {
        {"500", {500, "{\"app_name\": \"Error page\"}"}, "Failed to load Fullscreen ad: "},
        {"garbage", {200, "<html>not json</html>", "text/html"}, "KOVA AdData Json Parse Error: "},
        {"wrong type", {200, Record({{"id", "eleven"}})}, "KOVA AdData Json Parse Error: \"id\""},
        {"not an object", {200, "[{\"app_name\": \"x\"}]"}, "KOVA AdData Json Parse Error: "},
        {"oversized", {200, Record({{"app_name", std::string(200000, 'a')}})}, "Failed to load Fullscreen ad: "},
        {"slow drip", drip, "Failed to load Fullscreen ad: "},
        {"timeout", slow, "Failed to load Fullscreen ad: "},
        {"absolute url", {200, Record({{"image_url", "http://evil.example/x.png"}})}, "\"image_url\" is not a path on the ad server"},
        {"other host", {200, Record({{"icon_url", "//evil.example/x.png"}})}, "\"icon_url\" is not a path on the ad server"},
        {"climbing", {200, Record({{"image_half_url", "/img/../../secret"}})}, "\"image_half_url\" is not a path on the ad server"},
        {"other scheme", {200, Record({{"icon_url", "file:///etc/passwd"}})}, "\"icon_url\" is not a path on the ad server"},
    };
    // The route redirects to itself and its last answer repeats, so the chain ends only when the
    // client stops following.
    loop.redirect = "/api/ad/fullscreen";
    cases.push_back({"redirect loop", loop, "Failed to load Fullscreen ad: "});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        logLines.clear();
        fullscreen.clear();
        banner.clear();
        // The cache must be filled before Initialize, which reads it to choose the start ad.
        CachePrevious();
        server.Answers("/api/ad/fullscreen", {c.answer});
        auto& client = Client();
        client.Initialize();
        ASSERT_TRUE(Play([&] { return LoggedContaining(c.says); }, 15));
        // A few more frames give a late event or a late write to the cache the chance to show up
        // in the checks below.
        Step(3);
        EXPECT_EQ(client.fullscreenAd->app_name, "Previous");
        // Exactly one entry: the start event with the cached ad, and no second event for the
        // refused one.
        EXPECT_EQ(fullscreen, std::vector<std::string>{"Previous"});
        EXPECT_EQ(CachedName(), "Previous");
    }
}

// A redirect to another server is refused, for the record and for its pictures: the other server's
// ad never becomes the current one and is never asked for.
TEST_F(AdClient, a_redirect_to_another_server_is_refused_and_the_previous_ad_stays) {
    game_test::FakeAdServer other;
    other.Answers("/api/ad/fullscreen", {{200, Record({{"id", 66}, {"app_name", "Hijack"}})}});
    other.File("/img/full.png", Png(40, 20));
    Answer away;
    away.redirect = other.base() + "/api/ad/fullscreen";
    Answer picture;
    picture.redirect = other.base() + "/img/full.png";
    server.File("/img/moved.png", picture);
    server.Answers("/api/ad/banner", {{200, Record({{"id", 12}, {"app_name", "Purrow"}, {"icon_url", "/img/moved.png"}})}});
    CachePrevious();
    server.Answers("/api/ad/fullscreen", {away});
    auto& client = Client();
    client.Initialize();
    ASSERT_TRUE(Play([&] { return LoggedContaining("Failed to load Fullscreen ad: Redirect to another host refused") &&
                                  banner.size() >= 2; }));
    EXPECT_EQ(client.fullscreenAd->app_name, "Previous");
    EXPECT_EQ(CachedName(), "Previous");
    EXPECT_EQ(client.bannerAd->app_name, "Purrow");
    EXPECT_FALSE(client.bannerAd->iconTexture);
    EXPECT_TRUE(LoggedContaining("/img/moved.png error: Redirect to another host refused"));
    EXPECT_TRUE(other.requests().empty());
}

TEST_F(AdClient, a_refused_connection_is_reported_to_listeners_and_logged) {
    auto& c = Client();
    // Replaces the address set by Client(), which works because nothing has been requested yet.
    c.serverUrl = "http://127.0.0.1:1";
    std::vector<std::string> failures;
    c.OnAdFailed.AddListener([&](const std::string& m) { failures.push_back(m); });
    c.Initialize();
    ASSERT_TRUE(Play([&] { return failures.size() == 2; }));
    // Only the common start is checked, since either kind may fail first; the log lines below
    // cover both.
    EXPECT_EQ(failures[0].rfind("Failed to load ", 0), 0u);
    EXPECT_TRUE(LoggedContaining("Failed to load Fullscreen ad: "));
    EXPECT_TRUE(LoggedContaining("Failed to load Banner ad: "));
}

TEST_F(AdClient, a_bad_picture_leaves_its_texture_empty_and_the_ad_is_still_taken) {
    const std::string png = Png(8, 8);
    std::string bomb = png;
    bomb[16] = 0, bomb[17] = 0, bomb[18] = 0x10, bomb[19] = 0;  // claims 4096 x 8
    bomb[20] = 0, bomb[21] = 0, bomb[22] = 0x10, bomb[23] = 0;  // x 4096
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The first three rows are downloaded whole and refused by the decoder. The last is 10 bytes
    // over the size limit and is looked for only by the download error.
    const Case cases[] = {
        {"not png", "GIF89a....", "not a PNG"},
        {"truncated", png.substr(0, png.size() / 2), "truncated or damaged"},
        {"bomb", bomb, "outside the limits"},
        {"too big", std::string(game::AdLimits::kMaxPictureBytes + 10, '\x89'), "Failed to download texture from: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        logLines.clear();
        fullscreen.clear();
        banner.clear();
        // Only the full picture is replaced. The icon stays good, so the checks below show that
        // one bad picture does not cost the ad its other one.
        server.File("/img/full.png", c.bytes);
        auto& client = Client();
        client.Initialize();
        ASSERT_TRUE(Play([&] { return BothFetched(); }));
        EXPECT_EQ(client.fullscreenAd->app_name, "Skyflit");
        EXPECT_FALSE(client.fullscreenAd->imageTexture);
        EXPECT_TRUE(client.fullscreenAd->iconTexture);
        EXPECT_TRUE(LoggedContaining("Failed to download texture from: " + server.base() + "/img/full.png error: "));
        EXPECT_TRUE(LoggedContaining(c.says));
    }
}

TEST_F(AdClient, a_corrupt_or_swapped_cache_is_said_and_the_default_ad_is_used) {
    const std::string png = Png(4, 4);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool record;  // the record is still read (a picture was bad)
    };
    // Each row damages one file of a good cache. The huge record is spaces, one byte over the
    // limit. Two rows swap kinds: a PNG where the record belongs, and JSON where the picture
    // belongs.
    const Case cases[] = {
        {"garbage record", "ad_full.json", "{\"app_name\": ", false},
        {"picture as record", "ad_full.json", png, false},
        {"huge record", "ad_full.json", std::string(game::AdLimits::kMaxRecordBytes + 1, ' '), false},
        {"hostile record", "ad_full.json", Record({{"image_url", "http://evil.example/x.png"}}), false},
        {"record as picture", "ad_full_image.png", Record({{"app_name", "x"}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        logLines.clear();
        CachePrevious();
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the client reads it.
        std::ofstream(dataDir / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        // Made without Client() and never initialized: the cache is read by the direct call below,
        // and no request is involved.
        auto& client = engine::SceneObject::Create("KOVAAdManager").AddComponent<KOVAAdManager>();
        client.defaultFullscreenAd.app_name = "Default";
        const auto cached = client.LoadAdFromLocal(AdType::Fullscreen);
        EXPECT_TRUE(LoggedContaining("LoadAdFromLocal Error: "));
        EXPECT_EQ(cached.has_value(), c.record);
        // With a bad picture the record is still returned, just without its texture.
        if (cached) EXPECT_FALSE(cached->imageTexture);
    }
    // A missing cache is no error.
    Restart();
    logLines.clear();
    auto& client = engine::SceneObject::Create("KOVAAdManager").AddComponent<KOVAAdManager>();
    // CachePrevious writes only the fullscreen kind, so no banner cache exists in this test.
    EXPECT_FALSE(client.LoadAdFromLocal(AdType::Banner));
    EXPECT_FALSE(LoggedContaining("LoadAdFromLocal Error: "));
}

TEST_F(AdClient, an_accepted_ad_without_pictures_keeps_the_earlier_picture_files) {
    CachePrevious();
    // This record names no picture at all, so there is nothing to download or to write over the
    // old picture file.
    server.Answers("/api/ad/fullscreen", {{200, Record({{"id", 2}, {"app_name", "Plain"}})}});
    auto& c = Client();
    c.Initialize();
    ASSERT_TRUE(Play([&] { return BothFetched(); }));
    EXPECT_EQ(CachedName(), "Plain");
    Restart();
    auto& again = engine::SceneObject::Create("KOVAAdManager").AddComponent<KOVAAdManager>();
    const auto cached = again.LoadAdFromLocal(AdType::Fullscreen);
    ASSERT_TRUE(cached && cached->imageTexture);
    EXPECT_EQ(cached->app_name, "Plain");
    // Width 5 is the picture from CachePrevious. The cached record and the picture beside it can
    // therefore come from different ads.
    EXPECT_EQ(cached->imageTexture->width(), 5);
}

}  // namespace
