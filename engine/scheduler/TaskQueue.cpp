/*
 * Takes the whole list out in one swap under the mutex and runs it unlocked, so tasks can post
 * more without a deadlock.
 */
#include "engine/scheduler/TaskQueue.h"

namespace engine {

void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(_mutex);
    _tasks.push_back(std::move(task));
}

void TaskQueue::drain() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_tasks.empty()) return;
        _running.swap(_tasks);
    }
    // _running is only touched on the main thread.
    std::vector<std::function<void()>> batch;
    // Moving on into a local leaves _running empty, so a task may itself call drain().
    batch.swap(_running);
    for (auto& t : batch)
        if (t) t();
}

size_t TaskQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size();
}

void TaskQueue::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _tasks.clear();
}

}  // namespace engine
