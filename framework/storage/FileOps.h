// FileOps: the few file operations a store performs, behind one seam so that tests can make
// any of them fail. The real one is durable: a written file is flushed and fsynced before it
// is closed, and SyncDirectory makes renames and removals in a folder survive a power cut.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune::DataStorage {

// what() names the operation and the reason: "renaming the backup: No space left on device".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& reason, std::string operation)
        : std::runtime_error(operation.empty() ? reason : operation + ": " + reason),
          reason_(reason),
          operation_(std::move(operation)) {}
    const std::string& reason() const { return reason_; }
    const std::string& operation() const { return operation_; }

private:
    std::string reason_;
    std::string operation_;
};

class FileOps {
public:
    virtual ~FileOps() = default;
    // No save file comes near this size; a bigger one is refused unread.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;
    using HeadCheck = std::function<void(std::span<const uint8_t>)>;

    virtual bool Exists(const std::string& path) = 0;
    // The whole file; nullopt only when it does not exist. Throws FileError when it exists but
    // cannot be opened or read (permission, too many open files), is not a regular file (a
    // FIFO would block), or is larger than kMaxFileBytes.
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& path) = 0;
    // The same, but the first headBytes (fewer when the file is shorter) are handed to check
    // before the rest is read, so a file that is plainly no save is never read whole; check
    // throws to refuse it.
    virtual std::optional<std::vector<uint8_t>> ReadChecked(const std::string& path,
                                                            size_t headBytes,
                                                            const HeadCheck& check) {
        auto bytes = Read(path);
        if (bytes && check) check(std::span(*bytes).first(std::min(headBytes, bytes->size())));
        return bytes;
    }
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
