#include "app/console.h"

namespace qoravel {

void PrintLine(std::FILE* stream, const std::string& utf8) {
  std::fputs((utf8 + "\n").c_str(), stream);
  std::fflush(stream);
}

}  // namespace qoravel
