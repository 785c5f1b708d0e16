#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

class QRadioButton;
class QSpinBox;

namespace lumora {

// What the "Study from Many Starts" dialog asks: the number of starts, and whether the
// checked method runs alone or both methods run.
struct study_request {
    std::uint32_t starts = 100;
    bool both_methods = false;
};

// The most starts the window's study takes.
inline constexpr int most_window_starts = 100000;

// "Study from Many Starts": the number of starts (1 to 100,000, 100 at first) and the methods,
// the checked one (named after it) or both.
class study_dialog : public QDialog {
    Q_OBJECT

  public:
    // checked_method_name: "Cauchy optimization" or "Random optimization".
    study_dialog(const QString& checked_method_name, QWidget* parent = nullptr);

    [[nodiscard]] study_request request() const;

  private:
    QSpinBox* starts_ = nullptr;
    QRadioButton* both_ = nullptr;
};

// Shows the dialog modally; the request on OK, nothing on Cancel.
std::optional<study_request> ask_study(const QString& checked_method_name, QWidget* parent);

}  // namespace lumora
