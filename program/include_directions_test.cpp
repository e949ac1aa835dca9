// Every #include "…" of the tree runs downward: a floor sees only the floors
// under it, and only forms see forms. The tree's root is the first argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// What each floor may include besides itself. A folder's forms/ may also
// include the forms of those floors; core code includes no forms at all.
const std::map<std::string, std::set<std::string>, std::less<>> kFloors = {
    {"platform/base", {}},
    {"platform/intl", {"platform/base"}},
    {"platform/db", {"platform/base", "platform/intl"}},
    {"platform/ui", {"platform/base", "platform/intl", "platform/db"}},
    {"platform/report", {"platform/base", "platform/intl", "platform/db", "platform/ui"}},
    {"orderdata", {}},
    {"app", {"platform/base", "platform/intl", "platform/db", "platform/ui", "platform/report"}},
    {"masterdata", {"app", "platform/base", "platform/intl", "platform/db", "platform/ui", "platform/report"}},
    {"posting", {"masterdata", "app", "platform/base", "platform/intl", "platform/db", "platform/ui", "platform/report"}},
    {"evaluation",
     {"posting", "masterdata", "app", "platform/base", "platform/intl", "platform/db", "platform/ui",
      "platform/report"}},
    {"exchange",
     {"orderdata", "posting", "masterdata", "app", "platform/base", "platform/intl", "platform/db", "platform/ui",
      "platform/report"}},
};
// Has no entry in kFloors, so placeOf lets it through by name and refusal must deal with it before
// looking up the map.
constexpr std::string_view kTop = "program";  // the assembly: it may include anything

// Where a path belongs: "posting/forms/dia_buch.cpp" is floor "posting" with form true.
struct Place {
  std::string floor;  // a key of kFloors, or kTop
  bool form = false;  // in a forms/ folder
};

// The floor and kind of a path from the tree's root; nullopt when the path
// lies in no floor.
std::optional<Place> placeOf(const std::string& path) {
  // Only the text of the path is taken apart; the file need not exist.
  const fs::path p(path);
  auto part = p.begin();
  if (part == p.end()) return std::nullopt;
  std::string floor = part->string();
  // The platform folders are floors of their own, so the second part is joined on:
  // "platform/db/table.cpp" gives "platform/db". A bare "platform" stays as it is and is then
  // refused as no key.
  if (floor == "platform" && ++part != p.end()) floor += "/" + part->string();
  if (floor != kTop && !kFloors.contains(floor)) return std::nullopt;
  // Compares whole path parts at any depth, so a file merely named posting_forms.h is no form.
  const bool form = std::find(p.begin(), p.end(), fs::path("forms")) != p.end();
  return Place{floor, form};
}

// Why `file` may not include `header` (both from the tree's root), empty when it may.
std::string refusal(const std::string& file, const std::string& header) {
  // The order of the checks below matters: the first one that applies decides.
  const auto from = placeOf(file);
  if (!from) return "the file lies in no floor";
  // moc and uic output beside the source
  if (header.find('/') == std::string::npos) return "";
  // Has to come before placeOf, which does not resolve "..": "app/../exchange/x.h" would otherwise
  // count as lying in app.
  if (header.find("..") != std::string::npos) return "the include climbs with ..";
  const auto to = placeOf(header);
  if (!to) return "the header lies in no floor";
  // The program may include forms and every floor, but the checks above still hold for it.
  if (from->floor == kTop) return "";
  if (to->floor == kTop) return "only the program includes the program";
  // Stands before the same-floor check, so app/context.cpp may not include
  // app/forms/hauptfenster.h although both lie in app.
  if (to->form && !from->form) return "core code includes a form";
  if (to->floor == from->floor) return "";
  // The sets are not followed from floor to floor, so each must name all the floors it reaches.
  // The lookup cannot throw: a floor other than kTop got past placeOf only as a key of the map.
  if (kFloors.at(from->floor).contains(to->floor)) return "";
  return "a lower floor includes a higher one";
}

