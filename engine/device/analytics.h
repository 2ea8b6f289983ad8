#pragma once
// Usage analytics: named events with string entries, fire and forget.
#include <map>
#include <string>

namespace engine {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void custom_event(const std::string& name, const std::map<std::string, std::string>& entries) = 0;
};

}  // namespace engine
