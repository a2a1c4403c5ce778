// KdTreeCollection<T>: positioned members (T implements Position()) in a k-d tree for
// nearest-member queries. The tree reflects positions at the last add or rebuild; owners call
// UpdatePositions (usually with a rate) to follow moving members. Nodes also form a list in
// insertion order, which indexing, enumeration and rebuilds follow.
// Split coordinate at a level: with just2D x on even and z on odd levels, else x, y, z by
// level mod 3. Distances are squared, over x and z only with just2D.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "framework/core/BaseSO.h"

namespace Kestrune::Collections {

// What a member offers to the tree. Only Position() is called here, both when a node is placed and
// for each node a search visits, so it should be cheap and must not change the collection.
class IPosition {
public:
    virtual ~IPosition() = default;
    virtual Engine::Vector3 Position() const = 0;
    virtual void SetPosition(const Engine::Vector3& p) = 0;
};

// nodes_ owns the nodes, but the members are borrowed: a member has to be removed before it is
// destroyed. The same nodes form the tree (left, right) and the insertion-order list (next). The
// first node added always becomes the root, so root_ is also the head of the list.
template <class T>
class KdTreeCollection : public Core::BaseSO {
public:
    struct KdNode {
        T* component = nullptr;
        // Depth below the root, which is 0; it selects the coordinate this node splits on.
        int32_t level = 0;
        KdNode* left = nullptr;
        KdNode* right = nullptr;
        KdNode* next = nullptr;
        KdNode* oldRef = nullptr;
    };

    bool just2D = false;
    bool clearOnPlay = true;
    float AverageSearchLength = 0.f;
    float AverageSearchDeep = 0.f;

    size_t Count() const { return count_; }
    bool IsReadOnly() const { return false; }
    // Walks the list from its head, so the cost grows with index; use the iterators to go through
    // all members.
    T* operator[](size_t index) const {
        if (index >= count_)
            throw std::out_of_range("k-d tree index " + std::to_string(index) + " out of range");
        KdNode* n = root_;
        for (size_t i = 0; i < index; ++i) n = n->next;
        return n->component;
    }
    KdNode* Root() const { return root_; }

    // Members in insertion order (range-for and standard algorithms).
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;
        // A null node is the end position, which is what the last node's next leads to.
        explicit Iterator(KdNode* n = nullptr) : node_(n) {}
        reference operator*() const { return node_->component; }
        Iterator& operator++() {
            node_ = node_->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            node_ = node_->next;
            return old;
        }
        bool operator==(const Iterator& o) const { return node_ == o.node_; }

    private:
        KdNode* node_;
    };
    Iterator begin() const { return Iterator(root_); }
    Iterator end() const { return Iterator(); }
    // Time since the scene was loaded at the last rate-limited rebuild (-1: none yet).
    float LastUpdate() const { return lastUpdate_; }

    // The item must not be null, because placing it reads its position. Adding a member twice
    // gives it two nodes.
    void Add(T* item) {
        nodes_.push_back(std::make_unique<KdNode>());
        nodes_.back()->component = item;
        AddNode(nodes_.back().get());
    }
    template <class R>
    void AddAll(const R& items) {
        for (T* i : items) Add(i);
    }
    // Frees the nodes and leaves the members alone. The search averages and lastUpdate_ keep their
    // values.
    void Clear() {
        root_ = last_ = nullptr;
        count_ = 0;
        nodes_.clear();
    }
    T* Find(const std::function<bool(T*)>& match) const {
        for (KdNode* n = root_; n; n = n->next)
            if (match(n->component)) return n->component;
        return nullptr;
    }
    size_t CountAll(const std::function<bool(T*)>& match) const {
        size_t c = 0;
        for (KdNode* n = root_; n; n = n->next) c += match(n->component) ? 1 : 0;
        return c;
    }
    // The index operator is called only for its range check, which throws before anything changes.
    // The counter then finds the right node because Rebuild asks about nodes exactly once each, in
    // insertion order.
    void RemoveAt(size_t index) {
        (void)(*this)[index];
        size_t i = 0;
        Rebuild([&](KdNode*) { return i++ == index; });
    }
    void RemoveAll(const std::function<bool(T*)>& match) {
        Rebuild([&](KdNode* n) { return match(n->component); });
    }
    // Drops nothing, so every node is placed again by its member's current position and the
    // insertion order stays the same.
    void UpdatePositions() {
        Rebuild([](KdNode*) { return false; });
    }
    // At most `rate` rebuilds per second of time since the scene was loaded, counted from
    // the last rebuild (at first from -1, so a slow rate waits before its first rebuild).
    void UpdatePositions(float rate) {
        float now = Engine::Time::TimeSinceLevelLoad();
        // With rate 2 the gap is 0.5 s: after a rebuild at 3.0 a call at 3.4 returns here and one
        // at 3.5 rebuilds. Calling the overload without a rate does not move lastUpdate_.
        if (now - lastUpdate_ < 1.f / rate) return;
        lastUpdate_ = now;
        UpdatePositions();
    }

    // Null when the collection is empty. Of members at equal distance, the first one visited wins.
    T* FindClosest(const Engine::Vector3& position) { return Search(position, nullptr); }
    // The members the nearest-member search visited, in visiting order.
    std::vector<T*> FindClose(const Engine::Vector3& position) {
        std::vector<T*> visited;
        Search(position, &visited);
        return visited;
    }
    std::vector<T*> ToList() const {
        std::vector<T*> out;
        for (KdNode* n = root_; n; n = n->next) out.push_back(n->component);
        return out;
    }

