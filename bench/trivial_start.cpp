// The start-up yardstick of the benchmark: a C++ program, with its standard
// library loaded and started like any other, that writes one byte and ends.
#include <iostream>

int main() {
  std::cout << '.' << std::flush;
  return 0;
}
