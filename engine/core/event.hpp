#pragma once
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/ref.hpp"

namespace vt {

template <class Signature> class Event;

// A process-wide list of handlers, called synchronously in subscription order.
//
// Rules:
// - Add appends, so a handler added twice is called twice.
// - Remove takes out the most recently added equal handler (same receiver and same member function,
//   or the same free function); removing a handler that is not there changes nothing.
// - Raise calls the handlers that were subscribed when it began, in order. A handler removed during a
//   raise is not called if its turn has not come yet; one added during a raise is first called by the
//   next raise. Removing handlers during a raise never shifts or skips the others. Nested raises follow
//   the same rule.
// - A handler whose receiver (a component or scene object) has been destroyed is skipped and dropped.
template <class... Args> class Event<void(Args...)> {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class C> void Add(C* receiver, void (C::*fn)(Args...)) {
        Handler h = MakeKey(receiver, fn);
        h.invoke = &InvokeMember<C>;
        Append(h);
    }
    template <class C> void Remove(C* receiver, void (C::*fn)(Args...)) {
        RemoveEqual(MakeKey(receiver, fn));
    }

    void Add(void (*fn)(Args...)) {
        Handler h = MakeKey(fn);
        h.invoke = &InvokeFree;
        Append(h);
    }
    void Remove(void (*fn)(Args...)) { RemoveEqual(MakeKey(fn)); }

    void Raise(Args... args) {
        const unsigned long long limit = nextSerial_;
        ++raising_;
        // Index loop: handlers may add (appended past the limit) or remove (marked) while we run.
        for (size_t i = 0; i < handlers_.size(); ++i) {
            Handler& h = handlers_[i];
            if (h.removed || h.serial >= limit) continue;
            if (h.token && !h.token->ptr) {
                h.removed = true;
                continue;
            }
            // Copies: the list may grow and move while the handler runs.
            Invoker invoke = h.invoke;
            const void* receiver = h.receiver;
            unsigned char fn[sizeof(h.fn)];
            std::memcpy(fn, h.fn, sizeof(fn));
            invoke(receiver, fn, args...);
        }
        if (--raising_ == 0) Compact();
    }

    // Live handlers, in order of subscription.
    int count() const {
        int n = 0;
        for (const Handler& h : handlers_)
            if (!h.removed && !(h.token && !h.token->ptr)) ++n;
        return n;
    }
    bool empty() const { return count() == 0; }
    void Clear() {
        for (Handler& h : handlers_)
            h.removed = true;
        if (raising_ == 0) Compact();
    }

  private:
    using Invoker = void (*)(const void* receiver, const unsigned char* fn, Args... args);
    struct Handler {
        const void* receiver = nullptr;
        std::type_index type = typeid(void);
        unsigned char fn[2 * sizeof(void*)] = {};
        std::shared_ptr<LifeToken> token; // set for receivers that can be destroyed
        Invoker invoke = nullptr;
        unsigned long long serial = 0;
        bool removed = false;
        bool SameAs(const Handler& o) const {
            return receiver == o.receiver && type == o.type && std::memcmp(fn, o.fn, sizeof(fn)) == 0;
        }
    };

    template <class C> static Handler MakeKey(C* receiver, void (C::*fn)(Args...)) {
        static_assert(sizeof(fn) <= sizeof(Handler::fn), "member function pointer too large");
        Handler h;
        h.receiver = receiver;
        h.type = typeid(C);
        std::memcpy(h.fn, &fn, sizeof(fn));
        if constexpr (std::is_base_of_v<Object, C>)
            if (receiver) h.token = static_cast<const Object*>(receiver)->Token();
        return h;
    }
    static Handler MakeKey(void (*fn)(Args...)) {
        Handler h;
        h.type = typeid(void (*)(Args...));
        std::memcpy(h.fn, &fn, sizeof(fn));
        return h;
    }
    template <class C>
    static void InvokeMember(const void* receiver, const unsigned char* bytes, Args... args) {
        void (C::*fn)(Args...);
        std::memcpy(&fn, bytes, sizeof(fn));
        (static_cast<C*>(const_cast<void*>(receiver))->*fn)(args...);
    }
    static void InvokeFree(const void*, const unsigned char* bytes, Args... args) {
        void (*fn)(Args...);
        std::memcpy(&fn, bytes, sizeof(fn));
        fn(args...);
    }
    void Append(Handler h) {
        h.serial = nextSerial_++;
        handlers_.push_back(std::move(h));
    }
    void RemoveEqual(const Handler& key) {
        for (size_t i = handlers_.size(); i-- > 0;) {
            Handler& h = handlers_[i];
            if (h.removed || !h.SameAs(key)) continue;
            h.removed = true;
            break;
        }
        if (raising_ == 0) Compact();
    }
    void Compact() {
        std::erase_if(handlers_, [](const Handler& h) { return h.removed || (h.token && !h.token->ptr); });
    }

    std::vector<Handler> handlers_;
    unsigned long long nextSerial_ = 0;
    int raising_ = 0;
};

} // namespace vt