    void OnAfterDeserialize() override {
        if (clearOnPlay) Clear();
    }
    // Only the two settings are visited; the members and the search averages are not.
    void Fields(Engine::FieldVisitor& f) override {
        Core::BaseSO::Fields(f);
        f("just2D", just2D);
        f("clearOnPlay", clearOnPlay);
    }

private:
    // At level 4 the flat tree splits on x (4 mod 2 = 0) and the full one on y (4 mod 3 = 1).
    // Insertion and search must both use this function, or searches would descend into the wrong
    // side.
    float Split(const Engine::Vector3& p, int32_t level) const {
        if (just2D) return level % 2 == 0 ? p.x : p.z;
        switch (level % 3) {
            case 0:
                return p.x;
            case 1:
                return p.y;
            default:
                return p.z;
        }
    }
    float Distance(const Engine::Vector3& a, const Engine::Vector3& b) const {
        Engine::Vector3 d = a - b;
        return just2D ? d.x * d.x + d.z * d.z : d.x * d.x + d.y * d.y + d.z * d.z;
    }

    // Descends to an empty place and hangs the node there; smaller coordinates go left, equal ones
    // right. Nothing is balanced, so members added in sorted order form a long chain. The node's
    // next must already be null, because only the previous last node's link is written.
    void AddNode(KdNode* node) {
        ++count_;
        node->left = node->right = nullptr;
        node->level = 0;
        Engine::Vector3 p = node->component->Position();
        KdNode* parent = nullptr;
        for (KdNode* at = root_; at;) {
            parent = at;
            at = Split(p, at->level) < Split(at->component->Position(), at->level) ? at->left
                                                                                   : at->right;
        }
        if (last_) last_->next = node;
        last_ = node;
        if (!parent) {
            root_ = node;
            return;
        }
        node->level = parent->level + 1;
        // Repeats the last comparison of the descent, so the node lands on the side found empty.
        if (Split(parent->component->Position(), parent->level) > Split(p, parent->level))
            parent->left = node;
        else
            parent->right = node;
    }

    // Decides node by node what to keep, then builds the tree again from nothing. Ownership moves
    // into keep in list order, so the re-insertion preserves that order. Finding each owner scans
    // nodes_, which makes the cost quadratic in the worst case. Dropped nodes are freed by the
    // clear, so drop must not keep pointers to them or change the collection.
    template <class Drop>
    void Rebuild(Drop drop) {
        std::vector<std::unique_ptr<KdNode>> keep;
        std::vector<KdNode*> order;
        for (KdNode* n = root_; n; n = n->next) order.push_back(n);
        for (KdNode* n : order) {
            bool dropped = drop(n);
            for (auto& owned : nodes_)
                if (owned.get() == n) {
                    if (!dropped) keep.push_back(std::move(owned));
                    break;
                }
        }
        nodes_.clear();
        root_ = last_ = nullptr;
        count_ = 0;
        nodes_ = std::move(keep);
        // Old links must go before the first AddNode, otherwise the last node could still point at
        // a freed one.
        for (auto& n : nodes_) n->next = nullptr;
        for (auto& n : nodes_) AddNode(n.get());
    }

    // Breadth-first search with open_ as its queue: each visited node queues its near child first,
    // then the far one if it could still hold something closer. Split values come from the
    // members' current positions, not from stored ones. The queue is a shared member, so only one
    // search may run at a time.
    T* Search(const Engine::Vector3& position, std::vector<T*>* visited) {
        if (!root_) return nullptr;
        // A node is queued at most once, by its parent, so count_ slots are enough. Old entries
        // are cleared because a null slot marks the end of the queue.
        if (open_.size() < count_)
            open_.assign(count_, nullptr);
        else
            std::fill(open_.begin(), open_.end(), nullptr);
        open_[0] = root_;
        size_t write = 1;
        float bestDistance = std::numeric_limits<float>::max();
        KdNode* best = nullptr;
        size_t seen = 0;
        for (size_t read = 0; read < open_.size() && open_[read]; ++read) {
            KdNode* node = open_[read];
            ++seen;
            if (visited) visited->push_back(node->component);
            Engine::Vector3 at = node->component->Position();
            float d = Distance(position, at);
            float s = Split(at, node->level);
            float v = Split(position, node->level);
            KdNode* far;
            // Mirrors AddNode: a position equal to the split value belongs to the right side.
            if (s > v) {
                if (node->left) open_[write++] = node->left;
                far = node->right;
            } else {
                if (node->right) open_[write++] = node->right;
                far = node->left;
            }
            float m = std::min(d, bestDistance);
            // The far side is at least |s - v| away. With s = 10 and v = 7 that is 9 squared: a
            // best of 16 queues the far child, a best of 4 skips it. m already includes this
            // node's own distance, which makes the test stricter.
            if (m > (s - v) * (s - v) && far) open_[write++] = far;
            // Compares with the previous best, so it has to come before bestDistance is lowered to
            // m.
            if (d < bestDistance) best = node;
            bestDistance = m;
        }
        // Running averages in which each search weighs one hundredth: starting from 0, a search
        // that visits 50 nodes gives 0.5. FindClose counts as a search as well; one on an empty
        // tree returns earlier and does not.
        AverageSearchLength = (AverageSearchLength * 99.f + static_cast<float>(seen)) / 100.f;
        AverageSearchDeep =
            (AverageSearchDeep * 99.f + static_cast<float>(best ? best->level : 0)) / 100.f;
        return best ? best->component : nullptr;
    }

    KdNode* root_ = nullptr;
    KdNode* last_ = nullptr;
    size_t count_ = 0;
    float lastUpdate_ = -1.f;
    // Search queue kept between calls to save allocations; it may be longer than count_ after
    // removals.
    std::vector<KdNode*> open_;
    std::vector<std::unique_ptr<KdNode>> nodes_;
};

}  // namespace Kestrune::Collections
