/*
 * Pins down which environment variable decides the program directory and how long its path may be,
 * with the limit tested from both sides.
 */
#include "app/program_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/file_helpers.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"

namespace {
using bex::testing::expectRefusal;
TEST(ProgramDirectory, EnvironmentOverridesHomeAndDropsTrailingSlash) {
  setenv("BEX_VODI_HOME", "/tmp/bex-home/", 1);
  EXPECT_EQ(bex::app::programDirectory(), "/tmp/bex-home");
  // BEX_VODI_HOME wins while it is set, so it has to go before HOME can be tested.
  unsetenv("BEX_VODI_HOME");
  setenv("HOME", "/home/anna", 1);
  EXPECT_EQ(bex::app::programDirectory(), "/home/anna/.local/share/bex-vodi");
}

TEST(ProgramDirectory, LeavesRoomForTheClientAndYearPathsBelowIt) {
  // 1 + 173 = 174 characters, which is the limit of 200 less the reserve of 26.
  const std::string atLimit = "/" + std::string(173, 'x');
  EXPECT_NO_THROW(bex::app::checkProgramDirectoryRoom(atLimit));
  // Characters count, not bytes: 174 characters with umlauts still fit.
  std::string umlauts = "/";
  // Each umlaut takes two bytes in UTF-8, so this path has 347 bytes but 174 characters.
  for (int i = 0; i < 173; ++i) umlauts += "ä";
  EXPECT_NO_THROW(bex::app::checkProgramDirectoryRoom(umlauts));
  // One character over, at 175; the message must name both the folder and the permitted length.
  const std::string tooLong = atLimit + "y";
  expectRefusal([&] { bex::app::checkProgramDirectoryRoom(tooLong); },
                "Das Programmverzeichnis " + tooLong +
                    " ist zu lang: die Pfade der Mandanten und Buchungsjahre darin wären länger als 200 Zeichen. "
                    "Wählen Sie mit BEX_VODI_HOME einen Ordner mit höchstens 174 Zeichen.");
  // The deepest path then still fits, also while a new client is built under its temporary name.
  EXPECT_NO_THROW(bex::app::checkPathLength(atLimit + "/.MAN9999/2026/ADRESSEN.DB"));
}
}  // namespace
