#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace game {

// Helpers on events and lists.
class Extensions {
public:
    // Makes `action` the event's only listener.
    static void SetListener(engine::Event<>& event, std::function<void()> action) {
        event.RemoveAllListeners();
        event.AddListener(std::move(action));
    }

    // Returns the keys that two or more elements share, each once, in the order each key first occurs.
    template <class T, class KeySelector>
    static auto FindDuplicates(const std::vector<T>& list, KeySelector keySelector) {
        using Key = std::decay_t<decltype(keySelector(list.front()))>;
        std::vector<Key> firstSeen;
        std::vector<int> counts;
        for (const T& item : list) {
            Key k = keySelector(item);
            std::size_t i = 0;
            while (i < firstSeen.size() && !(firstSeen[i] == k)) ++i;
            if (i == firstSeen.size()) {
                firstSeen.push_back(std::move(k));
                counts.push_back(1);
            } else {
                ++counts[i];
            }
        }
        std::vector<Key> out;
        for (std::size_t i = 0; i < firstSeen.size(); ++i)
            if (counts[i] > 1) out.push_back(firstSeen[i]);
        return out;
    }
};

}  // namespace game
