// Starts a program with NUMEON_STARTUP_PROBE set and prints one line:
//   <milliseconds from exec to the first painted frame> <VmRSS in kB one second later>
// The program reports its first frame as "startup-probe <ns>" on stdout (see
// src/app/startup_probe.hpp); both ends read CLOCK_MONOTONIC, so the times compare.
// Usage: startup_launcher <program> [arguments...]

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr int kTimeoutMs = 30000;
constexpr char kProbe[] = "startup-probe ";

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Reads the child's output until the probe line; its value, or -1 on timeout or end.
long long readProbe(int fd) {
    std::string buffer;
    const long long deadline = monotonicNs() + kTimeoutMs * 1000000LL;
    for (;;) {
        const std::size_t at = buffer.find(kProbe);
        if (at != std::string::npos && buffer.find('\n', at) != std::string::npos)
            return std::strtoll(buffer.c_str() + at + sizeof kProbe - 1, nullptr, 10);
        const long long left = (deadline - monotonicNs()) / 1000000;
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return -1;
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return -1;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    int out[2];
    if (pipe(out) != 0) return 1;
    setenv("NUMEON_STARTUP_PROBE", "1", 1);
    // Taken before the fork, which for this small process costs well under a millisecond.
    const long long start = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(argv[1], argv + 1);
        std::perror("exec");
        _exit(127);
    }
    close(out[1]);
    const long long painted = readProbe(out[0]);
    if (painted < 0) {
        std::fprintf(stderr, "%s: no first frame reported\n", argv[1]);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    sleep(1);
    const long rss = residentKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("%.3f %ld\n", static_cast<double>(painted - start) / 1e6, rss);
    return 0;
}
