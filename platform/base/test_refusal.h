#pragma once
// For tests only: a refusal is checked by its German text written out in the
// test, so that a typo in the production text fails a test.
#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>

#include "platform/base/error.h"

namespace bex::testing {
// The message of the bex::Error that call throws; "(no error)" when it throws none.
inline std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Fails the test, at the caller's line, unless call throws bex::Error with exactly text.
inline void expectRefusal(const std::function<void()>& call, const std::string& text,
                          std::source_location where = std::source_location::current()) {
  const std::string message = errorOf(call);
  if (message != text)
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "refusal\n  expected: " << text << "\n  actual:   " << message;
}
}  // namespace bex::testing
