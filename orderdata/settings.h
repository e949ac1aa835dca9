#pragma once
// The invoicing program's settings file BexFAKT.CFG, as far as the library
// uses it. The library only ever reads the file. Texts are Windows-1252.
//
// The reader bounds everything a damaged file could inflate: each count by the
// table it fills, raw byte blocks by the file's size, the file by kMaxFileSize.
#include <array>
#include <cstdint>
#include <string>

#include "orderdata/number_counters.h"

namespace bex::merx {

inline constexpr double kCurrentSettingsVersion = 3.3;
inline constexpr std::size_t kFirmRecordSize = 458;

struct Settings {
  double version = kCurrentSettingsVersion;
  std::array<std::string, 76> texts;
  std::uint8_t formSettingsFlag = 0;
  std::array<std::string, 41> optionTexts;
  std::array<std::int32_t, 2> optionWords{};
  std::uint8_t priceDecimals = 2;
  std::uint8_t sumDecimals = 2;
  std::array<std::uint8_t, 21> optionBytes{};
  std::array<std::string, 10> vatClassTexts;
  std::array<std::int16_t, 6> dunningDays{};
  std::array<double, 6> dunningFees{};
  double lastPositionHit = 0;
  std::int32_t lastMemoHit = 0;
  std::int32_t lastSpecialHit = 0;
  std::int32_t lastOrderHit = 0;
  double swissRounding = 0;
  std::uint8_t articleNumberLength = 20;  // characters of NUMMER that count as the article number
  std::array<std::uint8_t, kFirmRecordSize> firm;  // blank-padded fields, no terminator
  std::string specialArticleNumber;                // first line of "Direkt"
  std::string backupDrive = "A:\\";               // first line of "SICHERN"

  Settings();
};

// Everything the settings file may set back to its default. Counters, the
// order kind, the search starts, the firm record and the entries the invoicing
// program never defaults keep their values. listFileMode 1 names the list
// projects *.LST, 0 the older *.FOR forms.
void SetDefaults(Settings& settings, const std::string& dataPath, int listFileMode);

// Reads dir/BexFAKT.CFG over the defaults. A missing file or a wrong first
// header line leaves the defaults; an error inside (a count beyond its table,
// the end of the file inside a section, a line that is no number) stops the
// reading and applies SetDefaults again over what was read, keeping a version
// read before the error. A file without a
// "Version" key counts as the current version: older-version rewrites only run
// for files that say they are old. Decimal settings above 4 count as 4.
void ReadSettings(Settings& settings, NumberCounters& counters, std::uint8_t& orderKind,
                  const std::string& dir, const std::string& dataPath, int listFileMode);

// Only the version: the value of the first key containing "Version", from
// BexFAKT.CFG in dir. The current version when the file or the key is missing.
double ReadSettingsVersion(const std::string& dir);

}  // namespace bex::merx
