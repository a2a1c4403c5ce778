// Kestrune::Dictionary: a string-keyed dictionary that enumerates its pairs in insertion
// order (an untyped payload of named values: analytics parameters, remote values).
// OrderedDictionary<V> is the typed form. Lookups are hashed; removal is linear.
#pragma once

#include <any>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestrune {

template <class V>
class OrderedDictionary {
public:
    using value_type = std::pair<std::string, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    OrderedDictionary() = default;
    OrderedDictionary(std::initializer_list<value_type> pairs) {
        for (const auto& p : pairs) Set(p.first, p.second);
    }

    size_t Count() const { return pairs_.size(); }
    bool Empty() const { return pairs_.empty(); }
    bool ContainsKey(std::string_view key) const { return Find(key) != npos; }

    // Adds a new key; throws std::invalid_argument when the key is already there.
    void Add(std::string key, V value) {
        if (ContainsKey(key)) throw std::invalid_argument("key already present: " + key);
        Insert(std::move(key), std::move(value));
    }
    // Adds or replaces (a replaced key keeps its place).
    void Set(std::string key, V value) {
        size_t i = Find(key);
        if (i != npos) {
            pairs_[i].second = std::move(value);
        } else {
            Insert(std::move(key), std::move(value));
        }
    }
    // The value under `key`, default-constructed and appended when missing.
    V& operator[](std::string_view key) {
        size_t i = Find(key);
        if (i == npos) {
            Insert(std::string(key), V{});
            i = pairs_.size() - 1;
        }
        return pairs_[i].second;
    }
    const V* TryGet(std::string_view key) const {
        size_t i = Find(key);
        return i == npos ? nullptr : &pairs_[i].second;
    }
    V* TryGet(std::string_view key) {
        size_t i = Find(key);
        return i == npos ? nullptr : &pairs_[i].second;
    }
    // Throws std::out_of_range for a missing key.
    const V& At(std::string_view key) const {
        const V* v = TryGet(key);
        if (!v) throw std::out_of_range("key not found: " + std::string(key));
        return *v;
    }
    bool Remove(std::string_view key) {
        size_t i = Find(key);
        if (i == npos) return false;
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
        Reindex();
        return true;
    }
    void Clear() {
        pairs_.clear();
        index_.clear();
    }

    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }
    iterator begin() { return pairs_.begin(); }
    iterator end() { return pairs_.end(); }

    bool operator==(const OrderedDictionary& o) const { return pairs_ == o.pairs_; }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t Find(std::string_view key) const {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? npos : it->second;
    }
    void Insert(std::string key, V value) {
        index_.emplace(key, pairs_.size());
        pairs_.emplace_back(std::move(key), std::move(value));
    }
    void Reindex() {
        index_.clear();
        for (size_t i = 0; i < pairs_.size(); ++i) index_.emplace(pairs_[i].first, i);
    }

    std::vector<value_type> pairs_;
    std::unordered_map<std::string, size_t> index_;
};

using Dictionary = OrderedDictionary<std::any>;

}  // namespace Kestrune
