#include "http/redirect_policy.h"

#include <algorithm>
#include <cctype>

namespace qoravel {
namespace {

bool HasScheme(std::string_view address, std::string_view scheme) {
  return address.size() > scheme.size() + 3 && address.substr(scheme.size(), 3) == "://" &&
         std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool MayFollowRedirect(std::string_view fromAddress, std::string_view toAddress) {
  if (HasScheme(toAddress, "https")) return true;
  return HasScheme(toAddress, "http") && !HasScheme(fromAddress, "https");
}

}  // namespace qoravel
