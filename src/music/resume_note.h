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
  Text address;              // without user or password (AddressWithoutUserInfo)
  Text validator;            // the ETag, or the Last-Modified date when no strong ETag was sent
  std::int64_t length = -1;  // of the whole content
};

std::string FormatResumeNote(const ResumeNote& note);
// Nothing for a note that is not whole (cut by a crash) or not ours.
std::optional<ResumeNote> ParseResumeNote(std::string_view text);

// The address with any "user:password@" of its authority left out: what a note may keep.
Text AddressWithoutUserInfo(const Text& address);

// The partial file's key (16 lowercase hexadecimal digits): the same for one address (its user
// information left out) saved under one name in one folder, and different (but for a 64-bit
// hash collision) for anything else.
Text PartialFileKey(const Text& address, const Text& stemPath);

}  // namespace qoravel
