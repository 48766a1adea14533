// The command line's words: the command, its keyword and the options, and the usage errors they
// can give. Exit statuses: 0 for success, 1 when a message reported a failure, 2 for a usage error,
// 130 after Ctrl-C.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qoravel {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as shells report Ctrl-C

struct Arguments {
  std::string command;                 // first word; empty for the window
  std::vector<std::string> words;      // the words after the command (the keyword)
  std::optional<std::string> host;     // --host HOST[:PORT]
  std::optional<std::string> row;      // --row N, counted from 1
  std::optional<std::string> rows;     // --rows 1,3-5|all
  std::optional<std::string> quality;  // --quality flac|sq|hq|lq|best
  std::optional<std::string> jobs;     // --jobs N, downloads at once
  std::optional<std::string> to;       // --to DIR, the save folder for this run
  std::optional<std::string> port;     // --port P of serve-demo
  bool help = false;                   // --help or -h
  bool version = false;                // --version or -V
};

// Splits argv into the command, its words and the options ("--name value" or "--name=value";
// "--" ends the options). False with a one-line explanation for an unknown option or one without
// a value (an empty value included).
[[nodiscard]] bool ParseArguments(int argc, char** argv, Arguments& arguments, std::string& error);

// The first option given that is not among the allowed names ("--host", ...), if any.
std::optional<std::string> UnexpectedOption(const Arguments& arguments,
                                            std::initializer_list<std::string_view> allowed);

// Prints "qoravel: " + explanation on stderr and gives the usage exit status.
int UsageError(const std::string& explanation);

// A whole number written in decimal digits only, at least `low`; numbers too long to hold
// count as the largest one.
std::optional<long long> ParseNumber(const std::string& text, long long low);

}  // namespace qoravel
