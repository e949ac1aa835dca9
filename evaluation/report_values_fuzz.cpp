// libFuzzer target: any bytes as a text template, read and its placeholders
// replaced. A German refusal (bex::Error) is sound; every line that comes back
// holds at most 255 characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "evaluation/evaluation_state.h"
#include "evaluation/report_values.h"
#include "platform/base/error.h"
#include "platform/base/fuzz_file.h"
#include "platform/base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bex::evaluation;
  bex::fuzzing::writeInput("GVRECH.TXT", data, size);
  static const EvaluationState state;
  std::vector<std::string> lines;
  try {
    LoadTemplateText("GVRECH.TXT", lines, state, ClientSource{bex::fuzzing::fuzzDirectory(), 1});
  } catch (const bex::Error&) {
  }
  for (const std::string& line : lines)
    if (bex::characterCount(line) > 255) std::abort();
  return 0;
}
