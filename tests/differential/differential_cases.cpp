/*
 * Generates a seeded table of cases for the text, code page, regex and result-list functions, runs
 * a case through the function its first field names, and writes and reads a case with its outputs
 * as one tab-separated line of hex. GenerateCases draws every case from one Random, kind after
 * kind, so a seed gives the same 1200 cases as long as Kinds and ResultKinds keep their order and
 * counts. RunCase looks the kind up in Runners, which turns the string fields back into arguments
 * and the results into strings. Runners also holds kinds GenerateCases never draws, reachable only
 * from parsed or hand-built cases.
 */
#include "differential_cases.h"

#include <functional>
#include <map>
#include <string_view>

#include "music/result_list.h"
#include "regex/regex_object.h"
#include "textcore/codepage.h"
#include "textcore/text.h"
#include "textcore/url_encode.h"
#include "ui/app_state.h"
#include "ui/memory_window.h"

namespace qoravel::differential {
namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call moves the state on by a fixed step and mixes the sum, so the sequence depends only
  // on the seed.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // n must be above zero. The result is in 0..n-1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: Between(-2, 12) is Below(15), 0..14, shifted to -2..12.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // True for about `percent` calls in 100; Chance(0) never holds, Chance(100) always does.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&pool)[N]) {
    // The array's size N is deduced, so a braced list of values works as a pool too.
    return pool[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

// Pieces of code page 936 text: ASCII of every kind the functions treat apart, Chinese and
// full-width letters, letters with case in two bytes, the table's edges and malformed bytes.
const char* const kGbkPieces[] = {
    "a",        "Z",        "0",        " ",        "  ",       "\t",       "?",
    ";",        ",",        "%",        "+",        "&",        "=",        "/",
    "\"",       "\\",       "\r\n",     "\n",       "\f",       "\v",       "~",
    "\xD6\xD0", "\xCE\xC4", "\xC1\xD6", "\xE3\xE5", "\xB4\xA8", "\xA3\xC1", "\xA3\xE1",
    "\xA6\xD2", "\xA6\xB2", "\xA8\xB6", "\xA1\xA1", "\xA1\xA2", "\x80",     "\xFF",
    "\x81",     "\x81\x22", "\xC4\x7F", "\x81\x30", "\xFE\xFE", "\xA2\xA0", "\xD7\xFA",
};

// Pieces of UTF-8: valid characters of every width, combining marks, halfwidth forms with
// control-byte fallbacks, and broken sequences.
const char* const kUtf8Pieces[] = {
    "a",
    "Z",
    " ",
    "\"",
    "%",
    "\xC3\xBC",
    "\xC3\xA9",
    "\xCC\x81",
    "\xCD\x80",
    "\xE4\xB8\xAD",
    "\xE6\x9E\x97",
    "\xEF\xBF\xAE",
    "\xEF\xBF\xA9",
    "\xE3\x82\x99",
    "\xF0\x9F\x98\x80",
    "\xF0\xC4\x80",
    "\xE4\xB8",
    "\xC0\xAF",
    "\xED\xA0\x80",
    "\x80",
    "\xFF",
    "\xF4\x90\x80\x80",
    "\xE2\x80\xA8",
    "\xC2\x85",
};

// UTF-16 units: ASCII, Chinese, marks and letters they join, surrogates whole and lone,
// default-ignorable characters, best fits and characters code page 936 lacks.
const char16_t kUnits[] = {u'a',   u'x',   u' ',   0x7F,   0x80,   0xB2,   0xC0,
                           0xE9,   0xFC,   0x301,  0x308,  0x340,  0x4F60, 0x6797,
                           0xD55C, 0xD800, 0xDC00, 0xD83D, 0xDE00, 0xFFFD, 0xFF21,
                           0x200B, 0xFFE9, 0xFFEE, 0x304B, 0x3099, 0x2028, 0xF900};

// Joins 0 to maxPieces pieces, so the text can be empty.
std::string Pieces(Random& random, const char* const* pool, int poolSize, int maxPieces) {
  std::string text;
  const int count = random.Below(maxPieces + 1);
  for (int i = 0; i < count; ++i) {
    // About 8 pieces in 100 are a run of 1 to 40 'x', which makes long texts.
    if (random.Chance(8)) {
      text.append(static_cast<std::size_t>(random.Between(1, 40)), 'x');
    } else if (random.Chance(5)) {
      // About 5 in 100 of the remaining pieces are one byte from 1 to 255; the byte is never zero.
      text.push_back(static_cast<char>(random.Between(1, 255)));
    } else {
      text += pool[random.Below(poolSize)];
    }
  }
  return text;
}

std::string GbkText(Random& random, int maxPieces = 12) {
  return Pieces(random, kGbkPieces, static_cast<int>(std::size(kGbkPieces)), maxPieces);
}

std::string Utf8Bytes(Random& random, int maxPieces = 12) {
  return Pieces(random, kUtf8Pieces, static_cast<int>(std::size(kUtf8Pieces)), maxPieces);
}

// UTF-16LE bytes, sometimes with a zero unit or an odd last byte.
std::string Utf16Bytes(Random& random) {
  std::string bytes;
  const int count = random.Below(13);
  for (int i = 0; i < count; ++i) {
    // The pool is only drawn from when the 5-in-100 zero unit is not chosen, so later draws shift
    // with it.
    const char16_t unit = random.Chance(5) ? 0 : random.Pick(kUnits);
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  // One trailing byte in 10 leaves an odd length, half a unit.
  if (random.Chance(10)) bytes.push_back('A');
  return bytes;
}

// Pieces of subjects for the patterns below: the letters and marks they look for, and the
// characters that do or do not end a line.
const char* const kSubjectPieces[] = {
    "a",  "b",  "c",  "ab", "abc", "bcd",  "aa", "A",        "Z",        "x=1;",
    "9 ", "\f", "\v", "\r", "\n",  "\r\n", "_",  "\xD6\xD0", "\xCE\xC4", "-",
};

std::string Subject(Random& random) {
  std::string subject;
  // 0 to 13 pieces; a quarter of them are a GBK piece (GbkText with at most one piece, so possibly
  // empty) instead of a subject piece.
  const int count = random.Below(14);
  for (int i = 0; i < count; ++i) {
    subject += random.Chance(75) ? std::string(random.Pick(kSubjectPieces)) : GbkText(random, 1);
  }
  return subject;
}

std::string Number(int value) { return std::to_string(value); }

// The patterns of the dialect beside the system's two: lazy and greedy repeats, classes, the
// dot and line breaks, anchors, back-references, escapes, alternation and empty matches.
const char* const kPatterns[] = {
    "a.c",     "\\w+",   "[^\\w]?([-\\w]+)", "(a)?b\\1",    "\\1(a)",
    "(a\\1)",  "\\v",    "[\\v\\f]",         "^b",          "b$",
    "x*",      "a*?",    "(.+?)=(.*?);",     "[]",          "a[^]b",
    "\\u4e2d", "\\x41",  "\\d+\\s*\\D",      "(\\w)(\\w)?", "(?:a|ab)(c|bcd)",
    "\\bZ",    "a{2,3}", "[a-c]+",           "[^a-c]",      "\xD6\xD0.",
    ".",       "\\.",    "(a|b)*c",          "(?=a)a",      "(?!a).",
};

const char* const kCharsets[] = {"utf-8", "gbk", "windows-1252", "iso-8859-1", "utf-16le"};

using Generator = std::function<CaseFields(Random&)>;

// Every kind of case and how many of it the table holds.
struct Kind {
  const char* name;
  int count;
  Generator generate;
};

// The order of the kinds and their counts fix which draws each case gets; changing either changes
// every later case of a seed.
std::vector<Kind> Kinds() {
  const auto text = [](Random& r) { return GbkText(r); };
  return {
      {"TextLength", 20,
       [=](Random& r) {
         // Braced initializers are evaluated left to right, so the draws of every case happen in
         // field order.
         return CaseFields{"TextLength", text(r)};
       }},
      {"TextLeft", 20,
       [=](Random& r) {
         // Counts from -2 to 12 reach below zero and past the end of short texts.
         return CaseFields{"TextLeft", text(r), Number(r.Between(-2, 12))};
       }},
      {"TextRight", 20,
       [=](Random& r) {
         return CaseFields{"TextRight", text(r), Number(r.Between(-2, 12))};
       }},
      {"TextMid", 30,
       [=](Random& r) {
         return CaseFields{"TextMid", text(r), Number(r.Between(-1, 12)),
                           Number(r.Between(-1, 12))};
       }},
      {"TextFind", 60,
       [=](Random& r) {
         // A start of 0 is passed on as no start (see Optional); the last field is a flag, 0 or 1.
         return CaseFields{"TextFind", text(r), GbkText(r, 2), Number(r.Between(0, 10)),
                           Number(r.Below(2))};
       }},
      {"TextReplace", 60,
       [=](Random& r) {
         // Start 0..8 with 0 left out, count -1..3 with -1 left out, then a flag.
         return CaseFields{"TextReplace",           text(r),
                           GbkText(r, 2),           GbkText(r, 2),
                           Number(r.Between(0, 8)), Number(r.Between(-1, 3)),
                           Number(r.Below(2))};
       }},
      {"TextSplit", 40,
       [=](Random& r) {
         // A limit of -1 is left out.
         return CaseFields{"TextSplit", text(r), GbkText(r, 1), Number(r.Between(-1, 4))};
       }},
      {"TextTrim", 20,
       [=](Random& r) {
         return CaseFields{"TextTrim", text(r)};
       }},
      {"TextStripSpaces", 20,
       [=](Random& r) {
         return CaseFields{"TextStripSpaces", text(r)};
       }},
      {"TextCompare", 40,
       [=](Random& r) {
         return CaseFields{"TextCompare", GbkText(r, 3), GbkText(r, 3), Number(r.Below(2))};
       }},
      {"CharFromCode", 30,
       [](Random& r) {
         // Spans negative codes and codes past 65535.
         return CaseFields{"CharFromCode", Number(r.Between(-300, 65600))};
       }},
      {"ByteToHex", 20,
       [](Random& r) {
         // The low 31 bits of one draw, minus 0x40000000 about 30 times in 100, so values run from
         // -1073741824 to 2147483647.
         return CaseFields{"ByteToHex", Number(static_cast<int>(r.Next() & 0x7FFFFFFF) -
                                               (r.Chance(30) ? 0x40000000 : 0))};
       }},
      {"UrlEncode", 60,
       [](Random& r) {
         return CaseFields{"UrlEncode", r.Chance(50) ? GbkText(r) : Utf8Bytes(r),
                           Number(r.Below(2)), Number(r.Below(2))};
       }},
      {"MultiByteToUtf16", 60,
       [](Random& r) {
         // Only 65001 gets UTF-8 pieces; 936 and 0 get code page 936 pieces.
         const int codePage = r.Pick({936, 65001, 0});
         return CaseFields{"MultiByteToUtf16", codePage == 65001 ? Utf8Bytes(r) : GbkText(r),
                           Number(codePage)};
       }},
      {"Utf16ToMultiByte", 60,
       [](Random& r) {
         return CaseFields{"Utf16ToMultiByte", Utf16Bytes(r), Number(r.Pick({936, 65001, 0}))};
       }},
      {"GbkToUtf8", 60,
       [=](Random& r) {
         return CaseFields{"GbkToUtf8", text(r)};
       }},
      {"Utf8ToGbk", 80,
       [](Random& r) {
         return CaseFields{"Utf8ToGbk", Utf8Bytes(r)};
       }},
      {"GbkToUtf16", 30,
       [=](Random& r) {
         return CaseFields{"GbkToUtf16", text(r), Number(r.Below(2))};
       }},
      {"Utf16ToGbk", 80,
       [](Random& r) {
         return CaseFields{"Utf16ToGbk", Utf16Bytes(r)};
       }},
      {"CharsetToGbk", 50,
       [](Random& r) {
         const std::string charset = r.Pick(kCharsets);
         // The bytes match the charset for utf-8 and utf-16le; the other three get code page 936
         // pieces.
         std::string bytes = charset == "utf-8"      ? Utf8Bytes(r)
                             : charset == "utf-16le" ? Utf16Bytes(r)
                                                     : GbkText(r);
         return CaseFields{"CharsetToGbk", bytes, charset};
       }},
      {"Regex", 250,
       [=](Random& r) {
         // About 20 patterns in 100 are up to three GBK pieces, which may not compile, so refusals
         // are covered too.
         const std::string pattern = r.Chance(80) ? std::string(r.Pick(kPatterns)) : GbkText(r, 3);
         // The last flag is true about 80 times in 100; Number of a bool gives "1" or "0".
         return CaseFields{"Regex",
                           pattern,
                           Subject(r),
                           Number(r.Below(2)),
                           Number(r.Below(2)),
                           Number(r.Chance(80))};
       }},
  };
}

// One record of the service's answer; sometimes broken (a key missing, a quote doubled) or
// holding awkward text in its cells.
std::string SongRecord(Random& random) {
  // A cell is one of six fixed texts, one of them empty, 70 times in 100, otherwise up to four
  // UTF-8 pieces, which are not escaped and can hold a quote.
  const auto cell = [&random]() {
    return random.Chance(70) ? std::string(random.Pick({"a", "\xC1\xD6\xE3\xE5\xB4\xA8",
                                                        "http://h/1/f", "04:12", "", "x;y?z"}))
                             : Utf8Bytes(random, 4);
  };
  // SongId is an unquoted number from 0 to 999.
  std::string record = "{\"SongId\":" + Number(random.Below(1000));
  for (const char* key :
       {"SongName", "Artist", "Album", "Length", "FlacUrl", "SqUrl", "HqUrl", "LqUrl"}) {
    if (random.Chance(4)) continue;  // a key missing
    // About 3 cells in 100 end with a doubled quote, which breaks the record.
    record += std::string(",\"") + key + "\":\"" + cell() + (random.Chance(3) ? "\"\"" : "\"");
  }
  return record + "}";
}

std::string SongAnswer(Random& random) {
  std::string answer = "{\"code\":200,\"data\":{\"list\":[";
  // 0 to 7 records; with 0 the list is empty.
  const int records = random.Below(8);
  for (int i = 0; i < records; ++i) {
    // About 15 separators in 100 are a line break instead of a comma.
    if (i > 0) answer += random.Chance(15) ? "\n" : ",";
    answer += SongRecord(random);
  }
  return answer + "]}}";
}

std::string PageHead(Random& random) {
  // An optional opening, one of five meta tags (quoted, http-equiv, upper case, a line break
  // inside, no charset at all) and up to four GBK pieces.
  return std::string(random.Pick({"<html><head>", "<HTML>\n", ""})) +
         random.Pick({"<meta charset=\"utf-8\">",
                      "<meta http-equiv=\"Content-Type\" "
                      "content=\"text/html; charset=gb2312\" />",
                      "<META CHARSET=GBK>", "<meta\ncharset=big5>", "<meta name=x>"}) +
         GbkText(random, 4);
}

std::vector<Kind> ResultKinds() {
  return {
      {"FillResultList", 60,
       [](Random& r) {
         // About 15 answers in 100 are up to 20 GBK pieces instead of a song answer.
         return CaseFields{"FillResultList", r.Chance(85) ? SongAnswer(r) : GbkText(r, 20)};
       }},
      {"CharsetPattern", 30,
       [](Random& r) {
         return CaseFields{"CharsetPattern", PageHead(r)};
       }},
  };
}

}  // namespace

// For any seed: 1110 cases from Kinds, then 90 from ResultKinds.
std::vector<CaseFields> GenerateCases(std::uint64_t seed) {
  Random random(seed);
  std::vector<CaseFields> cases;
  // Kinds() is built and walked before ResultKinds(), so its cases come first.
  for (const std::vector<Kind>& kinds : {Kinds(), ResultKinds()}) {
    for (const Kind& kind : kinds) {
      for (int i = 0; i < kind.count; ++i) cases.push_back(kind.generate(random));
    }
  }
  return cases;
}

namespace {

using Outputs = std::vector<std::string>;

// std::stoi throws on a field that holds no number.
int Int(const std::string& field) { return std::stoi(field); }
// Only "1" is true; "0", an empty field and anything else are false.
bool Flag(const std::string& field) { return field == "1"; }
std::string Bytes(const ByteBuffer& buffer) { return std::string(buffer.begin(), buffer.end()); }
ByteBuffer Buffer(const std::string& bytes) { return ByteBuffer(bytes.begin(), bytes.end()); }

// A start of 0 or a count of -1 in a case stands for the argument left out.
std::optional<int> Optional(const std::string& field, int omitted) {
  const int value = Int(field);
  return value == omitted ? std::nullopt : std::optional<int>(value);
}

// What a regex object answers after run(regex) -> bool.
template <typename Run>
Outputs RegexOutputs(Run run) {
  RegexObject regex;
  const bool ran = run(regex);
  // The list runs left to right, so ReplaceMatches runs after both counts are read.
  Outputs out = {ran ? "ran" : "refused", Number(regex.MatchCount()), Number(regex.SubMatchCount()),
                 regex.ReplaceMatches("[$1|$&]")};
  for (int match = 1; match <= regex.MatchCount(); ++match) {
    int position = 0;
    out.push_back(regex.MatchText(match, &position));
    out.push_back(Number(position));
    for (int group = 1; group <= regex.SubMatchCount(); ++group) {
      out.push_back(regex.SubMatchText(match, group));
    }
  }
  return out;
}

// The rows, cells and messages of one fill of the list by fill(window, state).
template <typename Fill>
Outputs FillOutputs(Fill fill) {
  MemoryWindow window;
  AppState state;
  Outputs out = {Number(fill(window, state))};
  for (int row = 0; row < window.RowCount(); ++row) {
    for (int column = 0; column < 7; ++column) out.push_back(window.GetCellText(row, column));
  }
  for (const auto& message : window.Messages()) {
    out.push_back(message.text);
    out.push_back(Number(message.icon));
  }
  return out;
}

Outputs RunRegex(const CaseFields& f) {
  return RegexOutputs([&f](RegexObject& regex) {
    // Fields: pattern, subject, then three flags.
    return regex.CompileAndExecute(f[1], f[2], Flag(f[3]), Flag(f[4]), Flag(f[5]));
  });
}

Outputs RunRegexOnUtf8(const CaseFields& f) {
  return RegexOutputs([&f](RegexObject& regex) {
    return regex.CompileAndExecuteOnUtf8(f[1], f[2], Flag(f[3]), Flag(f[4]), Flag(f[5]));
  });
}

Outputs RunFillResultList(const CaseFields& f) {
  return FillOutputs(
      [&f](MemoryWindow& window, AppState& state) { return FillResultList(window, state, f[1]); });
}

Outputs RunFillResultListFromUtf8(const CaseFields& f) {
  return FillOutputs([&f](MemoryWindow& window, AppState& state) {
    return FillResultListFromUtf8(window, state, f[1]);
  });
}

Outputs RunCharsetPattern(const CaseFields& f) {
  RegexObject regex;
  // Only what TextLeft keeps of the first 1024 is searched; the output is group 1 of match 1.
  const bool ran =
      regex.CompileAndExecute("<meta.+?charset=[^\\w]?([-\\w]+)", TextLeft(f[1], 1024));
  return {ran ? "ran" : "refused", Number(regex.MatchCount()), regex.SubMatchText(1, 1)};
}

Outputs Split(const TextArray& pieces) {
  Outputs out;
  // TextArray is numbered from 1 to Count.
  for (int i = 1; i <= pieces.Count(); ++i) out.push_back(pieces.At(i));
  return out;
}

using Runner = std::function<Outputs(const CaseFields&)>;

const std::map<std::string, Runner, std::less<>>& Runners() {
  // Built once on first use; the kinds in this map are the ones RunCase knows.
  static const std::map<std::string, Runner, std::less<>> runners = {
      {"TextLength", [](const CaseFields& f) { return Outputs{Number(TextLength(f[1]))}; }},
      {"TextLeft", [](const CaseFields& f) { return Outputs{TextLeft(f[1], Int(f[2]))}; }},
      {"TextRight", [](const CaseFields& f) { return Outputs{TextRight(f[1], Int(f[2]))}; }},
      {"TextMid", [](const CaseFields& f) { return Outputs{TextMid(f[1], Int(f[2]), Int(f[3]))}; }},
      {"TextFind",
       [](const CaseFields& f) {
         return Outputs{Number(TextFind(f[1], f[2], Optional(f[3], 0), Flag(f[4])))};
       }},
      {"TextReplace",
       [](const CaseFields& f) {
         return Outputs{
             TextReplace(f[1], f[2], f[3], Optional(f[4], 0), Optional(f[5], -1), Flag(f[6]))};
       }},
      {"TextSplit",
       [](const CaseFields& f) { return Split(TextSplit(f[1], f[2], Optional(f[3], -1))); }},
      {"TextTrim", [](const CaseFields& f) { return Outputs{TextTrim(f[1])}; }},
      {"TextStripSpaces", [](const CaseFields& f) { return Outputs{TextStripSpaces(f[1])}; }},
      {"TextCompare",
       [](const CaseFields& f) { return Outputs{Number(TextCompare(f[1], f[2], Flag(f[3])))}; }},
      {"CharFromCode", [](const CaseFields& f) { return Outputs{CharFromCode(Int(f[1]))}; }},
      {"ByteToHex", [](const CaseFields& f) { return Outputs{ByteToHex(Int(f[1]))}; }},
      {"UrlEncode",
       [](const CaseFields& f) { return Outputs{UrlEncode(f[1], Flag(f[2]), Flag(f[3]))}; }},
      {"MultiByteToUtf16",
       [](const CaseFields& f) {
         return Outputs{Bytes(MultiByteToUtf16(f[1], static_cast<unsigned>(Int(f[2]))))};
       }},
      {"Utf16ToMultiByte",
       [](const CaseFields& f) {
         return Outputs{Utf16ToMultiByte(Buffer(f[1]), static_cast<unsigned>(Int(f[2])))};
       }},
      {"GbkToUtf8", [](const CaseFields& f) { return Outputs{GbkToUtf8(f[1])}; }},
      {"Utf8ToGbk", [](const CaseFields& f) { return Outputs{Utf8ToGbk(f[1])}; }},
      {"GbkToUtf16",
       [](const CaseFields& f) { return Outputs{Bytes(GbkToUtf16(f[1], Flag(f[2])))}; }},
      {"Utf16ToGbk", [](const CaseFields& f) { return Outputs{Utf16ToGbk(Buffer(f[1]))}; }},
      {"CharsetToGbk", [](const CaseFields& f) { return Outputs{CharsetToGbk(f[1], f[2])}; }},
      {"Regex", RunRegex},
      {"RegexOnUtf8", RunRegexOnUtf8},
      {"FillResultList", RunFillResultList},
      {"FillResultListFromUtf8", RunFillResultListFromUtf8},
      {"Utf8ThroughGbk",
       [](const CaseFields& f) {
         // The second field is read as an int and then turned into a size.
         return Outputs{Utf8ThroughGbk(f[1], static_cast<std::size_t>(Int(f[2])))};
       }},
      {"CharsetPattern", RunCharsetPattern},
  };
  return runners;
}

// Lower-case only, so FromHex, which looks its digits up here, refuses 'A' to 'F'.
const char kHexDigits[] = "0123456789abcdef";

std::string ToHex(const std::string& bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    // High half first: byte 0xD6 gives "d6".
    hex.push_back(kHexDigits[static_cast<unsigned char>(byte) >> 4]);
    hex.push_back(kHexDigits[static_cast<unsigned char>(byte) & 0xF]);
  }
  return hex;
}

// Empty hex gives no bytes and true. On false, `bytes` keeps what was decoded before the bad
// digit.
bool FromHex(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  const auto digit = [](char c) {
    // Searches the 16 digits only, so the table's closing zero never counts as a digit.
    const char* found = std::char_traits<char>::find(kHexDigits, 16, c);
    return found == nullptr ? -1 : static_cast<int>(found - kHexDigits);
  };
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high << 4 | low));
  }
  return true;
}

