// FileOps: the few file operations a store performs, behind one seam so that tests can make
// any of them fail. The real one is durable: a written file is flushed and fsynced before it
// is closed, and SyncDirectory makes renames and removals in a folder survive a power cut.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune::DataStorage {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, std::string operation)
        : std::runtime_error(message), operation_(std::move(operation)) {}
    const std::string& operation() const { return operation_; }

private:
    std::string operation_;
};

class FileOps {
public:
    virtual ~FileOps() = default;
    virtual bool Exists(const std::string& path) = 0;
    // The whole file; nullopt when it cannot be opened. Throws FileError on a read error.
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& path) = 0;
    // Creates or truncates, writes everything, fsyncs, closes. Throws FileError.
    virtual void Write(const std::string& path, std::span<const uint8_t> bytes) = 0;
    // Replaces `to` if it exists. Throws FileError.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Absent is fine. Throws FileError on any other failure.
    virtual void Remove(const std::string& path) = 0;
    virtual void SyncDirectory(const std::string& directory) = 0;

    // The POSIX implementation.
    static FileOps& Real();
};

}  // namespace Kestrune::DataStorage
