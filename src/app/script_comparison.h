// OP VALUE, the tail most scenario conditions share, and how a condition's actual value is
// judged against it (the value shown on failure carries the comparison's own complaint).
#pragma once

#include "app/scenario_runner.h"
#include "app/script_value.h"

namespace km::app {

struct comparison {
  compare_op op;
  script_value expected;
};

condition_value judge(const script_value& actual, const comparison& c);

}  // namespace km::app
