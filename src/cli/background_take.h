#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "study/study_run.h"

namespace lumora {

// Hands runs, in the order they come, to take on a thread of its own, in batches: a merge then
// reads and parses its files while the runs before are summarized and written. take sees every
// run once, in order, as if it were called where add is.
class background_take {
  public:
    explicit background_take(std::function<void(const study_run&)> take);
    background_take(const background_take&) = delete;
    background_take& operator=(const background_take&) = delete;
    // Waits for the runs handed over; a failure of take is then dropped.
    ~background_take();

    void add(study_run&& run);
    // Waits until take has seen every run added, then throws what take threw, if it threw.
    void finish();

  private:
    void hand_over();
    void work();

    static constexpr std::size_t batch_size = 1024;
    std::function<void(const study_run&)> take_;
    std::vector<study_run> filling_;
    std::vector<study_run> handed_;
    bool has_handed_ = false;
    bool done_ = false;
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::jthread worker_;  // last: it starts once the rest is made
};

}  // namespace lumora
