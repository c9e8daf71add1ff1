#pragma once
// Thread-safe FIFO of functions to run on the main thread. Any thread posts; the director
// drains it at the start of every frame, also while paused.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class TaskQueue {
public:
    void post(std::function<void()> task);
    /// Runs the tasks posted before this call, in arrival order. Tasks posted while draining
    /// wait for the next drain.
    void drain();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _tasks;
    std::vector<std::function<void()>> _running;
};

}  // namespace engine
