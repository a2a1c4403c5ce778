// The offline queue against the local collector: records written while it is down leave
// once it answers, each exactly once and in order, and survive a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "Collector.h"
#include "engine/log/Log.h"
#include "framework/analytics/DesktopAnalytics.h"
#include "framework/analytics/EventQueue.h"
#include "framework/remoteconfig/CompletionQueue.h"

using namespace Kestrune::Analytics;
namespace fs = std::filesystem;

namespace {

// The completion queue belongs to the fixture and so outlives every DesktopAnalytics object that a
// test body builds on it.
struct QueueTest : ::testing::Test {
    fs::path dir;
    Kestrune::RemoteConfig::CompletionQueue completions;

    void SetUp() override {
        Engine::Log::SetConsole(false);
        // Process id and test name together keep tests apart that run at the same time in separate
        // processes.
        dir = fs::temp_directory_path() /
              ("cw-queue-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Engine::Log::SetConsole(true);
    }
    std::string Db() const { return (dir / "analytics.db").string(); }
    UploadSettings Settings(const std::string& url) const {
        UploadSettings s;
        s.collectorUrl = url;
        s.batchSize = 7;  // several batches for a few dozen records
        // Short waits between attempts, from 0.02 to 0.1 seconds, let several retries fit into a
        // test.
        s.firstRetryDelay = 0.02;
        s.maxRetryDelay = 0.1;
        s.requestTimeoutMs = 2000;
        return s;
    }
};

// Both ends are included. Record 3 is named "e3" and carries the text "3" and the number 0.75.
// Numbering from 1 in a new database makes the number in the name equal to the record's sequence
// number.
void LogNumbered(DesktopAnalytics& sdk, int from, int to) {
    for (int i = from; i <= to; ++i)
        sdk.LogEvent("e" + std::to_string(i), {{"i", std::to_string(i)}, {"v", double(i) / 4}});
}

// Up to ten seconds for the queue to have nothing waiting.
bool WaitUntilSent(const std::string& db) {
    // Looks at the database through a queue of its own. Something else has to do the sending
    // meanwhile, so the DesktopAnalytics object must still be alive when this is called.
    EventQueue q(db);
    for (int i = 0; i < 1000 && q.WaitingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return q.WaitingCount() == 0;
}

// Exactly the records e1..en, each once, in order.
void ExpectInOrder(const nlohmann::json& got, int n) {
    // A wrong size leaves this helper before the loop could index past the end; the calling test
    // still goes on.
    ASSERT_EQ(got.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(got[i]["seq"], i + 1);
        EXPECT_EQ(got[i]["name"], "e" + std::to_string(i + 1));
        EXPECT_EQ(got[i]["params"]["i"], std::to_string(i + 1));
    }
}

// A collector that keeps its first upload waiting, unanswered, until the sender hangs up,
// and answers the next one: an upload still in flight when the game quits.
class StallingCollector {
public:
    // The thread starts last, once the socket listens and the port is known. If binding or
    // listening fails, port_ stays 0 and no thread is started.
    StallingCollector() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listen_, 4) != 0)
            return;
        socklen_t n = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~StallingCollector() {
        // Wakes the thread if it is blocked in accept; closing the descriptor alone would not do
        // that on Linux, and the join could then wait forever.
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/records"; }
    // Up to ten seconds for the first upload to be waiting here.
    bool WaitForStalled() const {
        for (int i = 0; i < 1000 && !stalled_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return stalled_;
    }
    // The body of the answered upload; empty when none came.
    std::string Answered() const {
        std::lock_guard lock(mutex_);
        return answered_;
    }

private:
    // Takes two connections strictly one after the other: the second is not accepted until the
    // sender has hung up the first.
    void Serve() {
        const int first = accept(listen_, nullptr, nullptr);
        if (first < 0) return;
        stalled_ = true;
        char buf[4096];
        // Reads and throws away the upload until the sender closes the connection or it fails. No
        // answer is ever written to it.
        while (recv(first, buf, sizeof buf, 0) > 0) {
        }
        close(first);
        const int second = accept(listen_, nullptr, nullptr);
        if (second < 0) return;
        std::string request;
        // A request may arrive in several pieces, so the search for the end of the headers starts
        // over after each one.
        for (;;) {
            const size_t head = request.find("\r\n\r\n");
            if (head != std::string::npos) {
                const size_t at = request.find("Content-Length: ");
                const size_t length =
                    at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                // The 4 is the blank line that ends the headers. With head at 100 and a length of
                // 250 the request is whole at 354 bytes.
                if (request.size() >= head + 4 + length) {
                    std::lock_guard lock(mutex_);
                    // Stored before the reply goes out, so a sender that has its answer can quit
                    // and the body is already here to be read.
                    answered_ = request.substr(head + 4, length);
                    break;
                }
            }
            const ssize_t got = recv(second, buf, sizeof buf, 0);
            if (got <= 0) break;
            request.append(buf, static_cast<size_t>(got));
        }
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        // MSG_NOSIGNAL turns a sender that has already hung up into an error result; otherwise
        // SIGPIPE would end the whole test program.
        if (send(second, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) {
        }
        close(second);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stalled_{false};
    mutable std::mutex mutex_;
    std::string answered_;
    std::thread thread_;
};

}  // namespace

TEST_F(QueueTest, AnUploadInFlightAtQuitIsCancelledAndTheLastAttemptStillSendsTheRecords) {
    StallingCollector collector;
    {
        // The block ends this object while its first upload is still unanswered. Only a second
        // connection gets a reply, so the records can arrive just by a further attempt made during
        // shutdown.
        DesktopAnalytics sdk(Db(), Settings(collector.Url()), completions);
        LogNumbered(sdk, 1, 3);
        ASSERT_TRUE(collector.WaitForStalled());
    }
    // With exceptions off, an empty or broken body becomes a discarded value, and the next check
    // fails with the text that came.
    const auto body = nlohmann::json::parse(collector.Answered(), nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << collector.Answered();
    ExpectInOrder(body["records"], 3);
    EXPECT_EQ(EventQueue(Db()).WaitingCount(), 0);
}

TEST_F(QueueTest, RecordsWrittenWhileTheCollectorIsDownLeaveOnceItAnswers) {
    // The address has to be known before any collector exists, so the port is picked first and the
    // collector is later started on that same one.
    const int port = FreePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/records";
    DesktopAnalytics sdk(Db(), Settings(url), completions);
    LogNumbered(sdk, 1, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a few failed attempts
    {
        EventQueue q(Db());
        // Failed attempts must neither drop a record nor mark it as sent.
        EXPECT_EQ(q.WaitingCount(), 20);
    }
    Collector collector(dir, port);
    ASSERT_TRUE(collector.Running());
    LogNumbered(sdk, 21, 30);
    // The twenty records from the outage have to come before the ten written after it.
    ExpectInOrder(collector.WaitFor(30), 30);
    EXPECT_TRUE(WaitUntilSent(Db()));
    // The worker's reports reach this (the main) thread through the completion queue.
    for (int i = 0; i < 1000 && sdk.UploadedCount() < 30; ++i) {
        completions.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(sdk.UploadedCount(), 30);
    EXPECT_EQ(collector.Records().size(), 30u);  // nothing sent twice afterwards
}

TEST_F(QueueTest, RefusedAndLostAnswersAreRetriedWithoutDuplicates) {
    struct Case {
        int fail;
        int drop;
    };
    const Case cases[] = {{3, 0}, {0, 2}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fail " + std::to_string(c.fail) + ", drop " + std::to_string(c.drop));
        // Both sides start from nothing in each row, because ExpectInOrder wants sequence numbers
        // from 1 again.
        fs::remove(Db());
        fs::remove(dir / "collector.db");
        // Port 0 leaves the choice to the collector, which reports it through the port file; Url()
        // then has the real number.
        Collector collector(dir, 0, c.fail, c.drop);
        ASSERT_TRUE(collector.Running());
        {
            DesktopAnalytics sdk(Db(), Settings(collector.Url()), completions);
            LogNumbered(sdk, 1, 25);
            ExpectInOrder(collector.WaitFor(25), 25);
            // The collector may hold a batch whose answer was lost before the retry that
            // lets this side mark it: wait for the marks too.
            EXPECT_TRUE(WaitUntilSent(Db()));
        }
        // Checked again once the sender is gone: a batch stored twice would make more than 25
        // records.
        ExpectInOrder(collector.Records(), 25);
        EventQueue q(Db());
        EXPECT_EQ(q.WaitingCount(), 0);
    }
}

TEST_F(QueueTest, RecordsSurviveAKilledProcessAndAreUploadedNextRun) {
    // The fixed seed repeats the same pauses in every run. Each lies between 0 and 20
    // milliseconds, so the kill hits the writer at different points of its work.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pause(0, 20000);
    int64_t total = 0;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Kestrune::RemoteConfig::CompletionQueue q;
            DesktopAnalytics sdk(Db(), UploadSettings{}, q);
            EventQueue reader(Db());
            // Numbering goes on from what is waiting: with 34 records there, the next is e35. This
            // holds as long as no record leaves the queue during these rounds.
            int next = static_cast<int>(reader.WaitingCount()) + 1;
            // Has no end of its own: the child leaves by SIGKILL or _exit, so it never runs the
            // rest of the test.
            for (int i = next;; ++i) {
                LogNumbered(sdk, i, i);
                // Records next to next + 20 are written by now, which makes 21, the number the
                // parent adds to its total.
                if (i == next + 20) {
                    const char r = 'r';
                    if (write(fds[1], &r, 1) != 1) _exit(3);
                }
            }
        }
        // With the parent's own writing end closed, the read below returns 0 if the child dies
        // early, instead of blocking forever.
        close(fds[1]);
        char r = 0;
        ASSERT_EQ(read(fds[0], &r, 1), 1) << "the writing child died on its own";
        close(fds[0]);
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirms that the signal ended the child and that it had not left by itself before.
        ASSERT_TRUE(WIFSIGNALED(status));
        EventQueue q(Db());
        const int64_t now = q.WaitingCount();
        EXPECT_GE(now, total + 21) << "round " << round;  // at least what was signalled
        total = now;
    }
    {
        // Every record is whole and numbered without a gap.
        EventQueue q(Db());
        auto all = q.Waiting(static_cast<int>(total));
        ASSERT_EQ(static_cast<int64_t>(all.size()), total);
        for (int64_t i = 0; i < total; ++i) {
            EXPECT_EQ(all[i].seq, i + 1);
            EXPECT_EQ(all[i].name, "e" + std::to_string(i + 1));
        }
    }
    Collector collector(dir, 0);
    ASSERT_TRUE(collector.Running());
    // Logs nothing new: all that it sends was left in the database by the killed processes.
    DesktopAnalytics sdk(Db(), Settings(collector.Url()), completions);
    ExpectInOrder(collector.WaitFor(static_cast<size_t>(total)), static_cast<int>(total));
}

TEST_F(QueueTest, AnUnusableDataFolderIsReportedByTheDependencyCheck) {
    // A plain file takes the place of a folder in the path, so no database can be created beneath
    // it.
    std::ofstream(dir / "taken") << "a file where the folder should be";
    Engine::LogCapture log;
    DesktopAnalytics sdk((dir / "taken" / "analytics.db").string(), {}, completions);
    sdk.LogEvent("lost", {});  // nothing to write into, and no crash
    // Stays empty until the callback runs, which tells "no answer yet" from any status.
    std::optional<DependencyStatus> status;
    sdk.CheckDependencies([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status);  // answers on the main thread's next drain
    completions.Drain();
    EXPECT_EQ(status, DependencyStatus::UnavailableOther);
    EXPECT_TRUE(log.Contains("cannot be opened"));
}
