/*
 * Ends a no-window message with a command line: argv[0] when it holds a separator, else the bare
 * name.
 */
#include "system/process_start.h"

namespace qoravel {

std::string UseTheCommandLine(std::string_view startedAs) {
  const bool isPath = startedAs.find_first_of("/\\") != std::string_view::npos;
  return "请改用命令行：" + std::string(isPath ? startedAs : "qoravel") + " search 关键词";
}

}  // namespace qoravel
