#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A set of layers as bits (bit n is layer n, 0..31). Layer numbers and names come from one table:
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI", 8 "WalkLayer", 9 "Tree",
// 10 "Animal", 11 "Player"; content may name further layers at start-up.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    // Returns the layer number of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Returns the name of a layer, or "" when it has none or the number is outside 0..31.
    static std::string LayerToName(int layer);
    // Returns the mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer that has no name yet; false (logged) for a number outside 0..31, a named layer,
    // an empty name or a name already in use. Main thread, before the layers are used.
    static bool AddLayer(int layer, std::string name);
};

// The layer collision matrix: which pairs of layers meet at all. Colliders on layers that do not meet
// get no contacts and no trigger events with each other, and their pairs never reach the narrow phase;
// queries are not affected. Every pair meets until content says otherwise (at start-up). A change
// applies from the next physics step; an object that changes its layer is filtered anew when its
// pairs next begin. Main thread.
struct LayerCollisionMatrix {
    // Makes two layers (0..31) meet or pass through each other; numbers outside 0..31 are logged and
    // ignored.
    static void SetMeet(int layer1, int layer2, bool meet);
    // Whether two layers meet (false when either is outside 0..31).
    static bool Meet(int layer1, int layer2) {
        if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
        return (Row(layer1) >> layer2) & 1u;
    }
    // The layers that meet `layer`, as bits.
    static unsigned Row(int layer);
    // Every pair meets again.
    static void Reset();
    // Counts changes, so that a world can tell it must refilter its pairs.
    static unsigned version();
};

}  // namespace engine
