#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything the engine creates and destroys: scene objects and their components.
class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Unique for the process's lifetime.
    std::uint64_t id() const { return id_; }
    // True from the moment Destroy was called (the object may still exist until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    friend class Runtime;
    friend class SceneObject;
    void markDestroyRequested() { destroyRequested_ = true; }

private:
    std::string name_;
    std::uint64_t id_;
    bool destroyRequested_ = false;
    std::shared_ptr<LifeToken> token_;
};

// A weak reference to an engine object: reads as absent once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.get()), token_(ptr_ ? other.token() : nullptr) {}

    // The target, or nullptr once it is destroyed.
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when this once referred to something that is now gone (or was never set).
    bool expired() const { return get() == nullptr; }
    void reset() { ptr_ = nullptr; token_.reset(); }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
