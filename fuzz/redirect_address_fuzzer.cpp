// ParseFetchAddress and ResolveLocation over any address and any Location a server may send, and
// the head lines that carry them: whatever they hold, an address that comes out is one every
// client sends the same way (no control byte, a plain host, a port in range, a target starting
// with "/") and reads back as itself.
// Input: the address NUL the Location value NUL head lines (CR LF separated).
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "http/fetch_address.h"
#include "http/fetch_answer.h"
#include "http/fetch_head.h"

namespace {

bool SendsTheSameEverywhere(const qoravel::FetchAddress& address) {
  for (const char c : address.Url()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !address.host.empty() && address.host.find_first_of(" @/?#") == std::string::npos &&
         address.port >= 1 && address.port <= 65535 && address.target.starts_with("/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qoravel;
  fuzz::FuzzInput input(data, size);
  const std::string url = input.NextText();
  const std::string location = input.NextText();
  const std::string lines = input.NextText();

  const std::optional<FetchAddress> base = ParseFetchAddress(url);
  if (base) {
    FUZZ_CHECK(SendsTheSameEverywhere(*base));
    const std::optional<FetchAddress> again = ParseFetchAddress(base->Url());
    FUZZ_CHECK(again && again->Url() == base->Url());
    if (const std::optional<FetchAddress> next = ResolveLocation(*base, location)) {
      FUZZ_CHECK(SendsTheSameEverywhere(*next));
      FUZZ_CHECK(next->user.empty() || location.find('@') != std::string::npos);
    }
  }

  const FetchHead head = ReadHeadBlock(lines);
  const long status = head.answer().status;
  FUZZ_CHECK(status >= 0 && status <= 999);
  if (const std::optional<std::int64_t> wait = RetryAfterSeconds(head.answer())) {
    FUZZ_CHECK(*wait >= 0);
  }
  return 0;
}
