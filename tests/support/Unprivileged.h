#pragma once
// Runs a check in a child process that file permissions apply to: when the tests
// run as root, the child takes the unprivileged "nobody" user first, so a file of
// mode 000 really cannot be read. The child's exit code is the result (0 = passed);
// gtest assertions inside the child do not reach the parent.
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

inline constexpr int NOBODY = 65534;

inline int RunUnprivileged(const std::function<int()>& check) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace TestSupport
