/*
 * Checks that DisableCoreDumps sets both core-size limits to zero and clears the process's
 * dumpable flag.
 */
#include "container/core_dumps.h"
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// In a child process, so the test program keeps its own settings.
TEST(CoreDumps, SwitchedOffForTheWholeProcess) {
    // The child reports only through its exit status, leaving with _exit so nothing of the test
    // framework runs twice. An exit status of 0 means every check held.
    const pid_t Child = fork();
    ASSERT_NE(Child, -1);
    if (Child == 0) {
        const bool Done = DisableCoreDumps();
        rlimit Limit{};
        const bool Read = getrlimit(RLIMIT_CORE, &Limit) == 0;
        const bool Off = Read && Limit.rlim_cur == 0 && Limit.rlim_max == 0 &&
                         prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        _exit(Done && Off ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
}
