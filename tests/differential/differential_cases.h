// The cases of the differential check: one seeded generator of inputs for the text primitives,
// the conversions, URL encoding, the regular-expression object and the result list, and one
// runner that gives each case's outputs. The table built from them (cases.txt) holds the inputs
// and the expected outputs; both builds run it and must give the same bytes. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qoravel::differential {

// A case's fields: its kind, then its arguments as bytes (numbers in decimal).
using CaseFields = std::vector<std::string>;

// The same list of cases for the same seed, on every platform.
std::vector<CaseFields> GenerateCases(std::uint64_t seed);

// What the system gives for a case, as a list of byte strings; {"unknown kind"} for none.
std::vector<std::string> RunCase(const CaseFields& fields);

// One line of the table: the fields and the outputs, in hex, tab-separated; and back.
std::string FormatLine(const CaseFields& fields, const std::vector<std::string>& outputs);
bool ParseLine(const std::string& line, CaseFields& fields, std::vector<std::string>& outputs);

inline constexpr std::uint64_t kTableSeed = 936;

}  // namespace qoravel::differential
