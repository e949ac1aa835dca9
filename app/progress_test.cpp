/*
 * Runs small loops against the recording progress double to show that ProgressScope pairs start()
 * with one end(), whether the loop finishes, is cancelled or throws. The cases share the global
 * WaitCancelled, which start() clears for the next run.
 */
#include "app/progress.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/progress_double.h"

namespace {
using bex::app::ProgressScope;
using bex::app::RecordingProgress;

// A loop as the evaluations run it: stops at the first cancelled step.
int countUntilCancelled(bex::app::ProgressReporter& progress, int units) {
  ProgressScope scope(progress, "Datenexport ...");
  int done = 0;
  for (int i = 1; i <= units; ++i) {
    ++done;
    // Multiplying before dividing keeps the integer percentage useful: 3 units report 33, 66 and
    // 100.
    if (scope.advance(100 * i / units)) break;
  }
  return done;
}

TEST(ProgressScope, ClosesTheWindowWhenTheLoopEndsOrIsCancelled) {
  RecordingProgress runsThrough;
  EXPECT_EQ(countUntilCancelled(runsThrough, 4), 4);
  EXPECT_EQ(runsThrough.percents, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(runsThrough.ended, 1);

  // The unit is counted before advance() is asked, so a cancel on the second call returns 2, not
  // 1.
  RecordingProgress cancelled(2);
  EXPECT_EQ(countUntilCancelled(cancelled, 4), 2);
  EXPECT_EQ(cancelled.ended, 1);
  // end() leaves the flag set, so a caller can still see after the loop that it was cancelled.
  EXPECT_TRUE(bex::app::WaitCancelled);

  // The next run starts uncancelled.
  RecordingProgress again;
  EXPECT_EQ(countUntilCancelled(again, 3), 3);
  EXPECT_EQ(again.titles, std::vector<std::string>{"Datenexport ..."});
}

TEST(ProgressScope, ClosesTheWindowWhenTheLoopThrows) {
  RecordingProgress progress;
  EXPECT_THROW(
      {
        ProgressScope scope(progress, "Saldenberechnung ...");
        scope.advance(10);
        throw std::runtime_error("Tabelle fehlt");
      },
      std::runtime_error);
  // Unwinding destroys the scope before EXPECT_THROW catches the exception, so the window is
  // already closed here.
  EXPECT_FALSE(progress.shown);
  EXPECT_EQ(progress.ended, 1);
}
}  // namespace
