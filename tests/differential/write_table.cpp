// Writes the differential table to standard output: every generated case with the outputs of
// this build. The table in the source tree comes from the Linux build; both builds check
// against it (differential_test).
#include <iostream>

#include "differential_cases.h"

int main() {
  using namespace qoravel::differential;
  for (const CaseFields& fields : GenerateCases(kTableSeed)) {
    std::cout << FormatLine(fields, RunCase(fields)) << '\n';
  }
  return std::cout.good() ? 0 : 1;
}
