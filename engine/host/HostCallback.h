#pragma once
// How callbacks from the host reach the game. The host calls on its own threads; a callback
// must not touch the director, the scene graph, the settings store or game state there.
// postHostCallback copies every argument on the calling thread (a C text becomes a
// std::string, so the host may release its buffer as soon as the call returns), posts a task
// holding the copies to the main-thread queue and returns at once. The tasks run on the main
// thread at the start of the next frame, also while the director is paused, in the order the
// callbacks arrived.
//
// The director must exist before the host starts calling (it does once the engine has started).
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/director/Director.h"

namespace engine {

/// A copy of a host text (null gives "").
inline std::string copyHostText(const char* text) { return text ? std::string(text) : std::string(); }
/// A copy of a host list of texts (a null list or null entries give empty texts).
std::vector<std::string> copyHostTextList(const char* const* items, size_t count);

namespace detail {
template <class T>
auto ownHostValue(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return copyHostText(v);
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        return std::string(v);
    } else {
        static_assert(!std::is_pointer_v<D>,
                      "a host callback must not carry a pointer into host memory to the main thread");
        return D(std::forward<T>(v));
    }
}
}  // namespace detail

/// Copies the arguments now and runs fn(copies...) on the main thread at the next frame.
template <class Fn, class... Args>
void postHostCallback(Fn&& fn, Args&&... args) {
    auto task = [fn = std::decay_t<Fn>(std::forward<Fn>(fn)),
                 copies = std::make_tuple(detail::ownHostValue(std::forward<Args>(args))...)]() mutable {
        std::apply(fn, copies);
    };
    Director::getInstance()->runOnMainThread(std::move(task));
}

}  // namespace engine
