// BaseCollection<T>: a shared list held by a data asset, so components register themselves
// into a set that others enumerate without references between them. With clearOnPlay (the
// default) the list is emptied whenever the asset is loaded, so each run starts empty.
#pragma once

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "framework/core/BaseSO.h"

namespace Kestrune::Collections {

// The element type's full name in a collection's text; specialised where the compiler's
// spelling is not the one a reader knows.
template <class T>
struct ElementTypeName {
    static std::string Get();
};
template <>
struct ElementTypeName<Engine::Vector3> {
    static std::string Get() { return "Engine::Vector3"; }
};

std::string FullTypeName(const std::type_info& info);

template <class T>
std::string ElementTypeName<T>::Get() {
    if constexpr (std::is_pointer_v<T>)
        return FullTypeName(typeid(std::remove_pointer_t<T>));
    else
        return FullTypeName(typeid(T));
}

template <class T>
class BaseCollection : public Core::BaseSO {
public:
    bool clearOnPlay = true;
    std::vector<T> list;

    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    T& operator[](size_t i) { return list.at(i); }
    const T& operator[](size_t i) const { return list.at(i); }
    std::vector<T>& List() { return list; }
    const std::type_info& Type() const { return typeid(T); }
    size_t Count() const { return list.size(); }

    void Add(const T& obj) { list.push_back(obj); }
    // The range is copied first, so it may be this collection (or its list) itself:
    // appending while walking it would read through iterators the growth invalidated.
    template <class R>
    void AddRange(const R& objs) {
        std::vector<T> items(std::begin(objs), std::end(objs));
        list.insert(list.end(), items.begin(), items.end());
    }
    template <class R>
    void ClearAndAddRange(const R& objs) {
        std::vector<T> items(std::begin(objs), std::end(objs));
        Clear();
        list.insert(list.end(), items.begin(), items.end());
    }
    // Removes the first equal element; absent: nothing.
    void Remove(const T& obj) {
        auto it = std::find(list.begin(), list.end(), obj);
        if (it != list.end()) list.erase(it);
    }
    void RemoveAt(size_t index) {
        list.erase(list.begin() + static_cast<long>(Check(index, false)));
    }
    void Insert(size_t index, const T& value) {
        list.insert(list.begin() + static_cast<long>(Check(index, true)), value);
    }
    void Clear() { list.clear(); }
    bool Contains(const T& value) const {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
    int IndexOf(const T& value) const {
        auto it = std::find(list.begin(), list.end(), value);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    iterator begin() { return list.begin(); }
    iterator end() { return list.end(); }
    const_iterator begin() const { return list.begin(); }
    const_iterator end() const { return list.end(); }
    std::vector<T> ToArray() const { return list; }

    // "Collection<" + element type's full name + ">(" + Count + ")".
    std::string ToString() const {
        return "Collection<" + ElementTypeName<T>::Get() + ">(" + std::to_string(list.size()) + ")";
    }

    void OnAfterDeserialize() override {
        if (clearOnPlay) Clear();
    }
    void OnBeforeSerialize() override {}

    void Fields(Engine::FieldVisitor& f) override {
        Core::BaseSO::Fields(f);
        f("clearOnPlay", clearOnPlay);
        f("list", list);
    }

private:
    size_t Check(size_t i, bool endAllowed) const {
        if (i > list.size() || (!endAllowed && i == list.size()))
            throw std::out_of_range("collection index " + std::to_string(i) + " out of range");
        return i;
    }
};

}  // namespace Kestrune::Collections
