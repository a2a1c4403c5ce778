/*
 * Follows a remote-config document from a URL through DesktopRemoteConfig and its cache file into
 * Config values. Run plays one app launch: a new service over the fixture's cache path, a Fetch,
 * then drains of the completion queue until the fetched event is raised. Two Runs in one test
 * share the cache file, so the second shows what the first left on disk. The service, event and
 * listener live on the stack of Run, which unhooks the listener and uninstalls the service before
 * returning.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "TinyServer.h"
#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "framework/remoteconfig/CompletionQueue.h"
#include "framework/remoteconfig/DesktopRemoteConfig.h"
#include "framework/remoteconfig/RemoteConfig.h"

using namespace Kestrune::RemoteConfig;
namespace fs = std::filesystem;

namespace {

struct RemoteConfigTest : ::testing::Test {
    Engine::Application app;
    CompletionQueue queue;
    fs::path dir;
    std::vector<std::unique_ptr<Engine::DataAsset>> assets;

    void SetUp() override {
        // The process id and the test name keep tests that run side by side in different processes
        // from sharing a cache file.
        dir = fs::temp_directory_path() /
              ("cw-rc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed earlier run with the same process id may have left files here, and an old
        // cache would replace the defaults the tests expect.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        InstallService(nullptr);
        fs::remove_all(dir);
    }
    std::string Cache() const { return (dir / "remote-config.json").string(); }
    // The temporary stream is flushed and closed at the end of its statement, so the file is
    // complete before its URL is returned.
    std::string WriteDoc(const std::string& name, const std::string& body) {
        fs::path p = dir / name;
        std::ofstream(p) << body;
        return "file://" + p.string();
    }

    // The returned reference stays valid as more configs are added: the vector owns pointers, and
    // growing it moves those, not the Config objects.
    Config& NewConfig(const char* key, const char* def) {
        auto c = std::make_unique<Config>();
        c->key = key;
        c->defaultValue = def;
        c->OnAfterDeserialize();
        assets.push_back(std::move(c));
        return static_cast<Config&>(*assets.back());
    }

    // Drains the completion queue (the main thread's job) until `done` or a few seconds.
    template <class F>
    bool DrainUntil(F done) {
        // At most 500 rounds with a 10 ms sleep, so about 5 seconds. The second check skips the
        // sleep when the drain has just satisfied `done`.
        for (int i = 0; i < 500 && !done(); ++i) {
            queue.Drain();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    // One launch: a fresh service over the same cache, Fetch, then the frames that follow.
    struct Launch {
        int64_t spacing = 0;
        bool fetched = false;
        bool failed = false;
    };
    Launch Run(const std::string& url, long timeoutMs = 2000) {
        DesktopRemoteConfig service(url, Cache(), queue, timeoutMs);
        InstallService(&service);
        // Each launch gets a fresh Config with default 30, so a different value must have come
        // through the service and not from an earlier launch's object.
        Config& spacing = NewConfig("ads_spacing", "30");
        Kestrune::Events::Event fetchedEvent;
        Launch r;
        auto& rc =
            app.Scenes().ActiveScene().CreateObject("rc").AddConfiguredComponent<RemoteConfig>(
                [&](RemoteConfig& c) {
                    c.remoteConfigFetchedEvent = &fetchedEvent;
                    c.configs = {&spacing};
                });
        struct Hear : Kestrune::Events::IEventListener<> {
            bool* flag;
            void OnEventRaised() override { *flag = true; }
        } hear;
        hear.flag = &r.fetched;
        // The listener has to be in place before Fetch, or an event raised during the call would
        // be missed and DrainUntil would time out.
        fetchedEvent.AddListener(&hear);
        rc.Fetch();
        EXPECT_TRUE(DrainUntil([&] { return r.fetched; }));
        queue.Drain();  // the activation completes on a later frame
        r.failed = service.LastFetchStatus() == FetchStatus::Failure;
        r.spacing = spacing.Value().LongValue();
        fetchedEvent.RemoveListener(&hear);
        InstallService(nullptr);
        return r;
    }
};

}  // namespace

TEST_F(RemoteConfigTest, AFetchedDocumentIsReadOnTheNextLaunch) {
    TinyServer server(R"({"ads_spacing": 90, "ads_min_level": "3"})");
    Launch first = Run(server.Url());
    EXPECT_FALSE(first.failed);
    // This launch converted the values active before the fetch: the defaults.
    EXPECT_EQ(first.spacing, 30);
    Launch second = Run(TinyServer::UnreachableUrl());
    EXPECT_TRUE(second.failed);
    EXPECT_EQ(second.spacing, 90);  // the last good copy, although the server is gone
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheLastGoodCopyThenTheDefaults) {
    struct Case {
        const char* name;
        std::string url;
        const char* reason;
    };
    // Accepts the connection but sends nothing, so the 300 ms timeout passed to Run is what ends
    // that case.
    TinyServer slow("{}", false);
    // Each reason is a fragment the log must contain; "imeout" matches both "Timeout" and
    // "timeout". 1e999 is valid JSON syntax but too large for a double, and it is reported like
    // the truncated document.
    const Case cases[] = {
        {"malformed", WriteDoc("bad.json", R"({"ads_spacing": 45,)"), "malformed document"},
        {"not an object", WriteDoc("list.json", "[1, 2]"), "not a JSON object"},
        {"number out of range", WriteDoc("big.json", R"({"ads_spacing": 1e999})"),
         "malformed document"},
        {"nested value", WriteDoc("nested.json", R"({"ads_spacing": {"a": 1}})"), "not text"},
        {"unreachable", TinyServer::UnreachableUrl(), "remote config: fetch"},
        {"slow", slow.Url(), "imeout"},
        {"missing file", "file://" + (dir / "none.json").string(), "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a cached 75. Left in place, it would be read here instead
        // of the default 30.
        fs::remove(Cache());
        {
            Engine::LogCapture log;
            Launch r = Run(c.url, 300);
            EXPECT_TRUE(r.failed);
            EXPECT_EQ(r.spacing, 30);  // no copy yet: the default
            EXPECT_TRUE(log.Contains(c.reason));
            EXPECT_TRUE(log.Contains("using the defaults"));
        }
        // Now the same failure with a good copy present: the launch must report the failure and
        // still read 75.
        std::ofstream(Cache()) << R"({"ads_spacing": 75})";
        Launch again = Run(c.url, 300);
        EXPECT_TRUE(again.failed);
        EXPECT_EQ(again.spacing, 75);
        // The bad document did not replace the good copy.
        std::ifstream in(Cache());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, R"({"ads_spacing": 75})");
    }
}

TEST_F(RemoteConfigTest, ADamagedCopyFallsBackToTheDefaults) {
    std::ofstream(Cache()) << "{{{";
    Engine::LogCapture log;
    // Run also expects the fetched event, so a damaged copy must not keep the launch from
    // completing.
    Launch r = Run("");
    EXPECT_EQ(r.spacing, 30);
    EXPECT_TRUE(log.Contains("is unreadable"));
    EXPECT_TRUE(log.Contains("no remote-config URL set"));
}

TEST_F(RemoteConfigTest, FetchConvertsEveryConfigInOrderThenRaisesOnce) {
    DefaultsOnlyService service;
    InstallService(&service);
    Config& a = NewConfig("a", "1");
    Config& b = NewConfig("b", "2");
    Kestrune::Events::Event fetched;
    struct Count : Kestrune::Events::IEventListener<> {
        int n = 0;
        void OnEventRaised() override { ++n; }
    } count;
    fetched.AddListener(&count);
    auto& rc = app.Scenes().ActiveScene().CreateObject("rc").AddConfiguredComponent<RemoteConfig>(
        [&](RemoteConfig& c) {
            c.remoteConfigFetchedEvent = &fetched;
            // Listed as b, a, the reverse of creation and alphabetical order, so the log shows
            // that the list decides the order.
            c.configs = {&b, &a};
        });
    Engine::LogCapture log;
    rc.Fetch();
    // The queue is not drained first: with this service the event is raised before Fetch returns.
    EXPECT_EQ(count.n, 1);
    auto lines = log.Messages(Engine::LogLevel::Info);
    // Index of the first Info line that starts with `s`, or -1. rfind with position 0 can match at
    // the start alone.
    auto at = [&](const std::string& s) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(s, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    // Must be an ASSERT: a missing b line would give -1, which is less than the index of a, and
    // the order check below would pass.
    ASSERT_GE(at("b, Default, 2, Remote, 2, Default"), 0);
    EXPECT_LT(at("b, Default"), at("a, Default"));
    // A failed fetch still converts from the registered defaults.
    EXPECT_EQ(a.Value().LongValue(), 1);
    EXPECT_TRUE(log.Contains("RemoteConfig.Fetch failed"));
    fetched.RemoveListener(&count);
}

TEST_F(RemoteConfigTest, DuplicateKeysAreAnAuthoringError) {
    Config& a = NewConfig("same", "1");
    Config& b = NewConfig("same", "2");
    auto& rc = app.Scenes().ActiveScene().CreateObject("rc").AddConfiguredComponent<RemoteConfig>(
        [&](RemoteConfig& c) {
            c.configs = {&a, &b};
        });
    // The exception comes out of Fetch itself, without a queue drain, although the two configs are
    // separate assets.
    EXPECT_THROW(rc.Fetch(), std::logic_error);
}

TEST_F(RemoteConfigTest, QuittingDuringASlowFetchDoesNotWaitForTheServer) {
    TinyServer slow("{}", false);
    // The clock also covers the service's destructor, which runs at the end of the inner block
    // while `slow` still holds the connection open.
    const auto start = std::chrono::steady_clock::now();
    {
        DesktopRemoteConfig service(slow.Url(), Cache(), queue, 60000);
        service.SetDefaults({{"k", "1"}});
        service.Fetch(0, nullptr);
        // Gives the request time to get under way, so that the destructor meets a fetch in
        // progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Far below the minute the request would otherwise wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    queue.Drain();  // the cancelled fetch's completion finds the service gone
}
