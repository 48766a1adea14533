#include "app/console.h"

#include <cerrno>
#include <cstring>

#include "app/arguments.h"
#include "app/terminal.h"

namespace qoravel {
namespace {

// The failures a write on standard output meets, in the program's language; the system's own
// text follows as the detail.
const char* WriteFailureText(int error) {
  switch (error) {
    case ENOSPC:
      return "磁盘已满";
    case EFBIG:
      return "文件过大";
    case EPIPE:
      return "读取的一方已关闭";
    case EIO:
      return "输入输出错误";
    case EBADF:
      return "标准输出未打开";
    default:
      return "写入出错";
  }
}

}  // namespace

void PrintText(std::FILE* stream, const std::string& utf8) {
  // What stdio holds goes first, so that the order stays.
  std::fflush(stream);
  const StandardStream which = stream == stdout ? StandardStream::kOutput : StandardStream::kError;
  if (!WriteToTerminal(which, utf8)) std::fputs(utf8.c_str(), stream);
  std::fflush(stream);
}

void PrintLine(std::FILE* stream, const std::string& utf8) { PrintText(stream, utf8 + "\n"); }

int FinishOutput(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // errno still holds the cause of the write that failed: stdio sets nothing else on success.
  const int error = errno;
  const std::string why =
      error != 0 ? std::string("：") + WriteFailureText(error) + "（" + std::strerror(error) + "）"
                 : std::string();
  PrintLine(stderr, "qoravel: 无法写入标准输出" + why);
  return status == kExitUsage ? status : kExitFailure;
}

}  // namespace qoravel
