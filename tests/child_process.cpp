/*
 * Drains a child's two output pipes and then collects its exit status, both against an absolute
 * deadline. One poll watches both pipes, so a child that fills one is not left blocked while the
 * other is read. The reaping loop asks for the exit before it looks at the clock, so a child that
 * has already ended still counts as ended when reading used up the time.
 */
#include "child_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <thread>

namespace child_process {

void ReadToEnd(int outputFd, int errorFd, std::string& output, std::string& errors,
               Clock::time_point deadline) {
  std::array<pollfd, 2> fds{{{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&output, &errors};
  int open = 2;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // Any event leads to a read, not only POLLIN: a closed pipe may report just a hangup, and
      // the read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;  // poll skips a negative descriptor
        --open;
      }
    }
  }
}

bool Reap(pid_t pid, Clock::time_point deadline, int& waitStatus) {
  for (;;) {
    const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  return false;
}

}  // namespace child_process
