#pragma once
// Runs a test scenario in a child process: for the library's process-wide
// state (set up once per process) and for limits that hold for a whole
// process. The parent never calls the library, so each child starts fresh.
// A child that crashes or hangs fails the test instead of the whole run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace bex::merx::test {

template <class Body>
void inChildProcess(Body&& body, unsigned timeoutSeconds = 60) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    ::alarm(timeoutSeconds);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the scenario ended by signal " << WTERMSIG(status)
                  << (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the scenario failed; its messages stand above";
  }
}

}  // namespace bex::merx::test
