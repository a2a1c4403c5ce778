#include "framework/storage/DataStorage.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

#include "engine/log/Log.h"
#include "framework/storage/Nrbf.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::DataStorage {
namespace {

namespace fs = std::filesystem;
using Kestrune::Utils::Logwright;

}  // namespace

DataStorage::DataStorage(const std::string& name, FileOps& ops)
    : DataStorage(GetDataPath(name), ops, AtPathTag{}) {}

DataStorage::DataStorage(const std::string& path, FileOps& ops, AtPathTag)
    : path_(path), ops_(ops) {
    LoadFile();
}

std::unique_ptr<DataStorage> DataStorage::AtPath(const std::string& path, FileOps& ops) {
    return std::unique_ptr<DataStorage>(new DataStorage(path, ops, AtPathTag{}));
}

std::string DataStorage::GetPersistentDataPath() {
    if (const char* dir = std::getenv("CRAGWATCH_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "cragwatch").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "cragwatch").string();
    return (fs::current_path() / "cragwatch-data").string();
}

std::string DataStorage::GetDataPath(const std::string& name) {
    const fs::path dir = GetPersistentDataPath();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        Engine::Log::Error("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return (dir / name).string();
}

std::string DataStorage::Directory() const {
    const fs::path parent = fs::path(path_).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::any DataStorage::operator[](const std::string& key) const {
    auto it = data_.data.find(key);
    return it == data_.data.end() ? std::any{} : it->second;
}

PersistentData DataStorage::ReadStore(const std::string& path) {
    auto bytes = ops_.Read(path);
    if (!bytes) throw FileError("the file cannot be opened", "open " + path);
    auto root = Nrbf::Deserialize(*bytes);
    // A stream whose root is something else holds no store: no data, no message.
    return root ? std::move(*root) : PersistentData{};
}

void DataStorage::LoadFile() {
    const std::string backup = BackupPath();
    bool mainExists = ops_.Exists(path_);
    bool backupExists = ops_.Exists(backup);
    if (backupExists && !mainExists) {
        Logwright::LogErrorFormat("Recover {0} from {1}", path_, backup);
        try {
            ops_.Rename(backup, path_);
            ops_.SyncDirectory(Directory());
        } catch (const FileError& e) {
            Logwright::LogErrorFormat("Cannot move {0} to {1}: {2} {3}", backup, path_, e.what(),
                                      e.operation());
        }
        mainExists = ops_.Exists(path_);
        backupExists = ops_.Exists(backup);
        if (!mainExists) {
            // The backup could not be moved: read it where it is.
            try {
                data_ = ReadStore(backup);
            } catch (const NrbfError& e) {
                Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", backup, e.what(),
                                          e.where());
            } catch (const FileError& e) {
                Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", backup, e.what(),
                                          e.operation());
            }
            return;
        }
    }
    if (!mainExists) return;
    try {
        data_ = ReadStore(path_);
        return;
    } catch (const NrbfError& e) {
        loadError_ = e.what();
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", path_, e.what(), e.where());
    } catch (const FileError& e) {
        loadError_ = e.what();
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", path_, e.what(),
                                  e.operation());
    }
    // The unreadable file is kept out of the save cycle, where the next save would delete it.
    try {
        ops_.Rename(path_, CorruptPath());
        ops_.SyncDirectory(Directory());
        Engine::Log::Error("Kept the unreadable " + path_ + " as " + CorruptPath());
    } catch (const FileError& e) {
        Engine::Log::Error("Cannot keep " + path_ + " aside: " + e.what() + " " + e.operation());
    }
    if (!backupExists) return;
    try {
        PersistentData recovered = ReadStore(backup);
        Logwright::LogErrorFormat("Recover {0} from {1}", path_, backup);
        data_ = std::move(recovered);
        ops_.Rename(backup, path_);
        ops_.SyncDirectory(Directory());
    } catch (const NrbfError& e) {
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", backup, e.what(),
                                  e.where());
    } catch (const FileError& e) {
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", backup, e.what(),
                                  e.operation());
    }
}

void DataStorage::Save() {
    std::vector<uint8_t> bytes;
    try {
        Nrbf::Serialize(data_, bytes);
    } catch (const NrbfError& e) {
        Logwright::LogErrorFormat("Saving {0} error {1} {2}", path_, e.what(), e.where());
        throw;
    }
    try {
        const std::string backup = BackupPath(), temp = TempPath(), dir = Directory();
        if (ops_.Exists(path_)) {
            ops_.Remove(backup);
            ops_.Rename(path_, backup);
            ops_.SyncDirectory(dir);
        }
        ops_.Write(temp, bytes);
        ops_.Rename(temp, path_);
        ops_.SyncDirectory(dir);
        ops_.Remove(backup);
    } catch (const FileError& e) {
        Logwright::LogErrorFormat("Saving {0} error {1} {2}", path_, e.what(), e.operation());
        throw;
    }
    Logwright::LogFormat("Saving {0} successfully", path_);
}

void DataStorage::Serialize(const PersistentData& root, std::ostream& stream) {
    const auto bytes = Nrbf::Serialize(root);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<PersistentData> DataStorage::Deserialize(std::istream& stream) {
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
    return Nrbf::Deserialize(bytes);
}

}  // namespace Kestrune::DataStorage
