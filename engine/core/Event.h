#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A multicast callback list. Listeners may add or remove listeners (themselves included) while the
// event is being invoked: a listener removed during an invoke is not called afterwards, and one added
// during an invoke is called from the next invoke on.
template <class... Args>
class Event {
public:
    using Token = int;
    using Callback = std::function<void(Args...)>;

    // Adds a listener; returns the token that removes it.
    Token AddListener(Callback callback) { return add(std::move(callback), nullptr); }
    // Adds a listener that is dropped once `owner` is destroyed.
    template <class O>
    Token AddListener(const Ref<O>& owner, Callback callback) {
        return add(std::move(callback), owner.token());
    }
    void RemoveListener(Token token) {
        for (auto& e : entries_)
            if (e->token == token) e->removed = true;
        std::erase_if(entries_, [token](auto& e) { return e->token == token; });
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    // True when at least one live listener is attached.
    bool HasListeners() const {
        for (auto& e : entries_)
            if (!e->removed && (!e->owner || e->owner->alive)) return true;
        return false;
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& e : entries_)
            if (!e->removed && (!e->owner || e->owner->alive)) ++n;
        return n;
    }
    void Invoke(Args... args) {
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->removed) continue;
            if (e->owner && !e->owner->alive) {
                RemoveListener(e->token);
                continue;
            }
            e->callback(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Token token;
        Callback callback;
        std::shared_ptr<LifeToken> owner;
        bool removed = false;
    };
    Token add(Callback callback, std::shared_ptr<LifeToken> owner) {
        Token token = nextToken_++;
        entries_.push_back(std::make_shared<Entry>(Entry{token, std::move(callback), std::move(owner)}));
        return token;
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
};

}  // namespace engine
