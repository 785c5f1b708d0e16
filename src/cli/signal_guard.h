#pragma once

#include <csignal>
#include <filesystem>

namespace lumora {

// lumora-cli's handling of SIGINT, SIGTERM and SIGHUP from its start to the last rename of its
// outputs. The first of them is noted: the run stops at its next step (run_monitor) and the
// outputs are written. A second one before the renames begin abandons the outputs: the
// temporary files registered below are removed and the program ends by that signal. During the
// renames signals are only noted, so that the renames (and their undoing) always finish.
//
// A signal that was ignored when the program started stays ignored. SIGPIPE is ignored: a
// reader that went away shows as a write error (EPIPE).
void install_signal_handlers();

// The first handled signal received, or 0.
[[nodiscard]] int first_signal_received();

// Marks the start of the renames: from then on signals are only noted.
void begin_renaming();

// For as long as an object of this class lives, the first handled signal already ends the
// program, as a second one would: for reading an input, which may wait for ever on a pipe or a
// terminal, while no output is there to be written. A signal noted before the object was made
// ends the program at once.
class signals_end_reading {
  public:
    signals_end_reading();
    signals_end_reading(const signals_end_reading&) = delete;
    signals_end_reading& operator=(const signals_end_reading&) = delete;
    ~signals_end_reading();
};

// Holds back the handled signals in the calling thread for its lifetime, so that a file is
// never created without being registered below: a signal that comes meanwhile is handled when
// the object goes away.
class signals_held {
  public:
    signals_held();
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
    ~signals_held();

  private:
    sigset_t previous_{};
};

// A temporary file that a second signal removes, registered for as long as the object lives.
// At most a few files are registered at a time; the name must stay valid (the object keeps a
// copy). Registering more than fit is refused silently: such a file is only removed by its
// owner.
class temporary_registration {
  public:
    explicit temporary_registration(const std::filesystem::path& path);
    temporary_registration(const temporary_registration&) = delete;
    temporary_registration& operator=(const temporary_registration&) = delete;
    ~temporary_registration();

  private:
    int slot_ = -1;
};

}  // namespace lumora
