#include "framework/storage/DataStorage.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

#include "engine/device/Device.h"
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
    return Engine::Device::DataFolder();
}

std::string DataStorage::GetDataPath(const std::string& name) {
    return Engine::Device::DataPath(name);
}

std::string DataStorage::Directory() const {
    const fs::path parent = fs::path(path_).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::any DataStorage::operator[](const std::string& key) const {
    auto it = data_.data.find(key);
    return it == data_.data.end() ? std::any{} : it->second;
}

namespace {

// A file whose bytes were read but hold no store: unreadable, like a stream the reader refuses.
PersistentData ParseStore(const std::vector<uint8_t>& bytes) {
    auto root = Nrbf::Deserialize(bytes);
    if (!root) throw NrbfError("the root object is not a PersistentData", "at byte 0");
    return std::move(*root);
}

// Gives a failed step its place in the save: "renaming the backup: No space left on device".
template <class F>
void Step(const char* what, F&& f) {
    try {
        f();
    } catch (const FileError& e) {
        throw FileError(e.reason(), std::string(what) + " (" + e.operation() + ")");
    }
}

}  // namespace

std::optional<PersistentData> DataStorage::ReadStore(FileOps& ops, const std::string& path) {
    auto bytes = ops.ReadChecked(path, Nrbf::kHeaderBytes, Nrbf::CheckHeader);
    if (!bytes) return std::nullopt;
    return ParseStore(*bytes);
}

std::unique_ptr<PersistentData> DataStorage::Peek(const std::string& path, FileOps& ops,
                                                  bool* fromBackup) {
    if (fromBackup) *fromBackup = false;
    if (auto main = ReadStore(ops, path)) return std::make_unique<PersistentData>(*main);
    // A missing main file with a backup is what a load recovers; read it where it lies.
    if (auto backup = ReadStore(ops, path + "-bak")) {
        if (fromBackup) *fromBackup = true;
        return std::make_unique<PersistentData>(*backup);
    }
    return nullptr;
}

void DataStorage::SyncFolder() {
    try {
        ops_.SyncDirectory(Directory());
    } catch (const FileError& e) {
        // Some file systems cannot sync a folder at all; the data's own sync still holds, so
        // this is said once and the save goes on.
        if (!folderSyncFailed_)
            Engine::Log::Error("Cannot sync the folder of " + path_ + " (" + e.what() +
                               "); saves go on without it");
        folderSyncFailed_ = true;
    }
}

std::string DataStorage::NextCorruptPath() const {
    std::string candidate = CorruptPath();
    for (int n = 2; ops_.Exists(candidate); ++n)
        candidate = CorruptPath() + "-" + std::to_string(n);
    return candidate;
}

void DataStorage::LoadFile() {
    const std::string backup = BackupPath();
    bool mainExists = ops_.Exists(path_);
    bool backupExists = ops_.Exists(backup);
    if (backupExists && !mainExists) {
        Logwright::LogErrorFormat("Recover {0} from {1}", path_, backup);
        try {
            ops_.Rename(backup, path_);
            SyncFolder();
        } catch (const FileError& e) {
            Logwright::LogErrorFormat("Cannot move {0} to {1}: {2}", backup, path_, e.what());
        }
        mainExists = ops_.Exists(path_);
        backupExists = ops_.Exists(backup);
        if (!mainExists) {
            // The backup could not be moved: read it where it is.
            try {
                if (auto store = ReadStore(ops_, backup)) data_ = std::move(*store);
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
        if (auto store = ReadStore(ops_, path_)) data_ = std::move(*store);
        return;
    } catch (const NrbfError& e) {
        loadError_ = e.what();
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", path_, e.what(), e.where());
    } catch (const FileError& e) {
        // Not read, so not known to be bad: a passing failure (too many open files, a
        // permission) must not cost the progress in it. It stays where it is, and no save
        // replaces it during this run.
        loadError_ = e.what();
        mainUnread_ = true;
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", path_, e.what(),
                                  "the file is left in place and not replaced by a save");
        return;
    }
    // The unreadable file is kept out of the save cycle, where the next save would delete it;
    // each one under a name of its own.
    try {
        const std::string aside = NextCorruptPath();
        ops_.Rename(path_, aside);
        SyncFolder();
        Engine::Log::Error("Kept the unreadable " + path_ + " as " + aside);
    } catch (const FileError& e) {
        Engine::Log::Error("Cannot keep " + path_ + " aside: " + e.what());
    }
    if (!backupExists) return;
    try {
        auto recovered = ReadStore(ops_, backup);
        if (!recovered) return;
        Logwright::LogErrorFormat("Recover {0} from {1}", path_, backup);
        data_ = std::move(*recovered);
        ops_.Rename(backup, path_);
        SyncFolder();
    } catch (const NrbfError& e) {
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", backup, e.what(),
                                  e.where());
    } catch (const FileError& e) {
        Logwright::LogErrorFormat("Exception deserialize {0}: {1} {2}", backup, e.what(),
                                  e.operation());
    }
}

void DataStorage::Save() {
    if (mainUnread_) {
        const FileError e("it could not be read when the store was loaded (" + loadError_ +
                              "), so it is not replaced",
                          "saving " + path_);
        Logwright::LogErrorFormat("Saving {0} error {1} {2}", path_, e.what(), e.operation());
        throw e;
    }
    std::vector<uint8_t> bytes;
    try {
        Nrbf::Serialize(data_, bytes);
        // Nothing is written that this reader would refuse: the file must come back as the
        // store it was made from, or the save stops before any file is touched.
        const auto back = Nrbf::Deserialize(bytes);
        if (!back || !(*back == data_))
            throw NrbfError("the written stream does not read back as the same store",
                            "the whole store");
    } catch (const NrbfError& e) {
        Logwright::LogErrorFormat("Saving {0} error {1} {2}", path_, e.what(), e.where());
        throw;
    }
    try {
        const std::string backup = BackupPath(), temp = TempPath();
        if (ops_.Exists(path_)) {
            Step("deleting the old backup", [&] { ops_.Remove(backup); });
            Step("renaming the main file to the backup", [&] { ops_.Rename(path_, backup); });
            SyncFolder();
        }
        Step("writing the new file", [&] { ops_.Write(temp, bytes); });
        Step("renaming the new file to the main file", [&] { ops_.Rename(temp, path_); });
        SyncFolder();
        Step("deleting the backup", [&] { ops_.Remove(backup); });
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
