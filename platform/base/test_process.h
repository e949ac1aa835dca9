#pragma once
// For tests only: a second program instance as a forked child process. The
// child runs a function and ends; what it throws comes back as its message, so
// that a test shows why a child failed. The caller lets go of every database
// connection before forking (a connection must not cross a fork).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace bex::testing {
class ChildProcess {
 public:
  // body gets a function that sends one byte to the parent (progress).
  explicit ChildProcess(const std::function<void(const std::function<void()>& tick)>& body) {
    if (::pipe(m_ticks) != 0 || ::pipe(m_text) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork");
    if (m_pid == 0) {
      ::close(m_ticks[0]);
      ::close(m_text[0]);
      int code = 0;
      std::string message;
      try {
        body([this] {
          const char c = 1;
          if (::write(m_ticks[1], &c, 1) != 1) ::_exit(3);
        });
      } catch (const std::exception& e) {
        message = e.what();
        code = 1;
      } catch (...) {
        message = "(unknown exception)";
        code = 1;
      }
      if (!message.empty() && ::write(m_text[1], message.data(), message.size()) < 0) code = 3;
      ::_exit(code);
    }
    ::close(m_ticks[1]);
    ::close(m_text[1]);
  }
  ~ChildProcess() {
    if (m_pid > 0 && !m_waited) {
      ::kill(m_pid, SIGKILL);
      wait();
    }
    ::close(m_ticks[0]);
    ::close(m_text[0]);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for n ticks; false when the child ended before.
  bool awaitTicks(int n) {
    char c;
    for (int i = 0; i < n; ++i)
      if (::read(m_ticks[0], &c, 1) != 1) return false;
    return true;
  }
  void kill() { ::kill(m_pid, SIGKILL); }
  // "" when the child ended normally with exit code 0; else what went wrong.
  std::string wait() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_waited = true;
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(m_text[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status)) + ": " + text;
    return "";
  }

 private:
  pid_t m_pid = -1;
  int m_ticks[2] = {-1, -1};
  int m_text[2] = {-1, -1};
  bool m_waited = false;
};
}  // namespace bex::testing
