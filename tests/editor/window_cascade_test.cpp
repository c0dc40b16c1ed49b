/*
 * These tests cover how the editor counts other running editors and how far each new window is
 * cascaded. Editors leave TempSlideshow-<pid>.lock files under the root named by QUORVANE_ROOT,
 * and the fixture points that variable at a fresh temporary folder for each test and deletes the
 * folder afterwards. A lock counts only if its name holds a number that is a live process other
 * than this one. An editor that is not using the shared folder also counts the shared folder's
 * holder.
 */
#include "editor/core/window_cascade.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/work_folders.h"

namespace qv::editor {
namespace {

namespace fs = std::filesystem;

struct WindowCascadeTest : ::testing::Test {
    WindowCascadeTest() {
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array rather than a
        // string literal.
        char name[] = "/tmp/qvcascadeXXXXXX";
        root = ::mkdtemp(name);
        ::setenv("QUORVANE_ROOT", root.c_str(), 1);
    }
    ~WindowCascadeTest() override {
        ::unsetenv("QUORVANE_ROOT");
        fs::remove_all(root);
    }
    void Lock(const std::string& suffix) { std::ofstream(root + "/TempSlideshow" + suffix); }
    std::string root;
};

std::string PidLock(long pid) {
    std::string name = "-";
    name += std::to_string(pid);
    name += ".lock";
    return name;
}

// The child exits at once and is reaped, so the returned pid belongs to a process that no longer
// exists.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// From the shared folder only the parent's lock counts, giving 1. From its own folder the shared
// holder is added, giving 2. The dead, own, non-numeric and empty-pid locks are all ignored.
TEST_F(WindowCascadeTest, CountsTheSharedHolderAndOtherLiveEditors) {
    const std::string shared = EditorWorkFolder();
    const std::string own = root + "/TempSlideshow-" + std::to_string(::getpid()) + "/";
    EXPECT_EQ(OtherEditorsRunning(shared), 0) << "the first editor, alone";
    EXPECT_EQ(OtherEditorsRunning(own), 1) << "a later one: the first holds the shared folder";

    Lock(PidLock(::getppid()));    // another live editor
    Lock(PidLock(DeadProcess()));  // left by a dead one
    Lock(PidLock(::getpid()));     // our own
    Lock("-12x.lock");
    Lock("-.lock");
    Lock(".lock");
    EXPECT_EQ(OtherEditorsRunning(shared), 1);
    EXPECT_EQ(OtherEditorsRunning(own), 2);
}

// Each further editor steps the window by 32 pixels, and the step wraps every 8: 7 × 32 = 224,
// then 8 starts again at 0.
TEST(WindowCascade, StepsRightAndDownAndStartsOverAfterEight) {
    EXPECT_EQ(CascadeOffset(0), 0);
    EXPECT_EQ(CascadeOffset(1), 32);
    EXPECT_EQ(CascadeOffset(7), 224);
    EXPECT_EQ(CascadeOffset(8), 0);
    EXPECT_EQ(CascadeOffset(9), 32);
}

}  // namespace
}  // namespace qv::editor
