#include "app/program_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
TEST(ProgramDirectory, EnvironmentOverridesHomeAndDropsTrailingSlash) {
  setenv("BEX_VODI_HOME", "/tmp/bex-home/", 1);
  EXPECT_EQ(bex::app::programDirectory(), "/tmp/bex-home");
  unsetenv("BEX_VODI_HOME");
  setenv("HOME", "/home/anna", 1);
  EXPECT_EQ(bex::app::programDirectory(), "/home/anna/.local/share/bex-vodi");
}
}  // namespace
