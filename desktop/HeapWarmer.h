#pragma once
// Keeps the heap's next megabytes mapped before the program needs them.
//
// Memory the heap takes from the system is mapped by the kernel only when first written, one
// 4 KB piece at a time, on the thread that writes it. The GL driver writes its large blocks for
// the first time in the frame that needs them (a page of pictures is 16 MB, cleared at once),
// so that frame also paid the kernel for every piece of it (14 ms for a page). The C library
// is told to take kReserve more address space from the system each time its heap grows (only
// what is written costs memory), and a thread of its own asks the kernel, every kPeriodMs, to
// map the first kAhead of the heap's free end, where the next blocks are cut from, before
// anybody writes it. Mapping changes no byte (fresh memory reads as zeros either way), so it
// is safe whoever uses the memory; it costs up to kAhead of memory the program does not use
// yet.
//
// Linux with the GNU C library only; elsewhere start() does nothing.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace desktop {

class HeapWarmer {
public:
    static constexpr size_t kAhead = 64 * 1024 * 1024;
    static constexpr size_t kReserve = 256 * 1024 * 1024;

    HeapWarmer() = default;
    ~HeapWarmer() { stop(); }
    HeapWarmer(const HeapWarmer&) = delete;
    HeapWarmer& operator=(const HeapWarmer&) = delete;

    /// Starts the thread (once); it maps the heap's spare end now and every kPeriodMs.
    void start();
    void stop();
    /// Maps the heap's spare end on the calling thread; true when the kernel took the request.
    static bool warmOnce();

private:
    static constexpr int kPeriodMs = 10;
    void run();

    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
};

}  // namespace desktop
