// Generator objects through the C++ classes: value types whose constructors
// validate their parameters and throw ptseq::error with the reason, and
// ptseq::generator, one type over every kind, made from a kind's name and
// its parameters in text (as a front door has them).
#include <iostream>
#include <ptseq.hpp>
#include <vector>

// The classes' names do not meet the process-wide C functions' (halton,
// faure, ...), which ptseq.hpp does not declare.
using namespace ptseq;

int main() {
  // Any kind through one type: a Halton generator in bases 2 and 5, from
  // index 10, its parameters read back.
  generator g("halton", 2, {{"bases", "2,5"}});
  g.seek(10);
  std::vector<double> h(3 * 2);
  g.draw(3, h.data());
  std::cout << "Halton (bases " << g.parameter("bases") << "), points 10 to 12:";
  for (double x : h) std::cout << ' ' << x;
  std::cout << '\n';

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
    std::cout << "Niederreiter in base 6 refused (" << e.parameter() << "): " << e.what() << '\n';
  }
  // Point 4 of the two-dimensional Sobol sequence is (3/8, 3/8).
  // Point 10 of Halton in base 2 is 5/16.
  return a[0] == 0.375 && a[1] == 0.375 && h[0] == 0.3125 ? 0 : 1;
}
