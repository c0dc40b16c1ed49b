// Start-up of the editor: the time from starting the process to its main
// window being shown, on the offscreen platform. The editor prints "shown"
// once its window is up (QUORVANE_REPORT_SHOWN) and quits.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Spawns the editor with its stdout on a pipe and returns the seconds from just before the spawn
// to the read that first holds "shown", then waits for the process to end.
double SecondsToShown() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and both original descriptors are closed,
    // so only stdout holds the pipe.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    // The three settings are placed ahead of the inherited environment.
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "QUORVANE_REPORT_SHOWN=1",
                                    "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    // envp points into env's strings, so env must outlive the spawn.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char path[] = QV_EDITOR_PATH;
    char* argv[] = {path, nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path, &actions, nullptr, argv, envp.data());
    // The parent's write end is closed next, so read returns 0 once the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start the editor");
    }
    std::string out;
    char buf[64];
    ssize_t n = 0;
    // Searching the whole accumulated text also finds "shown" when it is split across two reads.
    while (out.find("shown") == std::string::npos && (n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    // Taken before waitpid, so the editor's shutdown is not counted.
    const auto shown = std::chrono::steady_clock::now();
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out.find("shown") == std::string::npos) throw std::runtime_error("the editor never showed");
    return std::chrono::duration<double>(shown - start).count();
}

void BM_EditorStartupToShown(benchmark::State& state) {
    // Each iteration's time is the measured seconds, not the loop's own timer.
    for (auto _ : state) state.SetIterationTime(SecondsToShown());
}
BENCHMARK(BM_EditorStartupToShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
