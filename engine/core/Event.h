// Engine::Event<Args...>: an ordered list of callbacks (duplicates allowed). Adding and
// removing replace the list as a whole, so a raise in progress walks a stable copy and
// steady-state raising allocates nothing (observer pattern, copy on write).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Token = uint64_t;

    // Returns a token that Remove() accepts.
    Token Add(Callback cb) {
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        Token t = ++nextToken_;
        next->push_back({t, std::move(cb)});
        list_ = std::move(next);
        return t;
    }
    // Removes the entry added under `token`; unknown tokens change nothing.
    bool Remove(Token token) {
        if (!list_) return false;
        for (size_t i = 0; i < list_->size(); ++i) {
            if ((*list_)[i].token == token) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<long>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                return true;
            }
        }
        return false;
    }
    void Clear() { list_.reset(); }
    bool Empty() const { return !list_ || list_->empty(); }
    size_t Size() const { return list_ ? list_->size() : 0; }

    // Calls every callback in the order added, over the list as it was when the call began.
    void Invoke(Args... args) const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (auto& e : *snapshot) e.cb(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Token token;
        Callback cb;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> list_;
    Token nextToken_ = 0;
};

}  // namespace Engine
