/*
 * Runs compare and pairs its verdict with the text a failure line shows.
 */
#include "app/script_comparison.h"

namespace km::app {

condition_value judge(const script_value& actual, const comparison& c) {
  const compare_result r = compare(actual, c.op, c.expected);
  return {r.holds, r.error.empty() ? value_text(actual) : value_text(actual) + " (" + r.error + ")"};
}

}  // namespace km::app
