// Generator objects through the C++ classes: value types whose constructors
// validate their parameters and throw ptseq::error with the reason.
#include <iostream>
#include <ptseq.hpp>
#include <vector>

int main() {
  // Two independent Sobol sequences of different dimensions, drawn in turn.
  ptseq::sobol small(2), large(10);
  std::vector<double> a(4 * 2), b(4 * 10);
  small.draw(4, a.data());
  large.draw(4, b.data());
  small.draw(4, a.data());  // the next four points of the small one
  std::cout << "Sobol, dimension 2, points 4 to 7:";
  for (double x : a) std::cout << ' ' << x;
  std::cout << '\n';

  // Faure points in base 3, starting far out, coordinate after coordinate.
  ptseq::faure faure(3);
  faure.seek(1000000);
  std::vector<double> c(5 * 3);
  faure.draw(5, c.data(), ptseq::layout::columns);
  std::cout << "Faure, base " << faure.base() << ", from index 1000000:";
  for (double x : c) std::cout << ' ' << x;
  std::cout << '\n';

  try {
    ptseq::niederreiter refused(3, 6);  // 6 is not a prime power
    std::cout << "base 6 was accepted\n";
    return 1;
  } catch (const ptseq::error &e) {
    std::cout << "Niederreiter in base 6 refused: " << e.what();
  }
  // Point 4 of the two-dimensional Sobol sequence is (3/8, 3/8).
  return a[0] == 0.375 && a[1] == 0.375 ? 0 : 1;
}
