/*
 * Checks with preset alert answers which button sets the quit flag.
 */
#include "orderdata/quit_flag.h"

#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"

namespace bex::merx {
namespace {

TEST(MerxQuitFlag, QuitOnlySetsTheFlag) {
  test::AlertRecorder recorder;
  quitFlag() = false;
  test::alertAnswer() = 2;
  EXPECT_EQ(AskToQuit(), 2);
  EXPECT_FALSE(quitFlag());
  ASSERT_EQ(test::alerts().size(), 1u);
  EXPECT_EQ(test::alerts()[0].number, 1);
  EXPECT_EQ(test::alerts()[0].icon, 2);
  test::alertAnswer() = 1;
  EXPECT_EQ(AskToQuit(), 1);
  EXPECT_TRUE(quitFlag());

  // Cleared by hand, since the answer above left it set; the preset answer is still 1.
  quitFlag() = false;
  EXPECT_EQ(ShowNumber(12.5), 1);
  EXPECT_FALSE(quitFlag()) << "Weiter";
  EXPECT_EQ(test::alerts().back().text, "12.5");
  EXPECT_EQ(test::alerts().back().buttons, "Weiter|Ende");
  test::alertAnswer() = 2;
  EXPECT_EQ(ShowNumber(-3), 2);
  EXPECT_TRUE(quitFlag()) << "Ende sets the flag; the host lives on";
  // Leaves the process-wide flag clear for tests that run later in the same process.
  quitFlag() = false;
}

}  // namespace
}  // namespace bex::merx
