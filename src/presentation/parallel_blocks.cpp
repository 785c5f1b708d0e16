#include "presentation/parallel_blocks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumora {

unsigned hardware_thread_count() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1U : count;
}

namespace {

// The blocks still to hand out and the first failure, shared by the threads of one call.
class block_queue {
  public:
    explicit block_queue(std::size_t block_count) : block_count_(block_count) {}

    void work_through(const std::function<void(std::size_t)>& work) {
        for (std::size_t b = next_.fetch_add(1); b < block_count_; b = next_.fetch_add(1)) {
            try {
                work(b);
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
    void keep_first_failure(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) {
            failure_ = std::move(failure);
        }
        next_.store(block_count_);  // start no further block
    }

    std::size_t block_count_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::exception_ptr failure_;
};

}  // namespace

void for_each_block(std::size_t block_count, unsigned thread_count,
                    const std::function<void(std::size_t)>& work) {
    block_queue queue(block_count);
    const std::size_t helpers = std::min<std::size_t>(std::max(thread_count, 1U) - 1U,
                                                      block_count > 0 ? block_count - 1 : 0);
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t) {
            try {
                threads.emplace_back([&queue, &work] { queue.work_through(work); });
            } catch (const std::system_error&) {
                break;  // no thread to be had: the threads started so far do the work
            }
        }
        queue.work_through(work);
    }  // the helpers join here
    queue.rethrow_failure();
}

}  // namespace lumora
