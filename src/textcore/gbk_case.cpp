/*
 * Maps each two-byte code page 936 character to the two-byte code of its upper-case form, for
 * case-insensitive work on that code page. UpperTwoByte answers from a table of 128 × 256 entries,
 * one for every lead byte 0x80–0xFF and every trail byte. The table is built once, on the first
 * call, through a function-local static. ComputeUpper fills each entry by decoding the pair,
 * upper-casing the single UTF-16 unit and encoding it back. Any pair that fails a step maps to
 * itself.
 */
#include "textcore/gbk_case.h"

#include <array>
#include <memory>
#include <string>

#include "textcore/codepage_backend.h"
#include "textcore/unicode_data.h"

namespace qoravel::gbk_case {
namespace {

using codepage_backend::kGbkCodePage;

constexpr int kLeadBytes = 0x80;  // lead bytes 0x80-0xFF

// The upper-case form of one two-byte character: its Unicode character, upper-cased, back in
// code page 936 when it is a two-byte character there that reads back as the same character.
std::uint16_t ComputeUpper(std::uint8_t lead, std::uint8_t trail) {
  const std::uint16_t self = static_cast<std::uint16_t>(lead << 8 | trail);
  const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::u16string decoded;
  // Byte pairs that fail to decode, or that decode to anything but one UTF-16 unit, have no case
  // mapping here.
  if (!codepage_backend::AppendDecoded({bytes, 2}, kGbkCodePage, decoded) || decoded.size() != 1) {
    return self;
  }
  const char16_t upper = unicode_data::UpperUnit(decoded[0]);
  // A character with no distinct upper case keeps its own code. A surrogate unit cannot be encoded
  // on its own, so it also keeps its own code.
  if (upper == decoded[0] || (upper >= 0xD800 && upper <= 0xDFFF)) return self;
  std::string encoded;
  // The capital must itself be a two-byte character. A one-byte result, such as an ASCII letter or
  // a single substitute byte, leaves the lower-case character unchanged.
  if (!codepage_backend::AppendEncoded(std::u16string(1, upper), kGbkCodePage, encoded) ||
      encoded.size() != 2) {
    return self;
  }
  std::u16string back;
  // Decoding the encoded bytes must give back the same capital. This rejects encodings that stand
  // for a different character.
  if (!codepage_backend::AppendDecoded(encoded, kGbkCodePage, back) ||
      back != std::u16string(1, upper)) {
    return self;
  }
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(encoded[0]) << 8 |
                                    static_cast<std::uint8_t>(encoded[1]));
}

using UpperTable = std::array<std::uint16_t, kLeadBytes * 256>;

std::unique_ptr<UpperTable> BuildTable() {
  auto table = std::make_unique<UpperTable>();
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      (*table)[(lead - 0x80) * 256 + trail] =
          ComputeUpper(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
    }
  }
  return table;
}

}  // namespace

std::uint16_t UpperTwoByte(std::uint8_t lead, std::uint8_t trail) {
  if (lead < 0x80) return static_cast<std::uint16_t>(lead << 8 | trail);
  // The 32768 entries of two bytes each take 64 KB, held on the heap.
  static const std::unique_ptr<UpperTable> table = BuildTable();
  // Index example: lead 0xA3 and trail 0xE1 give (0xA3 − 0x80) × 256 + 0xE1 = 35 × 256 + 225 =
  // 9185.
  return (*table)[(lead - 0x80) * 256 + trail];
}

}  // namespace qoravel::gbk_case
