// The dictionaries of the save file. AbstractPersistentData is a hash dictionary with typed
// reads; PersistentData (string keys, any stored kind) is the dictionary type of the file, and
// a value may itself be a PersistentData (a child dictionary, held by value: references
// returned by GetOrCreate stay valid until that key is replaced or removed).
#pragma once

#include <any>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "framework/storage/Convert.h"

namespace Kestrune::DataStorage {

class PersistentData;

// Objects that save themselves as a group under their own key.
class IDataPersistent {
public:
    virtual ~IDataPersistent() = default;
    virtual std::string Key() const = 0;
    virtual void LoadData(PersistentData& data) = 0;
    virtual void StoreData(PersistentData& data) = 0;
};

template <class K, class V>
class AbstractPersistentData {
public:
    using Map = std::unordered_map<K, V>;

    bool TryGetValue(const K& key, V& value) const {
        auto it = data.find(key);
        if (it == data.end()) return false;
        value = it->second;
        return true;
    }
    // The stored value converted to T; false (and value untouched) when the key is absent.
    template <class T>
    bool TryGet(const K& key, T& value) const {
        auto it = data.find(key);
        if (it == data.end()) return false;
        value = To<T>(it->second, T{});
        return true;
    }
    template <class T>
    T Get(const K& key, const T& def) const {
        auto it = data.find(key);
        return it == data.end() ? def : To<T>(it->second, def);
    }
    template <class T>
    void Set(const K& key, T&& value) {
        data.insert_or_assign(key, Box(std::forward<T>(value)));
    }
    bool ContainsKey(const K& key) const { return data.count(key) != 0; }
    void Remove(const K& key) { data.erase(key); }
    void Clear() { data.clear(); }
    size_t Count() const { return data.size(); }

    auto begin() { return data.begin(); }
    auto end() { return data.end(); }
    auto begin() const { return data.begin(); }
    auto end() const { return data.end(); }

    template <class T>
    static T To(const V& input, const T& def) {
        return ::Kestrune::DataStorage::To<T>(input, def);
    }

    Map data;
};

class PersistentData : public AbstractPersistentData<std::string, std::any> {
public:
    // The stored value converted to T (the stored value keeps its kind), or a new T stored
    // under the key. A child dictionary comes back by reference to the stored one (a stored
    // null under the key becomes that child); every other kind comes back by value.
    template <class T>
    std::conditional_t<std::is_same_v<T, PersistentData>, T&, T> GetOrCreate(
        const std::string& key) {
        static_assert(!std::is_enum_v<T>, "enumerations are stored as EnumValue: use Get/Set");
        auto it = data.find(key);
        if constexpr (std::is_same_v<T, PersistentData>) {
            if (it == data.end())
                it = data.emplace(key, std::any(PersistentData{})).first;
            else if (!it->second.has_value())
                it->second = PersistentData{};
            if (auto* stored = std::any_cast<PersistentData>(&it->second)) return *stored;
            detail::ThrowCannotConvert(it->second, TargetName<T>());
        } else {
            if (it != data.end()) return To<T>(it->second, T{});
            data.emplace(key, Box(T{}));
            return T{};
        }
    }

    void Store(IDataPersistent& target, bool root);
    void Load(IDataPersistent& target, bool root);
    void Store(const std::string& key, IDataPersistent& target);
    void Load(const std::string& key, IDataPersistent& target);
    // Removes every leaf value, here and in every child dictionary; the children stay.
    void ClearMaintainChildren();

    // Same keys, kinds and values, children compared deeply; NaN equals NaN.
    friend bool operator==(const PersistentData& a, const PersistentData& b);
};

// Deep equality of two stored slots (the rule of PersistentData's ==).
bool SameValue(const std::any& a, const std::any& b);

}  // namespace Kestrune::DataStorage