// Always returns at least one part: "" gives one empty part, "a,,b" gives "a", "" and "b".
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // On the last part `end` is npos; substr stops at the text's end, so the rest is taken.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

// An empty case or an unknown kind gives the single output "unknown kind" instead of throwing.
std::vector<std::string> RunCase(const CaseFields& fields) {
  const auto runner = fields.empty() ? Runners().end() : Runners().find(fields[0]);
  if (runner == Runners().end()) return {"unknown kind"};
  return runner->second(fields);
}

// The kind, each argument in hex, then "=" and the outputs in hex, comma-separated.
std::string FormatLine(const CaseFields& fields, const std::vector<std::string>& outputs) {
  std::string line = fields.empty() ? std::string() : fields[0];
  for (std::size_t i = 1; i < fields.size(); ++i) line += "\t" + ToHex(fields[i]);
  // Each output behind a "." so that an empty output differs from no output.
  line += "\t=\t";
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    line += (i > 0 ? ",." : ".") + ToHex(outputs[i]);
  }
  return line;
}

// Reverses FormatLine: the first part is the kind as it stands, the parts up to "=" are hex
// arguments, the last is the outputs. On false, `fields` and `outputs` may hold part of the line.
bool ParseLine(const std::string& line, CaseFields& fields, std::vector<std::string>& outputs) {
  const std::vector<std::string_view> parts = SplitOn(line, '\t');
  // At least kind, "=" and outputs, with "=" next to last.
  if (parts.size() < 3 || parts[parts.size() - 2] != "=") return false;
  fields = {std::string(parts[0])};
  std::string bytes;
  // Parts 1 up to the one before "=".
  for (std::size_t i = 1; i + 2 < parts.size(); ++i) {
    if (!FromHex(parts[i], bytes)) return false;
    fields.push_back(bytes);
  }
  outputs.clear();
  // An empty last part means no outputs, while "." alone is one empty output.
  if (parts.back().empty()) return true;
  for (const std::string_view piece : SplitOn(parts.back(), ',')) {
    if (!piece.starts_with('.') || !FromHex(piece.substr(1), bytes)) return false;
    outputs.push_back(bytes);
  }
  return true;
}

}  // namespace qoravel::differential
