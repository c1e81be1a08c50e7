#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Background work (file decoding) on worker threads, with completions handed back to the main
// thread. `pump` runs finished completions in the order the work was posted, so results arrive in
// a fixed order however fast the workers are. `drain` waits for all work and runs every completion:
// the headless runtime calls it before time moves on, which makes replays identical everywhere.
class TaskQueue {
public:
    explicit TaskQueue(unsigned workers = 2);
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    void post(std::function<void()> work, std::function<void()> done);
    // Thread-safe: runs `fn` on the main thread at the next pump.
    void postToMain(std::function<void()> fn);
    void pump();
    void drain();
    size_t pending() const;
    // Thread-safe: `fn` runs on the thread that made a completion ready (a worker, or a postToMain
    // caller), so a waiting main loop can wake for it; empty stops the calls.
    void setOnReady(std::function<void()> fn);

private:
    struct Job {
        uint64_t id;
        std::function<void()> work;
        std::function<void()> done;
        bool finished = false;
    };
    void workerLoop();
    bool takeReady(std::vector<std::function<void()>>& out);
    void notifyReady();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _finished;
    std::deque<Job*> _todo;
    std::deque<std::unique_ptr<Job>> _jobs; // posting order
    std::vector<std::function<void()>> _mainCalls;
    std::vector<std::thread> _workers;
    uint64_t _nextId = 0;
    bool _stopping = false;
    std::shared_ptr<const std::function<void()>> _onReady;
};

} // namespace platform
