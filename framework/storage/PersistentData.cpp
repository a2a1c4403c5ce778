/*
 * Moves objects in and out of nested dictionaries and compares such dictionaries by content. An
 * object fills or reads a dictionary through its own StoreData and LoadData, working either on
 * this dictionary or on a child held under a key. Comparison recurses: the dictionary == hands
 * each slot to SameValue, which calls == again when the slot holds a child.
 */
#include "framework/storage/PersistentData.h"

#include <cmath>

namespace Kestrune::DataStorage {

void PersistentData::Store(IDataPersistent& target, bool root) {
    if (root) {
        target.StoreData(*this);
    } else {
        // A child already under the key is reused, so entries the target does not write survive,
        // unlike in the keyed Store.
        target.StoreData(GetOrCreate<PersistentData>(target.Key()));
    }
}

void PersistentData::Load(IDataPersistent& target, bool root) {
    if (root) {
        target.LoadData(*this);
        return;
    }
    Load(target.Key(), target);
}

void PersistentData::Store(const std::string& key, IDataPersistent& target) {
    PersistentData child;
    target.StoreData(child);
    // Replaces whatever the key held, and only once StoreData has returned: if that throws, the
    // old entry is still there.
    data.insert_or_assign(key, std::any(std::move(child)));
}

void PersistentData::Load(const std::string& key, IDataPersistent& target) {
    auto it = data.find(key);
    if (it == data.end()) return;
    // A leaf under the key is treated like an absent key: LoadData is not called and the target
    // keeps its state.
    if (auto* child = std::any_cast<PersistentData>(&it->second)) target.LoadData(*child);
}

void PersistentData::ClearMaintainChildren() {
    for (auto it = data.begin(); it != data.end();) {
        if (auto* child = std::any_cast<PersistentData>(&it->second)) {
            child->ClearMaintainChildren();
            ++it;
        } else {
            it = data.erase(it);
        }
    }
}

namespace {
template <class T>
bool SameNumber(T a, T b) {
    // Bitwise for NaN payloads would be too strict; NaN equals NaN, -0 equals 0.
    return a == b || (std::isnan(a) && std::isnan(b));
}
}  // namespace

bool SameValue(const std::any& a, const std::any& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a.has_value()) return true;
    // Kinds must match exactly: an int32_t 5 and an int64_t 5 differ. Past this check the casts of
    // b below cannot return null.
    if (a.type() != b.type()) return false;
    if (auto* x = std::any_cast<bool>(&a)) return *x == *std::any_cast<bool>(&b);
    if (auto* x = std::any_cast<int32_t>(&a)) return *x == *std::any_cast<int32_t>(&b);
    if (auto* x = std::any_cast<int64_t>(&a)) return *x == *std::any_cast<int64_t>(&b);
    if (auto* x = std::any_cast<float>(&a)) return SameNumber(*x, *std::any_cast<float>(&b));
    if (auto* x = std::any_cast<double>(&a)) return SameNumber(*x, *std::any_cast<double>(&b));
    if (auto* x = std::any_cast<std::string>(&a)) return *x == *std::any_cast<std::string>(&b);
    if (auto* x = std::any_cast<EnumValue>(&a)) return *x == *std::any_cast<EnumValue>(&b);
    if (auto* x = std::any_cast<DataTypes::ShortDouble>(&a))
        return SameNumber(x->value, std::any_cast<DataTypes::ShortDouble>(&b)->value);
    if (auto* x = std::any_cast<SVector2>(&a)) {
        auto* y = std::any_cast<SVector2>(&b);
        return SameNumber(x->x, y->x) && SameNumber(x->y, y->y);
    }
    if (auto* x = std::any_cast<SVector3>(&a)) {
        auto* y = std::any_cast<SVector3>(&b);
        return SameNumber(x->x, y->x) && SameNumber(x->y, y->y) && SameNumber(x->z, y->z);
    }
    if (auto* x = std::any_cast<PersistentData>(&a))
        return *x == *std::any_cast<PersistentData>(&b);
    return false;  // kinds the store cannot hold have no equality
}

bool operator==(const PersistentData& a, const PersistentData& b) {
    if (a.data.size() != b.data.size()) return false;
    for (const auto& [key, value] : a.data) {
        auto it = b.data.find(key);
        if (it == b.data.end() || !SameValue(value, it->second)) return false;
    }
    // Sizes match and each key of a was found in b, so b has no extra key and needs no pass of its
    // own.
    return true;
}

}  // namespace Kestrune::DataStorage
