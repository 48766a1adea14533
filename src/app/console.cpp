#include "app/console.h"

#include <cerrno>
#include <cstring>

#include "app/arguments.h"

namespace qoravel {

void PrintLine(std::FILE* stream, const std::string& utf8) {
  std::fputs((utf8 + "\n").c_str(), stream);
  std::fflush(stream);
}

int FinishOutput(int status) {
  // errno still holds the cause of the write that failed: stdio sets nothing else on success.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  const std::string why = errno != 0 ? std::string("：") + std::strerror(errno) : std::string();
  PrintLine(stderr, "qoravel: 无法写入标准输出" + why);
  return status == kExitUsage ? status : kExitFailure;
}

}  // namespace qoravel
