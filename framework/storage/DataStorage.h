// DataStorage: a key/value store held in memory and written as one file in the application's
// persistent data folder. Reads never touch the disk; the file is read once, when the store
// is created, and written only by Save().
//
// Save serializes the whole store to memory first (a value that cannot be stored fails before
// any file changes), then: the main file becomes "<path>-bak", the bytes go to "<path>-tmp"
// (fsynced), "-tmp" is renamed over the main path, the folder is fsynced, the backup deleted.
// Load recovers "-bak" when the main file is missing; a main file whose bytes hold no store is
// kept aside as "<path>-corrupt" (then "-corrupt-2", ...) and, when a readable backup exists,
// the backup is loaded instead. A main file that could not be read at all (permission, too
// many open files) is left alone and no save of this store replaces it. A folder that cannot
// be synced is logged once; only the data's own write and sync fail a save.
#pragma once

#include <any>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "framework/storage/FileOps.h"
#include "framework/storage/PersistentData.h"

namespace Kestrune::DataStorage {

class DataStorage {
public:
    // The store `name` inside the persistent data folder, loaded at once.
    explicit DataStorage(const std::string& name, FileOps& ops = FileOps::Real());
    // A store at an explicit file path (tools, tests).
    static std::unique_ptr<DataStorage> AtPath(const std::string& path,
                                               FileOps& ops = FileOps::Real());

    // The persistent data folder of the application's identity (Engine::Device::DataFolder:
    // its variable when set, else $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>).
    static std::string GetPersistentDataPath();
    // The folder (created when missing) joined with name.
    static std::string GetDataPath(const std::string& name);

    const std::string& Path() const { return path_; }
    std::string BackupPath() const { return path_ + "-bak"; }
    std::string TempPath() const { return path_ + "-tmp"; }
    std::string CorruptPath() const { return path_ + "-corrupt"; }

    // Writes the whole store. Logs "Saving {0} successfully", or "Saving {0} error {1} {2}"
    // and rethrows the failure (NrbfError or FileError). Memory is unchanged either way.
    void Save();

    // The stored object, or null (an empty any) when the key is absent.
    std::any operator[](const std::string& key) const;
    bool ContainsKey(const std::string& key) const { return data_.ContainsKey(key); }
    void Remove(const std::string& key) { data_.Remove(key); }
    void Clear() { data_.Clear(); }

    // Absent: the default (the key is not created). Present: the value converted by To,
    // which throws ConversionError when it does not convert.
    template <class T>
    T Get(const std::string& key, const T& def) const {
        return data_.Get<T>(key, def);
    }
    std::string Get(const std::string& key, const char* def) const {
        return data_.Get<std::string>(key, def);
    }
    template <class T>
    void Set(const std::string& key, T&& value) {
        data_.Set(key, std::forward<T>(value));
    }
    template <class T>
    static T To(const std::any& input, const T& def) {
        return ::Kestrune::DataStorage::To<T>(input, def);
    }

    void Load(IDataPersistent& target, bool root) { data_.Load(target, root); }
    void Store(IDataPersistent& target, bool root) { data_.Store(target, root); }

    PersistentData& Data() { return data_; }
    const PersistentData& Data() const { return data_; }
    // The reader's message when the last load found an unreadable main file, else empty.
    const std::string& LoadError() const { return loadError_; }

    // A read-only look at the store in path, as a load would find it: the main file, or when
    // it is missing the backup (fromBackup tells which). Nothing is written, moved or
    // recovered. Null when neither exists; throws FileError (could not read: permission, not
    // a regular file, too large) or NrbfError (the bytes hold no store).
    static std::unique_ptr<PersistentData> Peek(const std::string& path,
                                                FileOps& ops = FileOps::Real(),
                                                bool* fromBackup = nullptr);

    static void Serialize(const PersistentData& root, std::ostream& stream);
    // Null when the stream's root is not a PersistentData. Throws NrbfError.
    static std::unique_ptr<PersistentData> Deserialize(std::istream& stream);

private:
    struct AtPathTag {};
    DataStorage(const std::string& path, FileOps& ops, AtPathTag);
    void LoadFile();
    // The store in path; nullopt when there is no such file. Throws FileError when it could
    // not be read, NrbfError when its bytes hold no store.
    static std::optional<PersistentData> ReadStore(FileOps& ops, const std::string& path);
    void SyncFolder();
    std::string NextCorruptPath() const;
    std::string Directory() const;

    std::string path_;
    FileOps& ops_;
    PersistentData data_;
    std::string loadError_;
    bool mainUnread_ = false;        // the main file exists but could not be read
    bool folderSyncFailed_ = false;  // said once per store
};

}  // namespace Kestrune::DataStorage
