#pragma once

#include <string_view>

namespace lumora {

// Where the settings report a message to the user: a message box in the window, standard error
// in the command-line front end.
class message_sink {
  public:
    virtual ~message_sink() = default;
    virtual void show_message(std::string_view text) = 0;
    // Why the last message was shown, in the system's or the program's words, where a front end
    // has room for it; the window's message box keeps its message alone.
    virtual void show_reason(std::string_view /*reason*/) {}
};

}  // namespace lumora
