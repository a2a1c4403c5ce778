// GameData: the one place through which the game reads and writes its progress, a static
// facade over the store "data.dat" (created, and loaded, on first use).
#pragma once

#include <string>

#include "framework/storage/DataStorage.h"

namespace Kestrune::DataStorage {

class GameData {
public:
    static DataStorage& Storage();

    template <class T>
    static T Get(const std::string& key, const T& def) {
        return Storage().Get<T>(key, def);
    }
    static std::string Get(const std::string& key, const char* def) {
        return Storage().Get(key, def);
    }
    // Memory only; the file changes at the next Save.
    template <class T>
    static void Set(const std::string& key, T&& value) {
        Storage().Set(key, std::forward<T>(value));
    }
    static void Save() { Storage().Save(); }
    static void Load(IDataPersistent& target, bool root) { Storage().Load(target, root); }
    static void Store(IDataPersistent& target, bool root) { Storage().Store(target, root); }
    // Forgets the store object (not the file): the next use reloads "data.dat".
    static void Clear();
};

}  // namespace Kestrune::DataStorage
