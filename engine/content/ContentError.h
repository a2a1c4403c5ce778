// A problem found in authored content: the file, the JSON path inside it ("/list/2/x", ""
// for the whole document) and what was expected. Text form: "<file> <path>: <message>",
// with "/" standing for the whole document.
#pragma once

#include <string>
#include <vector>

namespace Engine::Content {

struct ContentError {
    std::string file;
    std::string path;
    std::string message;
    std::string ToString() const {
        return file + " " + (path.empty() ? "/" : path) + ": " + message;
    }
};

using ContentErrors = std::vector<ContentError>;

}  // namespace Engine::Content
