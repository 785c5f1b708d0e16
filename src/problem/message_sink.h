#pragma once

#include <string_view>

namespace lumora {

// Where the settings report a message to the user: a message box in the window, standard error
// in the command-line front end.
class message_sink {
  public:
    virtual ~message_sink() = default;
    virtual void show_message(std::string_view text) = 0;
};

}  // namespace lumora
