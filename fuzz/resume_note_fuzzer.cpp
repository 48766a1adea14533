// ParseResumeNote over arbitrary note files, and AddressWithoutUserInfo and PartialFileKey over
// arbitrary addresses: a note read back is one the program could have written, and what a note or
// a partial file's name keeps holds no user information.
// Input: the note file's bytes, NUL included; its first text is also taken as an address.
#include <string_view>

#include "fuzz_input.h"
#include "music/resume_note.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qoravel;
  fuzz::FuzzInput input(data, size);
  const std::string_view whole = input.Rest();
  if (const std::optional<ResumeNote> note = ParseResumeNote(whole)) {
    FUZZ_CHECK(note->length > 0 && !note->validator.empty());
    FUZZ_CHECK(note->address.find('\n') == Text::npos && note->validator.find('\n') == Text::npos);
    // What was read, written again, reads the same.
    const std::optional<ResumeNote> again = ParseResumeNote(FormatResumeNote(*note));
    FUZZ_CHECK(again && again->address == note->address && again->validator == note->validator &&
               again->length == note->length);
  }
  const Text address = input.NextText();
  const Text kept = AddressWithoutUserInfo(address);
  FUZZ_CHECK(AddressWithoutUserInfo(kept) == kept);
  FUZZ_CHECK(kept.size() <= address.size());
  const std::size_t scheme = kept.find("://");
  if (scheme != Text::npos) {
    const std::size_t start = scheme + 3;
    const std::string_view authority =
        std::string_view(kept).substr(start, kept.find_first_of("/?#", start) - start);
    FUZZ_CHECK(authority.find('@') == std::string_view::npos);
    // Only the user information went: the rest of the address is as it was.
    FUZZ_CHECK(address.starts_with(kept.substr(0, start)) && address.ends_with(kept.substr(start)));
  } else {
    FUZZ_CHECK(kept == address);
  }
  const Text key = PartialFileKey(address, "/m/A - B");
  FUZZ_CHECK(key.size() == 16 && key.find_first_not_of("0123456789abcdef") == Text::npos);
  FUZZ_CHECK(key == PartialFileKey(kept, "/m/A - B"));
  return 0;
}
