#pragma once
// The two ways a refusal travels. Error carries the German text the user sees;
// SilentAbort stops an action without a message (the record stays in the entry
// fields), and the frame shows nothing for it. Memory that ran out reaches the
// user as one German text, whatever the library's exception calls it.
#include <new>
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

inline constexpr const char* kOutOfMemory =
    "Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und wiederholen Sie den Vorgang.";

// The text a window shows for an exception that ended an action: its own
// message, or kOutOfMemory for an allocation that failed or a size past what
// a container can hold.
inline std::string userMessage(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e)) return kOutOfMemory;
  return e.what();
}
}  // namespace bex
