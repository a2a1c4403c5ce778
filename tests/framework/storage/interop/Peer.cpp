/*
 * Builds a C# program with mcs once per process and runs it under mono for the tests. Whichever
 * accessor is called first creates the single Peer, whose constructor makes the folder and
 * compiles; its destructor removes the folder at exit. RunPeer does not look at the build result,
 * so callers check PeerBuildError first.
 */
#include "Peer.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#ifndef CW_PEER_SOURCE
#error "CW_PEER_SOURCE names SavePeer.cs"
#endif

namespace {

struct Peer {
    std::string dir;
    std::string error;
    Peer() {
        char pattern[] = "/tmp/cragwatch-peer-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot create a temporary folder";
            return;
        }
        dir = pattern;
        // Redirecting stderr brings the compiler's messages into r.out, from where they reach the
        // error text.
        const PeerResult r = RunCommand("mcs -nologo -out:" + dir + "/Kestrune.exe '" +
                                        std::string(CW_PEER_SOURCE) + "' 2>&1");
        if (r.exitCode != 0)
            error =
                "compiling the .NET peer with mcs failed (is mono-complete installed? "
                "scripts/setup installs it): " +
                r.out;
    }
    ~Peer() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

Peer& Instance() {
    static Peer peer;
    return peer;
}

}  // namespace

PeerResult RunCommand(const std::string& command) {
    PeerResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    // A command that exits with 2 gives 2; one ended by a signal gives -1, the same as when popen
    // fails.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string& PeerDirectory() {
    return Instance().dir;
}
const std::string& PeerBuildError() {
    return Instance().error;
}

PeerResult RunPeer(const std::string& arguments) {
    // The arguments reach the shell as they are, so callers quote their own paths.
    return RunCommand("mono '" + Instance().dir + "/Kestrune.exe' " + arguments);
}
