/*
 * Runs picture jobs on worker threads and hands each result back through its PendingPixels.
 * submit() queues a job, wakeLocked() starts or notifies as many workers as the queue needs, and
 * run() takes jobs from the front and works on them without the lock. The pool's mutex guards the
 * queue and the counters, while each result has a mutex of its own. _wanted is read and set
 * outside the lock, so submit() and setThreads() belong on one thread.
 */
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
    // failed() tests for a non-empty error, so an empty reason is replaced by a text.
    _error = why.empty() ? "cannot decode" : std::move(why);
    _pixels.clear();
    _finished = true;
    _done.notify_all();
}

void PendingPixels::wait() {
    // Whoever waits makes sure a worker will take the job.
    if (!isDone()) PicturePool::shared().handOver();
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
    // hardware_concurrency() may return 0, which still gives 1 thread; 6 cores give 3 and 16 give
    // 4.
    return std::clamp(cores / 2, 1, 4);
}

PicturePool::PicturePool() : _wanted(defaultThreads()) {}

PicturePool::~PicturePool() { stop(); }

bool PicturePool::runHere(const std::shared_ptr<PendingPixels>& result, std::function<void(PendingPixels&)>& job) {
    if (_wanted > 0) return false;
    try {
        job(*result);
    } catch (const std::exception& e) {
        result->fail(e.what());
    }
    // A job that returned without a result would leave wait() blocked for good.
    if (!result->isDone()) result->fail("the picture was not made");
    return true;
}

void PicturePool::submit(std::shared_ptr<PendingPixels> result, std::function<void(PendingPixels&)> job) {
    if (!result || runHere(result, job)) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({std::move(result), std::move(job)});
    wakeLocked();
}

void PicturePool::handOver() {
    std::lock_guard<std::mutex> lock(_mutex);
    wakeLocked();
}

void PicturePool::wakeLocked() {
    if (_queue.empty() || _stopping) return;
    // Workers awake (busy, or woken and not yet up) take queued jobs without being woken.
    const size_t awake = _workers.size() - size_t(_sleeping) + size_t(_woken);
    // With 4 workers, 3 sleeping and 1 of those woken, 4 - 3 + 1 = 2 are awake: a queue of 2 wakes
    // nobody, a queue of 5 leaves 3 wanted.
    if (_queue.size() <= awake) return;
    size_t wanted = _queue.size() - awake;
    // New workers start awake.
    while (wanted > 0 && _workers.size() < size_t(_wanted)) {
        _workers.emplace_back([this] { run(); });
        --wanted;
    }
    const size_t asleep = size_t(_sleeping - _woken);
    if (wanted == 0 || asleep == 0) return;
    if (wanted >= asleep) {
        _woken = _sleeping;
        _wake.notify_all();
    } else {
        for (size_t i = 0; i < wanted; ++i) _wake.notify_one();
        _woken += int(wanted);
    }
}

void PicturePool::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        while (!_stopping && _queue.empty()) {
            ++_sleeping;
            _wake.wait(lock);
            --_sleeping;
            // A wait can end without a notify, so the count is kept from going below zero.
            if (_woken > 0) --_woken;
        }
        if (_queue.empty()) return;  // stopping, nothing left
        Job job = std::move(_queue.front());
        _queue.pop_front();
        // Raised under the same lock as the pop, so drain() cannot see an empty queue while this
        // job is uncounted.
        ++_busy;
        lock.unlock();
        try {
            job.work(*job.result);
        } catch (const std::exception& e) {
            job.result->fail(e.what());
        }
        if (!job.result->isDone()) job.result->fail("the picture was not made");
        // Lets go of the result and whatever the job captured before _busy falls, so a returning
        // drain() finds none of it still held here.
        job = Job();
        lock.lock();
        --_busy;
        if (_queue.empty() && _busy == 0) _idle.notify_all();
    }
}

void PicturePool::drain() {
    std::unique_lock<std::mutex> lock(_mutex);
    wakeLocked();
    _idle.wait(lock, [this] { return _queue.empty() && _busy == 0; });
}

void PicturePool::stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Must come before _stopping is set, because wakeLocked() does nothing once it is.
        wakeLocked();  // queued jobs get workers, which run them before they end
        _stopping = true;
        // The threads are joined without the lock, which run() needs in order to end.
        workers.swap(_workers);
    }
    _wake.notify_all();
    for (std::thread& t : workers) t.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = false;
    _woken = 0;
}

void PicturePool::setThreads(int n) {
    stop();
    _wanted = std::max(0, n);
}

}  // namespace engine
