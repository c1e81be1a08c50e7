// The browser build has no threads (no cross-origin isolation, so no SharedArrayBuffer): posted work
// runs on the main thread, in slices between frames, in posting order. A slice starts jobs until
// SLICE_SECONDS have gone; a job is never cut, so one long decode still takes its whole time.
#include <SDL.h>

#include "platform/TaskQueue.h"

namespace platform {
namespace {
constexpr double SLICE_SECONDS = 0.002;
double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
} // namespace

TaskQueue::TaskQueue(unsigned) {}

TaskQueue::~TaskQueue() { _stopping = true; }

void TaskQueue::post(std::function<void()> work, std::function<void()> done) {
    auto job = std::make_unique<Job>(Job{++_nextId, std::move(work), std::move(done)});
    _todo.push_back(job.get());
    _jobs.push_back(std::move(job));
    notifyReady();
}

void TaskQueue::postToMain(std::function<void()> fn) {
    _mainCalls.push_back(std::move(fn));
    notifyReady();
}

void TaskQueue::setOnReady(std::function<void()> fn) {
    _onReady = fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
}

void TaskQueue::notifyReady() {
    if (auto onReady = _onReady) (*onReady)();
}

// Not a loop of its own here: runs the first job waiting (see pump and drain).
void TaskQueue::workerLoop() {
    if (_todo.empty()) return;
    Job* job = _todo.front();
    _todo.pop_front();
    if (job->work) job->work();
    job->finished = true;
}

bool TaskQueue::takeReady(std::vector<std::function<void()>>& out) {
    for (auto& fn : _mainCalls) out.push_back(std::move(fn));
    _mainCalls.clear();
    while (!_jobs.empty() && _jobs.front()->finished) {
        if (_jobs.front()->done) out.push_back(std::move(_jobs.front()->done));
        _jobs.pop_front();
    }
    return !out.empty();
}

void TaskQueue::pump() {
    const double until = seconds() + SLICE_SECONDS;
    while (!_todo.empty() && seconds() < until)
        workerLoop();
    std::vector<std::function<void()>> ready;
    if (!takeReady(ready)) return;
    for (auto& fn : ready) fn();
}

void TaskQueue::drain() {
    for (;;) {
        while (!_todo.empty())
            workerLoop();
        std::vector<std::function<void()>> ready;
        if (!takeReady(ready)) return;
        for (auto& fn : ready) fn();
    }
}

size_t TaskQueue::pending() const { return _jobs.size() + _mainCalls.size(); }

} // namespace platform
