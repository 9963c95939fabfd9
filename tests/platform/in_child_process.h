#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fizz::testing {

// Runs body in a forked child and fails the test if any expectation in it
// failed or it did not end normally. For tests that raise SIGHUP or SIGTERM:
// the process keeps an end signal once it came, so later tests must not see it.
template <class Body>
void InChildProcess(Body body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an expectation failed in the child, or the step it exited with";
}

}  // namespace fizz::testing
