#include "cli/background_take.h"

#include <utility>

namespace lumora {

background_take::background_take(std::function<void(const study_run&)> take)
    : take_(std::move(take)), worker_([this] { work(); }) {
    filling_.reserve(batch_size);
}

background_take::~background_take() {
    {
        const std::scoped_lock lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void background_take::add(study_run&& run) {
    filling_.push_back(std::move(run));
    if (filling_.size() >= batch_size) {
        hand_over();
    }
}

void background_take::hand_over() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !has_handed_; });
    filling_.swap(handed_);
    has_handed_ = true;
    lock.unlock();
    changed_.notify_all();
    filling_.clear();
}

void background_take::finish() {
    if (!filling_.empty()) {
        hand_over();
    }
    {
        const std::scoped_lock lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}

void background_take::work() {
    while (true) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return has_handed_ || done_; });
            if (!has_handed_) {
                return;
            }
        }
        // The batch is taken where it lies and cleared by the adding side when it hands over
        // the next: the runs' memory is freed by the thread that made it, without the locks
        // of another thread's heap. After a failure the rest is only dropped, so that the
        // adding side never waits for good; finish then throws it.
        if (!failure_) {
            try {
                for (const study_run& run : handed_) {
                    take_(run);
                }
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        {
            const std::scoped_lock lock(mutex_);
            has_handed_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace lumora
