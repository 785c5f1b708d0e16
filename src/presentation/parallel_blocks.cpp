#include "presentation/parallel_blocks.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace lumora {

unsigned hardware_thread_count() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1U : count;
}

namespace {

// The blocks still to hand out and the first failure, shared by the threads of one call. The
// calling thread takes blocks from the front and the other threads from the back, so that they
// work far apart in memory, and in consecutive calls over the same data each thread mostly meets
// the blocks it had the time before, still in its own cache.
class block_queue {
  public:
    enum class end { front, back };

    explicit block_queue(std::size_t block_count) : back_(block_count) {}

    void work_through(const std::function<void(std::size_t)>& work, end taking_from) {
        for (std::optional<std::size_t> b = take(taking_from); b; b = take(taking_from)) {
            try {
                work(*b);
            } catch (...) {
                keep_first_failure(std::current_exception());
                return;
            }
        }
    }

    void rethrow_failure() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    // The next block from that end, or nothing when none is left.
    std::optional<std::size_t> take(end taking_from) {
        const std::lock_guard lock(mutex_);
        if (front_ == back_) {
            return std::nullopt;
        }
        return taking_from == end::front ? front_++ : --back_;
    }

    void keep_first_failure(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) {
            failure_ = std::move(failure);
        }
        back_ = front_;  // start no further block
    }

    std::mutex mutex_;  // guards what follows
    std::size_t front_ = 0;
    std::size_t back_;  // the blocks from front_ up to here are still to hand out
    std::exception_ptr failure_;
};

// The queue worked through by the calling thread and `count` threads started for this call.
void work_through_on_new_threads(block_queue& queue, const std::function<void(std::size_t)>& work,
                                 std::size_t count) {
    std::vector<std::jthread> threads;
    threads.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        try {
            threads.emplace_back(
                [&queue, &work] { queue.work_through(work, block_queue::end::back); });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the threads started so far do the work
        }
    }
    queue.work_through(work, block_queue::end::front);
}  // the threads join here

}  // namespace

void for_each_block(std::size_t block_count, unsigned thread_count,
                    const std::function<void(std::size_t)>& work) {
    block_queue queue(block_count);
    const std::size_t helpers = std::min<std::size_t>(std::max(thread_count, 1U) - 1U,
                                                      block_count > 0 ? block_count - 1 : 0);
    if (helpers == 0) {
        queue.work_through(work, block_queue::end::front);
    } else {
        work_through_on_new_threads(queue, work, helpers);
    }
    queue.rethrow_failure();
}

}  // namespace lumora
