// Writes the first n points of a Sobol object to standard output as raw
// native doubles, point after point, for comparisons with other programs.
// Usage: sobol_points DIM TABLE N   (TABLE 2003 or 2008)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "sobol/sobol.hpp"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DIM TABLE N\n", argv[0]);
    return 2;
  }
  try {
    ptseq::sobol g(std::atoi(argv[1]), ptseq::sobol_table_from_name(argv[2]));
    const long n = std::atol(argv[3]);
    // Chunks of points, so that 21201 dimensions need no large buffer.
    const long chunk = 64;
    std::vector<double> x(static_cast<std::size_t>(chunk * g.dim()));
    for (long done = 0; done < n; done += chunk) {
      const long count = n - done < chunk ? n - done : chunk;
      g.draw(static_cast<std::uint64_t>(count), x.data());
      const std::size_t values = static_cast<std::size_t>(count * g.dim());
      if (std::fwrite(x.data(), sizeof(double), values, stdout) != values) return 1;
    }
  } catch (const std::exception &e) {
    std::fputs(e.what(), stderr);
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
