// Runs the .NET peer: compiled from SavePeer.cs with Mono's compiler on first use, into a
// fresh temporary folder. A missing compiler or runtime fails the caller's test.
#pragma once

#include <string>

struct PeerResult {
    int exitCode = -1;
    std::string out;
};

// The folder the peer was built in (also a scratch folder for the test's files).
const std::string& PeerDirectory();
// "" when the peer is built, else why it is not.
const std::string& PeerBuildError();
PeerResult RunPeer(const std::string& arguments);
PeerResult RunCommand(const std::string& command);
