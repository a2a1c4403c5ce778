#include "framework/storage/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Kestrune::DataStorage {
namespace {

[[noreturn]] void ThrowErrno(const std::string& operation) {
    const int e = errno;
    throw FileError(std::strerror(e), operation);
}

class PosixFileOps final : public FileOps {
public:
    bool Exists(const std::string& path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    std::optional<std::vector<uint8_t>> Read(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::vector<uint8_t> out;
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
        uint8_t buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                errno = e;
                ThrowErrno("read " + path);
            }
            if (n == 0) break;
            out.insert(out.end(), buf, buf + n);
        }
        ::close(fd);
        return out;
    }

    void Write(const std::string& path, std::span<const uint8_t> bytes) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) ThrowErrno("create " + path);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                errno = e;
                ThrowErrno("write " + path);
            }
            done += static_cast<size_t>(n);
        }
        // The data must be on the disk before the rename that publishes it.
        if (::fsync(fd) != 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            ThrowErrno("fsync " + path);
        }
        if (::close(fd) != 0) ThrowErrno("close " + path);
    }

    void Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno("rename " + from + " to " + to);
    }

    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno("delete " + path);
    }

    void SyncDirectory(const std::string& directory) override {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) ThrowErrno("open directory " + directory);
        const int rc = ::fsync(fd);
        const int e = errno;
        ::close(fd);
        errno = e;
        if (rc != 0) ThrowErrno("fsync directory " + directory);
    }
};

}  // namespace

FileOps& FileOps::Real() {
    static PosixFileOps ops;
    return ops;
}

}  // namespace Kestrune::DataStorage
