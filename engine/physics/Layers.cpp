/*
 * Holds two tables shared by the whole process, the layer names and the bit rows of layers that
 * meet, each created inside a function at its first use. Name lookups and masks read the first;
 * the collision matrix functions read and write the second and count changes in version.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/util/Log.h"

namespace engine {
namespace {
std::array<std::string, 32>& Table() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "WalkLayer";
        n[9] = "Tree";
        n[10] = "Animal";
        n[11] = "Player";
        return n;
    }();
    return names;
}
struct Matrix {
    std::array<unsigned, 32> rows;
    unsigned version = 0;
    // All bits set means that every pair meets at the start.
    Matrix() { rows.fill(~0u); }
};
Matrix& TheMatrix() {
    static Matrix m;
    return m;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them, layer 3.
    if (name.empty()) return -1;
    auto& t = Table();
    for (int i = 0; i < 32; ++i)
        if (t[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Table()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned keeps the shift valid for bit 31. "Water" and "UI" give 16 | 32 = 48.
    unsigned mask = 0;
    for (auto n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

bool LayerMask::AddLayer(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    auto& slot = Table()[static_cast<std::size_t>(layer)];
    // The empty name needs its own test because NameToLayer answers -1 for it, as for a free name.
    if (!slot.empty() || name.empty() || NameToLayer(name) >= 0) {
        Log::Error("Layer " + std::to_string(layer) + " cannot be named '" + name + "': the layer or the name is taken");
        return false;
    }
    slot = std::move(name);
    return true;
}

void LayerCollisionMatrix::SetMeet(int layer1, int layer2, bool meet) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Layer collision: layers " + std::to_string(layer1) + " and " + std::to_string(layer2) +
                   " are not both in 0..31");
        return;
    }
    auto& m = TheMatrix();
    // Both rows are written so that the matrix stays symmetric: layers 8 and 9 change bit 9 of row
    // 8 and bit 8 of row 9.
    auto set = [&](int row, int column) {
        unsigned& bits = m.rows[static_cast<std::size_t>(row)];
        bits = meet ? bits | (1u << column) : bits & ~(1u << column);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    ++m.version;
}

unsigned LayerCollisionMatrix::Row(int layer) {
    return layer < 0 || layer > 31 ? 0u : TheMatrix().rows[static_cast<std::size_t>(layer)];
}

void LayerCollisionMatrix::Reset() {
    auto& m = TheMatrix();
    m.rows.fill(~0u);
    // The count goes on instead of returning to 0, so a reader that remembers an earlier number
    // still sees a change.
    ++m.version;
}

unsigned LayerCollisionMatrix::version() { return TheMatrix().version; }

}  // namespace engine
