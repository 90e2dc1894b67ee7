// Size-class pools for components. A component's memory comes from the pool of its size rounded up to
// 16 bytes, carved in order from 64 KiB blocks, so components made one after another (the behaviours of
// a crowd, a scene's objects) are neighbours in memory; freed slots are reused first. Blocks are kept
// for the life of the process. Sanitizer builds use the plain heap, so they still see every misuse.
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Component.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANIMALGAME_PLAIN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ANIMALGAME_PLAIN_HEAP 1
#endif

namespace engine {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger components use the heap
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGranule;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<void*> blocks;

    void* allocate(std::size_t index) {
        std::lock_guard lock(mutex);
        SizeClass& c = classes[index];
        if (c.free) {
            FreeSlot* slot = c.free;
            c.free = slot->next;
            return slot;
        }
        const std::size_t size = (index + 1) * kGranule;
        if (c.cursor + size > c.end) {
            void* block = ::operator new(kBlockBytes, std::align_val_t{64});
            blocks.push_back(block);
            c.cursor = static_cast<char*>(block);
            c.end = c.cursor + kBlockBytes;
        }
        void* p = c.cursor;
        c.cursor += size;
        return p;
    }
    void release(void* p, std::size_t index) {
        std::lock_guard lock(mutex);
        auto* slot = static_cast<FreeSlot*>(p);
        slot->next = classes[index].free;
        classes[index].free = slot;
    }
};

Pools& ThePools() {
    static Pools* pools = new Pools();  // never destroyed: components may outlive static destruction order
    return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Component::operator new(std::size_t size) {
#ifdef ANIMALGAME_PLAIN_HEAP
    return ::operator new(size);
#else
    if (size == 0 || size > kLargest) return ::operator new(size);
    return ThePools().allocate(ClassOf(size));
#endif
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
#ifdef ANIMALGAME_PLAIN_HEAP
    ::operator delete(p);
#else
    if (size == 0 || size > kLargest) return ::operator delete(p);
    ThePools().release(p, ClassOf(size));
#endif
}

}  // namespace engine
