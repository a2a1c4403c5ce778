// Starts the repository's ad server on 127.0.0.1 (a free port) for one test and stops it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace AdsTest {

// Runs a Python child process for as long as the object lives. The constructor forks, then blocks
// until the child prints one line on its standard output, which carries the chosen port; Url()
// builds on that port. The destructor ends the child and reaps it.
class AdServer {
public:
    explicit AdServer(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> argv{
            "python3", std::string(CW_SOURCE_DIR) + "/tools/adserver/adserver.py",
            "--host",  "127.0.0.1",
            "--port",  "0",
            "--seed",  "1"};
        // The caller's options follow the defaults. Port 0 lets the system pick a free one.
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ == 0) {
            // Goes with the test if it dies; says nothing on the test's own output.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], 1);
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            close(out[0]);
            close(out[1]);
            std::vector<char*> c;
            for (auto& a : argv) c.push_back(a.data());
            c.push_back(nullptr);
            execvp("python3", c.data());
            _exit(127);
        }
        // While the parent held this write end, fgets would never see end of file if the child
        // exited without printing.
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {0};
        if (!f || !fgets(line, sizeof line, f)) throw std::runtime_error("ad server did not start");
        fclose(f);
        std::string s(line);
        // The port follows the last colon: a line ending in ":41234" gives 41234, and stoi stops
        // at the newline.
        auto colon = s.rfind(':');
        port_ = std::stoi(s.substr(colon + 1));
    }
    ~AdServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// An address where nothing listens.
inline std::string DeadUrl() {
    return "http://127.0.0.1:9";
}

}  // namespace AdsTest
