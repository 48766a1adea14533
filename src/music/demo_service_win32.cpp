// The demo service has no listener on Windows yet: Start fails, so the program reports that the
// built-in service cannot start and a service given with --host, QORAVEL_HOST or qrvl.ini works.
#include "music/demo_service.h"

namespace qoravel {

struct DemoService::Listener {};

DemoService::DemoService() = default;

DemoService::~DemoService() { Stop(); }

bool DemoService::Start(int) {
  Stop();
  return false;
}

void DemoService::Stop() {
  listener_.reset();
  port_ = 0;
}

Text DemoService::host() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace qoravel
