#include "framework/storage/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kestrune::DataStorage {
namespace {

[[noreturn]] void ThrowErrno(const std::string& operation) {
    const int e = errno;
    throw FileError(std::strerror(e), operation);
}

class PosixFileOps final : public FileOps {
public:
    bool Exists(const std::string& path) override {
        // Something is there unless the name is plainly absent: a looping or dangling link, or
        // a file behind a folder we may not search, is not a free place for a new save.
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
    }

    std::optional<std::vector<uint8_t>> Read(const std::string& path) override {
        return ReadChecked(path, 0, nullptr);
    }

    std::optional<std::vector<uint8_t>> ReadChecked(const std::string& path, size_t headBytes,
                                                    const HeadCheck& check) override {
        // Non-blocking, so that opening a FIFO returns at once and fstat can refuse it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ENOENT) return std::nullopt;
            ThrowErrno("opening " + path);
        }
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat st;
        if (::fstat(fd, &st) != 0) ThrowErrno("examining " + path);
        if (!S_ISREG(st.st_mode)) throw FileError("not a regular file", "opening " + path);
        if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
            throw FileError("the file has " + std::to_string(st.st_size) +
                                " bytes, more than the " + std::to_string(kMaxFileBytes) +
                                " a save file may have",
                            "opening " + path);
        std::vector<uint8_t> out;
        bool checked = !check;
        // Room for the whole file only once its head has passed.
        if (checked) out.reserve(static_cast<size_t>(st.st_size));
        uint8_t buf[65536];
        for (;;) {
            // The head is read by itself first, so the check sees it before anything else.
            const size_t want = checked ? sizeof buf : std::max<size_t>(1, headBytes - out.size());
            const ssize_t n = ::read(fd, buf, std::min(want, sizeof buf));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowErrno("reading " + path);
            out.insert(out.end(), buf, buf + n);
            if (!checked && (n == 0 || out.size() >= headBytes)) {
                check(out);
                checked = true;
                out.reserve(static_cast<size_t>(st.st_size));
            }
            if (n == 0) break;
            if (out.size() > kMaxFileBytes)
                throw FileError("the file grew beyond " + std::to_string(kMaxFileBytes) +
                                    " bytes while it was read",
                                "reading " + path);
        }
        return out;
    }

    void Write(const std::string& path, std::span<const uint8_t> bytes) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) ThrowErrno("creating " + path);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                errno = e;
                ThrowErrno("writing " + path);
            }
            done += static_cast<size_t>(n);
        }
        // The data must be on the disk before the rename that publishes it.
        if (::fsync(fd) != 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            ThrowErrno("syncing " + path);
        }
        if (::close(fd) != 0) ThrowErrno("closing " + path);
    }

    void Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno("renaming " + from + " to " + to);
    }

    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno("deleting " + path);
    }

    void SyncDirectory(const std::string& directory) override {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) ThrowErrno("opening the folder " + directory);
        const int rc = ::fsync(fd);
        const int e = errno;
        ::close(fd);
        errno = e;
        if (rc != 0) ThrowErrno("syncing the folder " + directory);
    }
};

}  // namespace

FileOps& FileOps::Real() {
    static PosixFileOps ops;
    return ops;
}

}  // namespace Kestrune::DataStorage
