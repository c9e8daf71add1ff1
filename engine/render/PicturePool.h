#pragma once
// Pictures made off the main thread: a few worker threads decode picture files and paint
// placeholder pictures while the main thread goes on building its scene. A job's result is a
// `PendingPixels`: the texture that waits for it knows its size from the start, and takes the
// pixels when something really needs them (the first upload, its opaqueness, whether it turned
// out to be a stand-in). Waiting happens only on the main thread, at those points, so what the
// game sees never depends on how fast the workers are.
//
// A job wakes a sleeping worker only when the queue holds more jobs than there are workers
// awake (busy, or woken and not yet up) to take them: a scene that asks for a hundred missing
// pictures wakes the threads a few times, not a hundred.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// The pixels a job makes: premultiplied RGBA of the size its texture was given, rows from the
/// top; or the reason the job failed.
class PendingPixels {
public:
    /// Hands the result over and wakes whoever waits. `opaque`: every alpha is 255.
    void finish(std::vector<uint8_t> pixels, bool opaque);
    void fail(std::string why);
    /// Blocks until the job is done.
    void wait();
    bool isDone() const;

    /// After wait(): the result. takePixels moves them out (only one texture may), copyPixels
    /// leaves them for the next texture sharing the result.
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }
    bool opaque() const { return _opaque; }
    std::vector<uint8_t> takePixels() { return std::move(_pixels); }
    const std::vector<uint8_t>& pixels() const { return _pixels; }

private:
    mutable std::mutex _mutex;
    std::condition_variable _done;
    bool _finished = false;
    bool _opaque = false;
    std::vector<uint8_t> _pixels;
    std::string _error;
};

class PicturePool {
public:
    /// The process's pool (its threads start with the first job).
    static PicturePool& shared();

    /// Runs `job` on a worker thread; it must finish or fail `result`. Jobs start in the order
    /// given. Without worker threads (setThreads(0)) the job runs at once on the caller.
    void submit(std::shared_ptr<PendingPixels> result, std::function<void(PendingPixels&)> job);
    /// Wakes workers for the jobs queued that no worker awake will take (a waiter makes sure
    /// of it; normally there is nothing to do).
    void handOver();
    /// Waits until every job given so far has run (before the caches a job uses go away).
    void drain();
    /// Runs what is queued, then ends the worker threads; the next job starts them again.
    /// Nothing idles on after the caches are gone (a director reset, the end of a run).
    void stopWorkers() { stop(); }

    /// The number of worker threads: by default a few, fewer on a small machine.
    static int defaultThreads();
    /// Stops the workers (after their jobs) and uses `n` from now on.
    void setThreads(int n);
    int threads() const { return _wanted; }

    ~PicturePool();

private:
    PicturePool();
    void run();
    void stop();
    /// Runs the job at once when there are no worker threads; true when it did.
    bool runHere(const std::shared_ptr<PendingPixels>& result, std::function<void(PendingPixels&)>& job);
    /// With the lock held: starts the workers the queue needs and wakes sleeping ones.
    void wakeLocked();

    struct Job {
        std::shared_ptr<PendingPixels> result;
        std::function<void(PendingPixels&)> work;
    };
    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _queue;
    std::vector<std::thread> _workers;
    int _busy = 0;
    int _sleeping = 0;  // workers waiting for a job
    int _woken = 0;     // of those, woken and not yet up
    int _wanted = 0;
    bool _stopping = false;
};

}  // namespace engine
