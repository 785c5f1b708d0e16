#include "support/parallel_blocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// Helper threads started when a call first needs them and kept until the program ends, so that
// a call costs no thread start: a map's fill makes two calls, each of a millisecond or two. A
// call that needs fewer helpers than the hardware has starts no more than it needs. One call
// at a time uses them; a call made meanwhile on another thread starts threads of its own.
class helper_pool {
  public:
    explicit helper_pool(unsigned capacity) : capacity_(capacity) { helpers_.reserve(capacity); }
    helper_pool(const helper_pool&) = delete;
    helper_pool& operator=(const helper_pool&) = delete;
    ~helper_pool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
    }  // the helpers are joined first, as the last member

    // The most helpers the pool may hold.
    [[nodiscard]] std::size_t capacity() const { return capacity_; }
    // The helpers running.
    [[nodiscard]] std::size_t size() const { return helpers_.size(); }

    // Starts helpers until count run (at most capacity()); fewer when no thread is to be had.
    // The caller holds the claim, so no call is being served meanwhile.
    void grow_to(std::size_t count) {
        count = std::min(count, capacity_);
        std::uint64_t generation = 0;
        {
            const std::lock_guard lock(mutex_);
            generation = generation_;
        }
        while (helpers_.size() < count) {
            const std::size_t index = helpers_.size();
            try {
                // A new helper waits for the next call, not for the ones already served.
                helpers_.emplace_back([this, index, generation] { serve(index, generation); });
            } catch (const std::system_error&) {
                return;  // no thread to be had: the pool has the helpers started so far
            }
        }
    }

    // Takes the pool for one call; false while another call has it, even on this thread.
    [[nodiscard]] bool claim() { return !in_use_.exchange(true, std::memory_order_acquire); }
    void give_back() { in_use_.store(false, std::memory_order_release); }

    // Works through the queue on the calling thread and `count` helpers (at most size());
    // returns when all of them have stopped. The caller holds the claim.
    void work_through(block_queue& queue, const std::function<void(std::size_t)>& work,
                      std::size_t count) {
        {
            const std::lock_guard lock(mutex_);
            queue_ = &queue;
            work_ = &work;
            wanted_ = count;
            working_ = count;
            ++generation_;
        }
        wake_.notify_all();
        queue.work_through(work, block_queue::end::front);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return working_ == 0; });
        queue_ = nullptr;
        work_ = nullptr;
    }

  private:
    void serve(std::size_t index, std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            if (index >= wanted_) {
                continue;  // not needed for this call
            }
            block_queue* const queue = queue_;
            const std::function<void(std::size_t)>* const work = work_;
            lock.unlock();
            queue->work_through(*work, block_queue::end::back);
            lock.lock();
            if (--working_ == 0) {
                done_.notify_one();
            }
        }
    }

    std::atomic<bool> in_use_{false};
    // Guards what follows, up to the helpers.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    block_queue* queue_ = nullptr;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t wanted_ = 0;   // helpers that take part in the current call
    std::size_t working_ = 0;  // of those, the ones not yet done
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::size_t capacity_;
    std::vector<std::jthread> helpers_;  // reserved for capacity_, so never moved
};

// Gives a claimed pool back when the call ends, however it ends.
class pool_claim {
  public:
    explicit pool_claim(helper_pool& pool) : pool_(pool) {}
    pool_claim(const pool_claim&) = delete;
    pool_claim& operator=(const pool_claim&) = delete;
    ~pool_claim() { pool_.give_back(); }

  private:
    helper_pool& pool_;
};

helper_pool& shared_helpers() {
    static helper_pool pool(hardware_thread_count() - 1);
    return pool;
}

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
        helper_pool& pool = shared_helpers();
        if (pool.capacity() > 0 && pool.claim()) {
            const pool_claim claimed(pool);
            pool.grow_to(helpers);
            pool.work_through(queue, work, std::min(helpers, pool.size()));
        } else {
            work_through_on_new_threads(queue, work, helpers);
        }
    }
    queue.rethrow_failure();
}

}  // namespace lumora
