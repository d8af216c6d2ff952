// The Niederreiter generator's state record, reachable for inspection.
#ifndef PTSEQ_NIEDERREITER_NIEDERREITER_INTERNAL_H
#define PTSEQ_NIEDERREITER_NIEDERREITER_INTERNAL_H

namespace ptseq {

constexpr int DIM_MAX = 50;    // largest spatial dimension
constexpr int DIGIT_MAX = 20;  // most base-Q digits kept for the index and each coordinate

struct niederreiter_state {
  bool started = false;
  int dim_num = 0;                            // spatial dimension as requested (possibly refused)
  int base = 0;                               // base as requested; the field order when valid
  int skip = 0;                               // index of the first point after the start
  int digit_count = 0;                        // base-Q digits kept, 1 ... DIGIT_MAX
  double scale = 0.0;                         // 1 / Q^digit_count
  int digit_weights[DIGIT_MAX] = {};          // Q^(digit_count - 1 - j)
  int counter_digits[DIGIT_MAX] = {};         // digits of the next index, least significant first
  int point_digits[DIM_MAX][DIGIT_MAX] = {};  // digit j + 1 after the radix point of coordinate i
  int next_point[DIM_MAX] = {};               // coordinate i of the next point times Q^digit_count
  // gen_matrix[r][i][j]: the field code mapping counter digit r to output
  // digit j of dimension i. Stored counter-digit first, so that a draw sweeps
  // one contiguous block for each counter digit that changes.
  int gen_matrix[DIGIT_MAX][DIM_MAX][DIGIT_MAX] = {};
};
extern niederreiter_state nied;

}  // namespace ptseq

#endif
