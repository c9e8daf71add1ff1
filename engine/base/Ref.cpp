/*
 * Counts references down and deletes an object at zero; the pool is a deferred caller of
 * release(), one call per add().
 */
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    if (_refs == 0) {
        log("Ref::release: object %p released too often", static_cast<void*>(this));
        return;
    }
    if (--_refs == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others; drain until empty.
    while (!_objects.empty()) {
        // After the swap _objects is empty, so an autorelease() made by a destructor grows the
        // other vector and leaves this loop's iterators valid.
        _draining.swap(_objects);
        for (Ref* r : _draining) r->release();
        _draining.clear();
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(_objects.begin(), _objects.end(), r) != _objects.end();
}

}  // namespace engine
