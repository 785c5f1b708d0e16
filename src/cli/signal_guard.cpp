#include "cli/signal_guard.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace lumora {

namespace {

constexpr std::array handled_signals{SIGINT, SIGTERM, SIGHUP};

std::atomic<int> first_signal{0};
std::atomic<int> signal_count{0};
std::atomic<bool> renaming{false};
// The number of signals_end_reading objects alive.
std::atomic<int> reading_inputs{0};

// The registered temporary files. A slot is used once: its name is written while it is being
// filled and never changed after it is ready, so a handler on another thread never reads a
// name that is being written.
enum slot_state : int { slot_free, slot_filling, slot_ready, slot_released };
constexpr std::size_t slot_count = 16;
std::array<std::atomic<int>, slot_count> slot_states{};
std::array<std::array<char, PATH_MAX>, slot_count> slot_names{};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Removes the registered temporary files and ends the program by the signal. Only
// async-signal-safe calls.
[[noreturn]] void abandon(int signal) {
    for (std::size_t i = 0; i < slot_count; ++i) {
        if (slot_states[i].load(std::memory_order_acquire) == slot_ready) {
            (void)::unlink(slot_names[i].data());
        }
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    (void)raise(signal);
    _exit(128 + signal);
}

extern "C" void on_signal(int signal) {
    int none = 0;
    first_signal.compare_exchange_strong(none, signal);
    const bool second = signal_count.fetch_add(1) >= 1;
    if ((second || reading_inputs.load() > 0) && !renaming.load()) {
        abandon(signal);
    }
}

}  // namespace

void install_signal_handlers() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);

    struct sigaction action {};
    action.sa_handler = on_signal;
    // Interrupted writes are resumed: the first signal lets the writing finish.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : handled_signals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : handled_signals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;  // ignored by whoever started us, as for a background job
        }
        sigaction(signal, &action, nullptr);
    }
}

int first_signal_received() {
    return first_signal.load();
}

void begin_renaming() {
    renaming.store(true);
}

signals_end_reading::signals_end_reading() {
    reading_inputs.fetch_add(1);
    if (const int signal = first_signal.load(); signal != 0 && !renaming.load()) {
        abandon(signal);
    }
}

signals_end_reading::~signals_end_reading() {
    reading_inputs.fetch_sub(1);
}

signals_held::signals_held() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : handled_signals) {
        sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

signals_held::~signals_held() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

temporary_registration::temporary_registration(const std::filesystem::path& path) {
    const std::string& name = path.native();
    if (name.size() >= PATH_MAX) {
        return;
    }
    for (std::size_t i = 0; i < slot_count; ++i) {
        int expected = slot_free;
        if (slot_states[i].compare_exchange_strong(expected, slot_filling)) {
            std::memcpy(slot_names[i].data(), name.c_str(), name.size() + 1);
            slot_states[i].store(slot_ready, std::memory_order_release);
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

temporary_registration::~temporary_registration() {
    if (slot_ >= 0) {
        slot_states[static_cast<std::size_t>(slot_)].store(slot_released);
    }
}

}  // namespace lumora
