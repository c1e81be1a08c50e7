/*
 * Runs posted work on worker threads and collects completions for whichever thread calls pump or
 * drain. One mutex guards the job lists and flags, and callbacks run outside it so they can call
 * back into the queue.
 */
#include "platform/TaskQueue.h"

namespace platform {

TaskQueue::TaskQueue(unsigned workers) {
    if (workers == 0) workers = 1;
    for (unsigned i = 0; i < workers; ++i) _workers.emplace_back([this] { workerLoop(); });
}

// Workers finish the job in hand and leave; jobs not yet started are dropped, and completions not
// yet collected never run.
TaskQueue::~TaskQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& w : _workers) w.join();
}

void TaskQueue::post(std::function<void()> work, std::function<void()> done) {
    {
        std::lock_guard lock(_mutex);
        auto job = std::make_unique<Job>(Job{++_nextId, std::move(work), std::move(done)});
        // `_jobs` owns the job and `_todo` only points to it. The heap address stays valid while
        // either deque changes.
        _todo.push_back(job.get());
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void TaskQueue::postToMain(std::function<void()> fn) {
    {
        std::lock_guard lock(_mutex);
        _mainCalls.push_back(std::move(fn));
    }
    notifyReady();
}

void TaskQueue::setOnReady(std::function<void()> fn) {
    std::lock_guard lock(_mutex);
    // Shared, so a callback replaced during a call lives until that call ends. The old one may
    // therefore still run shortly after this returns.
    _onReady = fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
}

void TaskQueue::notifyReady() {
    std::shared_ptr<const std::function<void()>> onReady;
    {
        std::lock_guard lock(_mutex);
        onReady = _onReady;
    }
    if (onReady) (*onReady)(); // outside the lock: it may take locks of its own
}

void TaskQueue::workerLoop() {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_todo.empty(); });
            if (_stopping) return;
            job = _todo.front();
            _todo.pop_front();
        }
        if (job->work) job->work();
        {
            std::lock_guard lock(_mutex);
            // Once the lock is released, the main thread may destroy the job, so the worker must
            // not touch it again.
            job->finished = true;
        }
        _finished.notify_all();
        notifyReady();
    }
}

bool TaskQueue::takeReady(std::vector<std::function<void()>>& out) {
    std::lock_guard lock(_mutex);
    for (auto& fn : _mainCalls) out.push_back(std::move(fn));
    _mainCalls.clear();
    // Stops at the first unfinished job: with 1 and 3 finished but 2 running, only 1 is taken and
    // 3 waits.
    while (!_jobs.empty() && _jobs.front()->finished) {
        if (_jobs.front()->done) out.push_back(std::move(_jobs.front()->done));
        _jobs.pop_front();
    }
    return !out.empty();
}

void TaskQueue::pump() {
    std::vector<std::function<void()>> ready;
    if (!takeReady(ready)) return;
    for (auto& fn : ready) fn();
}

void TaskQueue::drain() {
    // Completions may post more work; keep going until nothing is left.
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _finished.wait(lock, [this] {
                for (auto& j : _jobs)
                    if (!j->finished) return false;
                return true;
            });
        }
        std::vector<std::function<void()>> ready;
        // An empty round ends the loop: every job was finished and no callback was left that could
        // post more.
        if (!takeReady(ready)) return;
        for (auto& fn : ready) fn();
    }
}

size_t TaskQueue::pending() const {
    std::lock_guard lock(_mutex);
    return _jobs.size() + _mainCalls.size();
}

} // namespace platform
