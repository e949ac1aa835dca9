#pragma once
// The two ways a refusal travels. Error carries the German text the user sees;
// SilentAbort stops an action without a message (the record stays in the entry
// fields), and the frame shows nothing for it.
#include <stdexcept>
#include <string>

namespace bex {
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "SilentAbort"; }
};
}  // namespace bex
