#pragma once

#include <string>

#include "study/runtime_curves.h"

namespace lumora {

// The runtime curves as one CSV table in long form, with the header
// method,kind,evaluations,delta_f,value
// and one row per point, in the order of the methods, each method's rows by kind in this order:
//   ecdf          evaluations E, value: the share of (run, target) pairs reached within E
//   art           delta_f D, value: the average runtime of target f_opt + D (inf: none reached)
//   success       delta_f D, value: the share of runs that reached it
//   fixed_budget  evaluations B, delta_f D, value: the share of runs whose best within B
//                 evaluations reached f_opt + D
//   final         delta_f D, value: that share at the runs' end
// A cell that does not apply is empty; numbers are in the shortest form that reads back as the
// same double.
std::string curves_csv(const runtime_curves& curves);

}  // namespace lumora
