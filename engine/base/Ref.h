#pragma once
// Intrusive reference counting. An object starts with one reference; autorelease() hands that
// reference to the current pool, which drops it at the end of the frame. Whatever took its own
// reference in the meantime (a parent, a RefPtr, an action manager) keeps the object alive.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    void retain() { ++_refs; }
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return _refs; }
    virtual ~Ref();

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    uint32_t _refs = 1;
};

/// Objects whose creating reference is given up at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* r) { _objects.push_back(r); }
    /// Releases every object added so far (objects added meanwhile are released too).
    void clear();
    bool contains(const Ref* r) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : _p(o._p) { if (_p) _p->retain(); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : _p(o.get()) { if (_p) _p->retain(); }
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = _p; _p = o._p; o._p = nullptr; if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _p;
        _p = p;
        if (old) old->release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    operator T*() const { return _p; }

private:
    T* _p = nullptr;
};

/// new T(args...), init() when T has one returning bool, autoreleased; nullptr if init fails.
template <class T, class... A>
T* make(A&&... args) {
    T* p = new T(std::forward<A>(args)...);
    if constexpr (requires { { p->init() } -> std::convertible_to<bool>; }) {
        if (!p->init()) { delete p; return nullptr; }
    }
    p->autorelease();
    return p;
}

}  // namespace engine

/// Declares the usual static create() of a class with a bool init().
#define ENGINE_CREATE_FUNC(T)                         \
    static T* create() {                              \
        T* p = new T();                               \
        if (p->init()) { p->autorelease(); return p; } \
        delete p;                                     \
        return nullptr;                               \
    }
