// What a download keeps beside its partial file so that a later download of the same address can
// go on where it stopped: the address, the content's validator and its whole length. Safe on any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textcore/text.h"

namespace qoravel {

struct ResumeNote {
  Text address;
  Text validator;            // the ETag, or the Last-Modified date when no strong ETag was sent
  std::int64_t length = -1;  // of the whole content
};

std::string FormatResumeNote(const ResumeNote& note);
// Nothing for a note that is not whole (cut by a crash) or not ours.
std::optional<ResumeNote> ParseResumeNote(std::string_view text);

// The partial file's key: the same for one address saved under one name in one folder, and
// different (but for a 64-bit hash collision) for anything else.
Text PartialFileKey(const Text& address, const Text& stemPath);

}  // namespace qoravel
