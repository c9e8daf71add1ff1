#include "engine/render/PicturePool.h"

#include <algorithm>
#include <exception>

namespace engine {

void PendingPixels::finish(std::vector<uint8_t> pixels, bool opaque) {
    std::lock_guard<std::mutex> lock(_mutex);
    _pixels = std::move(pixels);
    _opaque = opaque;
    _finished = true;
    _done.notify_all();
}

void PendingPixels::fail(std::string why) {
    std::lock_guard<std::mutex> lock(_mutex);
    _error = why.empty() ? "cannot decode" : std::move(why);
    _pixels.clear();
    _finished = true;
    _done.notify_all();
}

void PendingPixels::wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _finished; });
}

bool PendingPixels::isDone() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _finished;
}

PicturePool& PicturePool::shared() {
    static PicturePool pool;
    return pool;
}

int PicturePool::defaultThreads() {
    // Enough to decode a scene's pictures side by side; the CPU renderer needs cores too.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, 4);
}

PicturePool::PicturePool() : _wanted(defaultThreads()) {}

PicturePool::~PicturePool() { stop(); }

void PicturePool::submit(std::shared_ptr<PendingPixels> result, std::function<void(PendingPixels&)> job) {
    if (!result) return;
    if (_wanted <= 0) {
        try {
            job(*result);
        } catch (const std::exception& e) {
            result->fail(e.what());
        }
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({std::move(result), std::move(job)});
    const size_t waiting = _queue.size() + size_t(_busy);
    if (_workers.size() < size_t(_wanted) && waiting > _workers.size()) _workers.emplace_back([this] { run(); });
    _wake.notify_one();
}

void PicturePool::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) return;  // stopping, nothing left
        Job job = std::move(_queue.front());
        _queue.pop_front();
        ++_busy;
        lock.unlock();
        try {
            job.work(*job.result);
        } catch (const std::exception& e) {
            job.result->fail(e.what());
        }
        if (!job.result->isDone()) job.result->fail("the picture was not made");
        job = Job();
        lock.lock();
        --_busy;
        if (_queue.empty() && _busy == 0) _idle.notify_all();
    }
}

void PicturePool::drain() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && _busy == 0; });
}

void PicturePool::stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        workers.swap(_workers);
    }
    _wake.notify_all();
    for (std::thread& t : workers) t.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = false;
}

void PicturePool::setThreads(int n) {
    stop();
    _wanted = std::max(0, n);
}

}  // namespace engine
