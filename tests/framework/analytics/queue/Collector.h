// The local collector (tools/collector) as a child process on 127.0.0.1, for the upload
// tests: started on a given or free port, stopped by its process id.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "framework/remoteconfig/Http.h"

// posix_spawnp is given this so that the child gets the environment of the test process; POSIX
// leaves the declaration to the program.
extern char** environ;

// Binding to port 0 lets the system choose an unused port, and getsockname reads back which one.
// The socket is closed before returning so that another process can bind that number.
inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

class Collector {
public:
    Collector(const std::filesystem::path& dir, int port, int fail = 0, int drop = 0)
        : portFile_((dir / ("port-" + std::to_string(port))).string()) {
        // A file left by an earlier collector with the same port argument would be read at once as
        // this one's answer. Port 0 always maps to "port-0", so this happens whenever one folder
        // is used twice.
        std::filesystem::remove(portFile_);
        std::vector<std::string> args = {
            "python3",     std::string(CW_SOURCE_DIR) + "/tools/collector/collector.py",
            "--port",      std::to_string(port),
            "--db",        (dir / "collector.db").string(),
            "--port-file", portFile_,
            "--fail",      std::to_string(fail),
            "--drop",      std::to_string(drop),
            "--quiet"};
        // These pointers lead into the strings of args, which therefore must stay unchanged until
        // the spawn is done. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // Up to twenty seconds: a loaded machine (the whole suite at once) starts Python slowly.
        for (int i = 0; i < 2000 && pid_ > 0; ++i) {
            // Reading fails while the file is missing or still empty, and the loop tries again. If
            // no number ever comes, port_ stays 0 and Running() is false.
            std::ifstream in(portFile_);
            if (in >> port_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Collector() {
        // The check is essential, since kill with -1 would signal every process the user may
        // signal. Waiting afterwards reaps the child, so it is gone before another collector opens
        // the same database.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Running() const { return pid_ > 0 && port_ > 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/records"; }

    // A failed request counts as no records, so WaitFor simply asks again.
    nlohmann::json Records() const {
        auto r = Kestrune::RemoteConfig::HttpGet(Url(), 2000);
        return r.Ok() ? nlohmann::json::parse(r.body) : nlohmann::json::array();
    }
    // Waits up to ten seconds for at least n records.
    nlohmann::json WaitFor(size_t n) const {
        nlohmann::json got;
        for (int i = 0; i < 1000; ++i) {
            got = Records();
            if (got.size() >= n) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After the time limit this returns whatever came last, possibly fewer than n, so the
        // caller must check the size.
        return got;
    }

private:
    std::string portFile_;
    pid_t pid_ = -1;
    int port_ = 0;
};
