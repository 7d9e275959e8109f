#pragma once
#include <memory>

namespace vt {

// Shared liveness token: destroying an object clears its pointer, so every reference to it
// reads as none from then on.
struct LifeToken {
    void* ptr = nullptr;
};

class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->ptr = nullptr; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    bool IsDestroyed() const { return destroyed_; }

  protected:
    void MarkDestroyed() {
        destroyed_ = true;
        token_->ptr = nullptr;
    }

  private:
    std::shared_ptr<LifeToken> token_;
    bool destroyed_ = false;
};

// A reference that reads as none once its target is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    T* get() const { return token_ && token_->ptr ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }

  private:
    void Reset(T* p) {
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->Token() : nullptr;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

} // namespace vt
