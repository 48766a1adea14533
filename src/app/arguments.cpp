/*
 * Splits the command line by matching each word that starts with '-' against one table of option
 * names, each paired with a pointer to its Arguments member. ParseArguments and UnexpectedOption
 * both walk that table. ParseArguments stores option values, and the other words become the
 * command and then its keyword words. ParseNumber checks numeric option values, and UsageError
 * reports a usage problem.
 */
#include "app/arguments.h"

#include <algorithm>
#include <limits>

#include "app/console.h"

namespace qoravel {
namespace {

// The member pointer lets one assignment store any option's value.
struct Option {
  const char* name;
  std::optional<std::string> Arguments::*field;
};
constexpr Option kOptions[] = {{"--host", &Arguments::host},       {"--row", &Arguments::row},
                               {"--rows", &Arguments::rows},       {"--jobs", &Arguments::jobs},
                               {"--quality", &Arguments::quality}, {"--to", &Arguments::to},
                               {"--port", &Arguments::port}};

}  // namespace

std::optional<long long> ParseNumber(const std::string& text, long long low) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  // Counts digits after leading zeros: "0007" gives 1, and "000" gives 0 because npos is clamped
  // to the size.
  const std::size_t digits = text.size() - std::min(text.find_first_not_of('0'), text.size());
  // Any 18-digit number fits in long long, but 19 digits may not, so longer numbers saturate
  // instead of making stoll throw.
  const long long value = digits > 18 ? std::numeric_limits<long long>::max() : std::stoll(text);
  if (value < low) return std::nullopt;
  return value;
}

bool ParseArguments(int argc, char** argv, Arguments& arguments, std::string& error) {
  bool optionsEnded = false;
  bool commandSeen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (word == "--help" || word == "-h")) {
      arguments.help = true;
      continue;
    }
    if (!optionsEnded && (word == "--version" || word == "-V")) {
      arguments.version = true;
      continue;
    }
    // A lone "-" is an ordinary word, while "-5" is rejected as an unknown option.
    if (!optionsEnded && word.size() > 1 && word[0] == '-') {
      const std::size_t equals = word.find('=');
      const std::string name = word.substr(0, equals);
      const Option* option = nullptr;
      for (const Option& candidate : kOptions) {
        if (name == candidate.name) option = &candidate;
      }
      if (option == nullptr) {
        error = "未知选项 " + name;
        return false;
      }
      std::string value;
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next word is taken even if it starts with '-', so "--to --x" sets to "--x".
        value = argv[++i];
      }
      if (value.empty()) {
        error = name + " 缺少取值";
        return false;
      }
      // A repeated option keeps its last value.
      arguments.*(option->field) = value;
      continue;
    }
    if (!commandSeen) {
      arguments.command = word;
      commandSeen = true;
    } else {
      arguments.words.push_back(word);
    }
  }
  return true;
}

std::optional<std::string> UnexpectedOption(const Arguments& arguments,
                                            std::initializer_list<std::string_view> allowed) {
  // The order of kOptions, not the command line's order, decides which unexpected option is
  // reported.
  for (const Option& option : kOptions) {
    if (!(arguments.*(option.field))) continue;
    if (std::find(allowed.begin(), allowed.end(), option.name) == allowed.end()) return option.name;
  }
  return std::nullopt;
}

int UsageError(const std::string& explanation) {
  PrintLine(stderr, "qoravel: " + explanation + "（qoravel --help 查看用法）");
  return kExitUsage;
}

}  // namespace qoravel
