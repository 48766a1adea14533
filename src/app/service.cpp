#include "app/service.h"

#include <cstdlib>

#include "app/console.h"
#include "music/demo_service.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr char kHostVariable[] = "QORAVEL_HOST";

}  // namespace

Service::Service() = default;
Service::~Service() = default;

bool Service::Open(const Arguments& arguments) {
  const char* fromEnvironment = std::getenv(kHostVariable);
  if (arguments.host) {
    host_ = Utf8ToGbk(*arguments.host);
    PrintLine(stderr, "服务：" + *arguments.host + "（--host）");
  } else if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
    host_ = Utf8ToGbk(fromEnvironment);
    PrintLine(stderr, "服务：" + std::string(fromEnvironment) + "（" + kHostVariable + "）");
  } else {
    demo_ = std::make_unique<DemoService>();
    if (!demo_->Start()) {
      PrintLine(stderr, "qoravel: 内置演示服务无法启动");
      return false;
    }
    host_ = demo_->host();
    PrintLine(stderr, "服务：" + host_ + "（内置演示服务）");
  }
  return true;
}

}  // namespace qoravel
