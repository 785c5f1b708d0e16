#pragma once

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "study/study_summary.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lumora {

// What the "Study from Many Starts" dialog asks: the starts (random ones, or the centres of a
// K x K grid of cells), whether the checked method runs alone or both methods run, and how a
// run's success is judged: within a tolerance of a target, or when none is given of the
// problem's known minimum or else of the study's best value.
struct study_request {
    std::uint32_t starts = 100;
    std::uint32_t grid = 0;  // K > 0: the grid's K x K cells instead of random starts
    bool both_methods = false;
    double tolerance = study_judging{}.tolerance;
    std::optional<double> target;
};

// The most starts the window's study takes, and so the largest grid's side.
inline constexpr int most_window_starts = 100000;
inline constexpr int largest_window_grid = 316;

// What the dialog needs to know of the problem.
struct study_problem {
    QString checked_method_name;  // "Cauchy optimization" or "Random optimization"
    std::size_t dimension = 2;    // a grid needs two variables
    std::optional<double> known_minimum;
};

// "Study from Many Starts": the random starts (1 to 100,000, 100 at first) or, for two
// variables, a grid of K x K cells (1 to 316); the methods, the checked one (named after it) or
// both; the tolerance (1e-06 at first) and an optional target, whose empty field says what
// success is judged against instead. OK refuses a tolerance that is not a finite number of 0
// or more and a target that is not a finite number, with a message and the field selected.
class study_dialog : public QDialog {
    Q_OBJECT

  public:
    explicit study_dialog(const study_problem& problem, QWidget* parent = nullptr);

    [[nodiscard]] study_request request() const { return request_; }

    void accept() override;

  private:
    // Reads the fields into request_; false after a message.
    bool read_fields();

    QRadioButton* random_starts_ = nullptr;
    QSpinBox* starts_ = nullptr;
    QRadioButton* grid_starts_ = nullptr;
    QSpinBox* grid_ = nullptr;
    QRadioButton* both_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QLineEdit* target_ = nullptr;
    study_request request_;
};

// Shows the dialog modally; the request on OK, nothing on Cancel.
std::optional<study_request> ask_study(const study_problem& problem, QWidget* parent);

}  // namespace lumora
