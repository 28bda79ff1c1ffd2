#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "driver/driver.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "support/console_capture.h"
#include "support/temp_files.h"

extern char** environ;

void ModuleTest::SetUp() {
  init_all_modules(run);
  init_arena(run.loading->arena, 1 << 20);
  capture_console_for_testing(run, &output_);
  capture_diagnostics_for_testing(run, &diagnostics_);
  use_terminal_for_testing(-1);
  script_random_for_testing(run.random, nullptr);
  set_random_seed(run.random, 0);
}

void ModuleTest::TearDown() {
  capture_console_for_testing(run, nullptr);
  capture_diagnostics_for_testing(run, nullptr);
  script_random_for_testing(run.random, nullptr);
  remove_temp_directory(temp_directory_);
  temp_directory_.clear();
}

void ModuleTest::script(std::vector<int> values) {
  values_ = std::move(values);
  script_ =
      RandomScript{values_.data(), static_cast<int>(values_.size()), 0, {}, 0};
  script_random_for_testing(run.random, &script_);
}

Asked ModuleTest::asked() const {
  // The count can run past what is stored: after 300 requests asked_count() says 300 and this list
  // holds 256.
  int n = script_.asked_count < 256 ? script_.asked_count : 256;
  return Asked(script_.asked, script_.asked + n);
}

std::string ModuleTest::temp_directory() {
  // Made on first use, so a test that writes no files leaves no directory to remove.
  if (temp_directory_.empty()) temp_directory_ = make_temp_directory();
  return temp_directory_;
}

std::string ModuleTest::write_temp_file(const std::string& name,
                                        const std::string& contents) {
  std::string path = temp_directory() + "/" + name;
  EXPECT_TRUE(write_file(path, contents)) << path;
  return path;
}

namespace {

// Reads both pipes side by side: a child blocked on a full error pipe would never finish the
// output pipe if that were read to its end first.
void drain(int out_fd, int err_fd, RunResult* result) {
  struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  int open_count = 2;
  char buffer[65536];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up sets revents too, so the read below gets 0 and closes that side.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished side can keep its place in the array.
        fds[i].fd = -1;
        --open_count;
        continue;
      }
      (i == 0 ? result->out : result->err).append(buffer, n);
    }
  }
}

}  // namespace

RunResult run_babblewright(const std::vector<std::string>& arguments) {
  RunResult result;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  // Without a controlling terminal, as in CI.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::vector<std::string> all = {BABBLEWRIGHT_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv borrows the strings' own buffers, so `all` must be complete before this loop and outlive
  // the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawn(&pid, BABBLEWRIGHT_BINARY, &actions, &attributes,
                            argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent holds a write end, its pipe never reports end of file and drain would not
  // return.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  drain(out_pipe[0], err_pipe[0], &result);
  // Reaping waits until the pipes are drained, as a child stuck on a full pipe could not exit.
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status)
                                       : 128 + WTERMSIG(status);
  return result;
}

void exec_babblewright(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {BABBLEWRIGHT_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(BABBLEWRIGHT_BINARY, argv.data());
  // Reached only when execv fails. _exit skips the atexit handlers and stream buffers copied from
  // the test process, which exit would run and flush a second time.
  _exit(127);
}

std::string source_path(const std::string& relative) {
  return std::string(BABBLEWRIGHT_SOURCE_DIR) + "/" + relative;
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as "", the same as an empty one.
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

int nonblank_line_count(const std::string& text) {
  int lines = 0;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A newline is not among the skipped characters, so a blank line stops the search at `end` or
    // finds nothing. In "a\n \nb" the middle line starts at 2, the search stops at 3, which is
    // `end`, and the count is 2.
    if (text.find_first_not_of(" \t\r", start) < end) ++lines;
  }
  return lines;
}

std::vector<std::string> shipped_themes() {
  std::vector<std::string> themes;
  std::string list = BABBLEWRIGHT_SHIPPED_THEMES;
  // For "a,b" the starts are 0 and 2, and the next, 4, is past the size of 3. Because of <=, an
  // empty list gives one empty name and a trailing comma a last empty one.
  for (size_t start = 0, end; start <= list.size(); start = end + 1) {
    end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    themes.push_back(list.substr(start, end - start));
  }
  return themes;
}
