// The lines of cases.txt, built into the test so that it runs the same wherever it is started.
#pragma once

#include <string>
#include <vector>

namespace qoravel::differential {

const std::vector<std::string>& TableLines();

}  // namespace qoravel::differential
