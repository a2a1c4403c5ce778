// Where tests put what they leave behind. ctest runs a suite and its twin under another video
// driver at the same moment, so no two runs share a file: pictures for people to look at go to
// CW_TEST_OUTPUT_DIR when the test's environment names one (else the build folder), and what
// a test writes and reads back (a game's screenshot, its save folder) lives in a fresh
// temporary folder of its own. Header-only.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Cragwatch::Testing {

// The folder for pictures, made when missing.
inline std::filesystem::path OutputDir() {
    const char* env = std::getenv("CW_TEST_OUTPUT_DIR");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : CW_BINARY_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

inline std::string OutputPath(const std::string& file) {
    return (OutputDir() / file).string();
}

// A copy of `file` (written and read back in a scratch folder) left as `name` in the output
// folder for people to look at.
inline void KeepForViewing(const std::string& file, const std::string& name) {
    std::error_code ec;
    std::filesystem::copy_file(file, OutputPath(name),
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "cw-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace Cragwatch::Testing
