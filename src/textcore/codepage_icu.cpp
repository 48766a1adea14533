#include "textcore/codepage_backend.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qoravel::codepage_backend {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

// The UTF-16 and UTF-32 code page numbers: the platform converts only multibyte code pages.
bool IsWideCodePage(unsigned codePage) {
  return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
}

// ICU's names to try for a Windows code page number, best first.
std::vector<std::string> IcuNames(unsigned codePage) {
  switch (codePage) {
    case kAnsiCodePage:
    case kGbkCodePage:
      return {"windows-936-2000"};  // the exact Microsoft table: 0x80 is the euro sign
    case kUtf8CodePage:
      return {"UTF-8"};
    default:
      if (IsWideCodePage(codePage)) return {};
      return {"windows-" + std::to_string(codePage), "cp" + std::to_string(codePage)};
  }
}

enum class Direction { kDecode, kEncode };

// ICU's own substitute callback skips default-ignorable characters (U+200B and the like) that
// the code page lacks; the platform writes its default character for them as for any other.
void SubstituteEveryUnmapped(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                             UChar32, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need nothing
  *error = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(args, 0, error);
}

// The converters of one thread, one per code page and direction, opened on first use. A code
// page ICU does not know is remembered as a null handle so that it is not looked up again.
class ThreadConverters {
 public:
  UConverter* For(unsigned codePage, Direction direction) {
    if (codePage == kAnsiCodePage) codePage = kGbkCodePage;
    const auto key = std::make_pair(codePage, direction);
    auto found = converters_.find(key);
    if (found == converters_.end()) {
      found = converters_.emplace(key, Open(codePage, direction)).first;
    }
    return found->second.get();
  }

 private:
  static ConverterHandle Open(unsigned codePage, Direction direction) {
    for (const std::string& name : IcuNames(codePage)) {
      UErrorCode error = U_ZERO_ERROR;
      ConverterHandle converter(ucnv_open(name.c_str(), &error));
      if (U_FAILURE(error)) continue;
      if (direction == Direction::kEncode) {
        // ICU's one-way fallback mappings are the platform's best-fit table for encoding;
        // decoding keeps to the exact table.
        ucnv_setFallback(converter.get(), true);
        ucnv_setFromUCallBack(converter.get(), &SubstituteEveryUnmapped, nullptr, nullptr, nullptr,
                              &error);
        if (U_FAILURE(error)) continue;
      }
      return converter;
    }
    return nullptr;
  }

  std::map<std::pair<unsigned, Direction>, ConverterHandle> converters_;
};

UConverter* ConverterFor(unsigned codePage, Direction direction) {
  thread_local ThreadConverters converters;
  return converters.For(codePage, direction);
}

}  // namespace

bool IsAsciiCompatible(unsigned codePage) {
  return codePage == kAnsiCodePage || codePage == kGbkCodePage || codePage == kUtf8CodePage;
}

namespace {

// Runs one ICU conversion (ucnv_toUnicode or ucnv_fromUnicode) of the whole source, appending to
// out and growing it until the converter stops asking for room. On failure out is left as it was.
template <typename Source, typename Target, typename Convert>
bool AppendConverted(UConverter* converter, std::basic_string_view<Source> input, std::size_t room,
                     std::basic_string<Target>& out, Convert convert) {
  const std::size_t start = out.size();
  std::size_t written = start;
  out.resize(start + room);
  const Source* source = input.data();
  const Source* sourceEnd = source + input.size();
  for (;;) {
    Target* target = out.data() + written;
    UErrorCode error = U_ZERO_ERROR;
    convert(converter, &target, out.data() + out.size(), &source, sourceEnd, nullptr,
            /*flush=*/true, &error);
    written = static_cast<std::size_t>(target - out.data());
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    if (U_FAILURE(error)) {
      out.resize(start);
      return false;
    }
    out.resize(written);
    return true;
  }
}

}  // namespace

bool AppendDecoded(std::string_view bytes, unsigned codePage, std::u16string& out) {
  UConverter* converter = ConverterFor(codePage, Direction::kDecode);
  if (converter == nullptr) return false;
  ucnv_resetToUnicode(converter);
  // One unit per byte is enough for every code page met here; the loop grows it otherwise.
  return AppendConverted(converter, bytes, bytes.size() + 1, out, ucnv_toUnicode);
}

namespace {

// ICU's fallback table for code page 936 maps five halfwidth forms (arrows and a circle) to
// control bytes (ESC, CAN, SUB, EM, TAB), which the platform's best-fit table does not: they are
// characters the code page lacks.
bool HasControlByteFallback(char16_t unit) {
  return unit == 0xFFE9 || unit == 0xFFEA || unit == 0xFFEB || unit == 0xFFEC || unit == 0xFFEE;
}

// The units with those five replaced by a noncharacter, which becomes the substitute.
std::u16string WithoutControlByteFallbacks(std::u16string_view units) {
  std::u16string copy(units);
  for (char16_t& unit : copy) {
    if (HasControlByteFallback(unit)) unit = u'\uFFFF';
  }
  return copy;
}

}  // namespace

bool AppendEncoded(std::u16string_view units, unsigned codePage, std::string& out) {
  UConverter* converter = ConverterFor(codePage, Direction::kEncode);
  if (converter == nullptr) return false;
  ucnv_resetFromUnicode(converter);
  std::u16string filtered;
  if ((codePage == kGbkCodePage || codePage == kAnsiCodePage) &&
      std::any_of(units.begin(), units.end(), HasControlByteFallback)) {
    filtered = WithoutControlByteFallbacks(units);
    units = filtered;
  }
  // Three bytes per unit covers UTF-8 and every double-byte code page.
  return AppendConverted(converter, units, units.size() * 3 + 4, out, ucnv_fromUnicode);
}

bool AppendDecodedCharset(std::string_view bytes, const std::string& charset, std::u16string& out) {
  UErrorCode error = U_ZERO_ERROR;
  ConverterHandle converter(ucnv_open(charset.c_str(), &error));
  if (U_FAILURE(error) || !converter) return false;
  return AppendConverted(converter.get(), bytes, bytes.size() + 1, out, ucnv_toUnicode);
}

}  // namespace qoravel::codepage_backend
