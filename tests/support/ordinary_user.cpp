/*
 * Runs a test body without root's rights: directly if the process is not root, otherwise in a
 * forked child whose exit code the parent turns into a test result. Code 0 means passed, 1 a
 * failed or throwing body, and 2 that the rights could not be dropped.
 */
#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>

namespace vdz::test {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

void handTo(const fs::path& path, uid_t user)
{
    std::error_code ec;
    // lchown() changes a symbolic link itself and not its target; likewise a link to a directory
    // is not descended into below.
    if (::lchown(path.c_str(), user, user) != 0)
        ADD_FAILURE() << "cannot hand " << path << " over";
    if (!fs::is_directory(fs::symlink_status(path, ec)))
        return;
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (::lchown(it->path().c_str(), user, user) != 0)
            ADD_FAILURE() << "cannot hand " << it->path() << " over";
    }
}

}  // namespace

void asOrdinaryUser(const std::function<void()>& body, const std::vector<fs::path>& handOver)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    for (const fs::path& path : handOver)
        handTo(path, kNobody);
    // Text still buffered at the fork would be printed twice, once by each process.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        int code = 2;
        // The user id goes last, because without root the groups could no longer be changed.
        if (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0
            && ::setresuid(kNobody, kNobody, kNobody) == 0) {
            try {
                body();
                // The child inherits the test's state, so a failure recorded before the fork also
                // gives 1.
                code = ::testing::Test::HasFailure() ? 1 : 0;
            } catch (const std::exception& e) {
                std::cerr << "the body threw: " << e.what() << '\n';
                code = 1;
            }
        } else {
            std::perror("dropping to nobody");
        }
        // _exit() does not flush the buffers, so the child's failure messages would be lost.
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "as nobody: " << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "killed");
}

}  // namespace vdz::test
