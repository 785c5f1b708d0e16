#pragma once

#include <QDialog>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "optimization/method_kind.h"
#include "study/study_execution.h"
#include "study/study_summary.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lumora {

// What the "Study from Many Starts" dialog asks: the starts (random ones, or the centres of the
// cells of a grid), the methods each start is run by, the evaluation budget of every run, and
// how a run's success is judged: within a tolerance of a target, or when none is given of the
// problem's known minimum or else of the study's best value.
struct study_request {
    std::uint32_t starts = 100;
    std::uint32_t grid = 0;  // K > 0: the grid's cells (K, or K x K) instead of random starts
    // The methods, in the order of method_kind; at least one.
    std::vector<method_kind> methods{method_kind::cauchy};
    // The budget of every run, as lumora-cli's --max-evaluations; 0 for none.
    std::uint64_t max_evaluations = default_study_max_evaluations;
    double tolerance = study_judging{}.tolerance;
    std::optional<double> target;
};

// The most starts the window's study takes, and so the largest grid's side.
inline constexpr int most_window_starts = 100000;
inline constexpr int largest_window_grid = 316;

// What the dialog needs to know of the problem.
struct study_problem {
    method_kind checked_method = method_kind::cauchy;  // checked at first
    std::size_t dimension = 2;                         // a grid needs one or two variables
    std::optional<double> known_minimum;
    // The budget shown at first: that of the checked method's property dialog, or the
    // study's default where that is none.
    std::uint64_t max_evaluations = default_study_max_evaluations;
};

// "Study from Many Starts": the random starts (1 to 100,000, 100 at first) or a grid: for two
// variables K x K cells (K from 1 to 316), for one K cells along the interval (K from 1 to
// 100,000), none for more; a check box for each of the seven methods, the
// problem's own checked at first; the evaluation budget of every run (the problem's, 0 for
// none); the tolerance (1e-06 at first) and an optional target, whose empty field says what
// success is judged against instead. OK refuses no method checked, a budget that is not a whole
// number, a tolerance that is not a finite number of 0 or more and a target that is not a
// finite number, with a message and the control focused (a field's text selected). The fields
// scroll inside the dialog where the screen is too small for them.
class study_dialog : public QDialog {
    Q_OBJECT

  public:
    explicit study_dialog(const study_problem& problem, QWidget* parent = nullptr);

    [[nodiscard]] study_request request() const { return request_; }

    void accept() override;

  private:
    // Reads the fields into request_; false after a message.
    bool read_fields();
    // The dialog's first size: the whole form where the screen has room, else what fits.
    void fit_to_screen();

    QRadioButton* random_starts_ = nullptr;
    QSpinBox* starts_ = nullptr;
    QRadioButton* grid_starts_ = nullptr;
    QSpinBox* grid_ = nullptr;
    std::array<QCheckBox*, all_method_kinds.size()> methods_{};
    QLineEdit* budget_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QLineEdit* target_ = nullptr;
    std::size_t dimension_ = 2;
    study_request request_;
};

// Shows the dialog modally; the request on OK, nothing on Cancel.
std::optional<study_request> ask_study(const study_problem& problem, QWidget* parent);

}  // namespace lumora
