#pragma once

#include <string_view>

#include "problem/message_sink.h"

class QWidget;

namespace lumora {

inline constexpr std::string_view out_of_memory_message = "Out of memory.";

// Shows each message in a modal warning box with an OK button, titled with the application's
// name, over parent.
void show_warning_box(QWidget* parent, std::string_view text);

// The window's message sink: a warning box over the given parent.
class message_box_sink final : public message_sink {
  public:
    explicit message_box_sink(QWidget* parent) : parent_(parent) {}
    void show_message(std::string_view text) override { show_warning_box(parent_, text); }

  private:
    QWidget* parent_;
};

}  // namespace lumora
