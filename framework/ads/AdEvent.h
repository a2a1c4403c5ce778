// AdEvent<Args...>: a multicast callback list that any thread may subscribe to, leave and
// raise. Subscribing and leaving swap in a new list with a compare-and-swap loop, so a raise
// on an ad network's thread walks a stable snapshot while the main loop changes the list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Kestrune::Ads {

template <class... Args>
class AdEvent {
public:
    using Callback = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Callback cb) {
        Token token = nextToken_.fetch_add(1) + 1;
        auto current = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            next->push_back({token, cb});
            if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(next)))
                return token;
        }
    }
    bool Remove(Token token) {
        auto current = list_.load();
        for (;;) {
            if (!current) return false;
            auto next = std::make_shared<List>(*current);
            auto before = next->size();
            std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
            if (next->size() == before) return false;
            std::shared_ptr<const List> replacement;
            if (!next->empty()) replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement)) return true;
        }
    }
    void Clear() { list_.store(nullptr); }
    bool HasSubscribers() const {
        auto l = list_.load();
        return l && !l->empty();
    }
    // Raising with no subscriber does nothing.
    void Invoke(Args... args) const {
        auto snapshot = list_.load();
        if (!snapshot) return;
        for (const auto& e : *snapshot) e.cb(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Token token;
        Callback cb;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Token> nextToken_{0};
};

}  // namespace Kestrune::Ads
