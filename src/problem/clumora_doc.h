#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "numeric/real_vector.h"
#include "optimization/optimization.h"
#include "problem/function_method.h"

namespace lumora {

// The document: the problem settings and the result of the last run. Its command "Function and
// Method" is the run driver.
class ClumoraDoc {
  public:
    // Shows the settings for editing; returns true when the user confirmed them (the dialog's
    // OK, which has committed them through commit_settings).
    using setup_dialog = std::function<bool(Function_Method&)>;

    // The command "Function and Method": shows the setup through show_setup; on confirmation
    // builds the objective and the method from the committed settings, replaces the previous
    // optimizer, runs it and asks the views to repaint. Nothing changes when show_setup returns
    // false. If building or running the new method throws (memory ran out), the document is
    // left with no optimizer and two_dimensional 0, and the exception propagates.
    void OnFunctionAndMethod(const setup_dialog& show_setup);

    // Tells every view to repaint.
    void update_all_views() const;
    // Registers a view's repaint request; called by update_all_views.
    void add_view(std::function<void()> repaint);

    Function_Method settings;
    std::unique_ptr<optimization> optimizer;
    RealVector run_start_point;
    std::int32_t two_dimensional = 0;

  private:
    std::vector<std::function<void()>> views_;
};

}  // namespace lumora