// Tries the rule on paths given as text, so a mistake in refusal shows up here apart from the
// state of the real tree.
TEST(IncludeDirections, theRuleRefusesWhatPointsUpOrAtAForm) {
  struct Case {
    const char* file;
    const char* header;
    bool allowed;
  };
  const Case cases[] = {
      {"program/main.cpp", "posting/forms/posting_forms.h", true},
      {"posting/forms/dia_buch.cpp", "masterdata/forms/konten_suche.h", true},
      {"posting/forms/dia_buch.cpp", "app/forms/form_registry.h", true},
      {"posting/vat_split.cpp", "app/numbers.h", true},
      {"evaluation/forms/period_form.cpp", "period_form.moc", true},
      {"platform/db/table.cpp", "platform/intl/regional_settings.h", true},
      {"exchange/order_data.cpp", "orderdata/merxdll.h", true},
      {"app/forms/program_start.cpp", "program/program_forms.h", false},
      {"app/context.cpp", "masterdata/clients.h", false},
      {"app/context.cpp", "app/forms/hauptfenster.h", false},
      {"masterdata/clients.cpp", "masterdata/forms/mandant_be.h", false},
      {"masterdata/forms/mandant_be.cpp", "posting/forms/dia_buch.h", false},
      {"posting/posting_check.cpp", "evaluation/balances.h", false},
      {"evaluation/balances.cpp", "exchange/order_import.h", false},
      {"platform/db/table.cpp", "app/strings.h", false},
      {"platform/intl/regional_settings.cpp", "platform/db/table.h", false},
      {"orderdata/exports.cpp", "platform/base/error.h", false},
      {"masterdata/clients.cpp", "orderdata/merxdll.h", false},
      {"app/strings.cpp", "../program/program_forms.h", false},
      {"tools/x.cpp", "app/strings.h", false},
  };
  // Only allowed or refused is compared; the reason given is not checked.
  for (const Case& c : cases)
    EXPECT_EQ(refusal(c.file, c.header).empty(), c.allowed) << c.file << " -> " << c.header;
}

// Set by main before the tests run; the test of the real tree reads it.
std::string g_root;

TEST(IncludeDirections, everyIncludeOfTheTreeRunsDownward) {
  // Stops at once on a wrong root, before the directory iterator would throw on it.
  ASSERT_TRUE(fs::is_directory(g_root + "/program")) << "no tree at " << g_root;
  const std::set<std::string> sources = {".h", ".c", ".cpp"};
  std::vector<std::string> wrong;
  int seen = 0;
  for (const fs::directory_entry& top : fs::directory_iterator(g_root)) {
    const std::string name = top.path().filename().string();
    // Hidden and build folders are skipped at the top level only; deeper ones are searched. Files
    // lying directly in the root are not checked. A top folder outside the floors is searched too,
    // and its quoted includes are reported.
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
      if (!e.is_regular_file() || !sources.contains(e.path().extension().string())) continue;
      // Relative to the root, so that the first part of the path is the floor placeOf looks for.
      const std::string file = fs::relative(e.path(), g_root).string();
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        // A line-by-line scan, no preprocessor: blanks are accepted before and after the #, and an
        // include inside an inactive #if counts as well.
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 1, "#") != 0) continue;
        const auto word = line.find_first_not_of(" \t", start + 1);
        if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
        const auto open = line.find('"', word);
        // A missing opening quote is passed on as npos, because npos + 1 would wrap to 0 and
        // search from the start of the line. This way an include in angle brackets is skipped.
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) continue;
        ++seen;
        const std::string header = line.substr(open + 1, close - open - 1);
        // Collected instead of failed on the spot, so one run lists the offending includes
        // together after the walk.
        if (const std::string why = refusal(file, header); !why.empty())
          wrong.push_back(file + ":" + std::to_string(n) + ": " + header + " (" + why + ")");
      }
    }
  }
  // Keeps the test from passing because the scan found little or nothing to judge.
  EXPECT_GT(seen, 1000);
  for (const std::string& w : wrong) ADD_FAILURE() << w;
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has taken its own flags out of argv by now, so what remains must be the
  // program's name and the root. Without a root no test runs and the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SOURCE_ROOT\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  return RUN_ALL_TESTS();
}
