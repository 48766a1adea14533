// The music-search service the program talks to. Main thread.
#pragma once

#include <memory>

#include "app/arguments.h"
#include "textcore/text.h"

namespace qoravel {

class DemoService;

// The music-search service in use: --host, else QORAVEL_HOST, else the built-in demo service
// started in this process for as long as this object lives.
class Service {
 public:
  Service();
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Picks the host and prints the one line naming it on stderr. False (with a line saying so)
  // when the demo service cannot start.
  [[nodiscard]] bool Open(const Arguments& arguments);
  const Text& host() const { return host_; }

 private:
  std::unique_ptr<DemoService> demo_;
  Text host_;
};

}  // namespace qoravel
