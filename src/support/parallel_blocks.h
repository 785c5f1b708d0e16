#pragma once

#include <cstddef>
#include <functional>

namespace lumora {

// The number of threads the hardware runs at once; 1 when it cannot be told.
unsigned hardware_thread_count();

// Calls work(b) once for every block b = 0 ... block_count - 1 on up to thread_count threads,
// the calling thread among them: it takes the blocks from the first on, the other threads take
// them from the last back, until they meet. Returns when every call has ended. If a call
// throws, no further block is started and the first exception is rethrown here once all
// threads have stopped. A thread_count of 0 counts as 1. The other threads are helpers started
// once per program, one fewer than the hardware threads; a call made while another is using
// them starts threads of its own.
void for_each_block(std::size_t block_count, unsigned thread_count,
                    const std::function<void(std::size_t)>& work);

}  // namespace lumora
