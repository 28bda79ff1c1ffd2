// Standard output that fails: a full disk, a closed descriptor, a reader
// that goes away.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Each test picks one kind of failing standard output, starts the program on it in a child process
// and compares the exit code and the collected standard error. The parent reads standard error to
// its end before it waits for the child, so a long message cannot fill the pipe and block both.
enum class Stdout { DevFull, Closed, EarlyClosedPipe };

struct Outcome {
  // Stays -1 when the pipes cannot be made, a value no test expects.
  int exit_code = -1;
  std::string err;
};

// Runs the program with standard output set up as asked and standard
// error collected.
Outcome run_with_stdout(Stdout kind, const std::vector<std::string>& args) {
  Outcome outcome;
  int err_pipe[2], out_pipe[2];
  if (pipe(err_pipe) != 0 || pipe(out_pipe) != 0) return outcome;
  pid_t pid = fork();
  if (pid == 0) {
    // An ignored SIGPIPE would survive exec, and the write would then fail with an error instead
    // of ending the program.
    signal(SIGPIPE, SIG_DFL);
    dup2(err_pipe[1], 2);
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    if (kind == Stdout::DevFull) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
    } else if (kind == Stdout::Closed) {
      close(1);
    } else {
      dup2(out_pipe[1], 1);
    }
    // A read end left open in the child would keep the pipe alive after the parent closes its own,
    // and no SIGPIPE would come.
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    setsid();
    exec_babblewright(args);
  }
  // While the parent holds this write end, the read loop below never sees end of file.
  close(err_pipe[1]);
  close(out_pipe[1]);
  if (kind == Stdout::EarlyClosedPipe) {
    char first[16];
    // Blocks until the program has written something, so the reader goes away in the middle of the
    // run.
    ssize_t got = read(out_pipe[0], first, sizeof(first));
    (void)got;
  }
  close(out_pipe[0]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(err_pipe[0], buffer, sizeof(buffer))) > 0)
    outcome.err.append(buffer, n);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is reported as the shell does: SIGPIPE, 13, gives 141.
  outcome.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

class IoFaultTest : public ModuleTest {
 protected:
  std::vector<std::string> data_args(const std::string& length) {
    return {length, "SEED=3",
            "FW=" + write_temp_file("w.dct", "1 teapot\n16 old\n4 paint\n"),
            "FS=" + write_temp_file("s.sen", "- a\n:@=NOUN\nThe @ waits.\n")};
  }
};

}  // namespace

// FOLLOW too, which would otherwise go on watching for saves.
TEST_F(IoFaultTest, FullDiskIsWriteError) {
  for (const char* length : {"L=4", "L=200000", "FOLLOW"}) {
    SCOPED_TRACE(length);
    Outcome outcome = run_with_stdout(Stdout::DevFull, data_args(length));
    EXPECT_EQ(101, outcome.exit_code);
    EXPECT_EQ("babblewright: runtime error 101: disk write error\n",
              outcome.err);
  }
}

// The run stops for its word file before the two blank lines it wrote
// reach the full disk: that error, not the failed write, is reported.
TEST_F(IoFaultTest, FirstErrorKeepsItsCodeWhenTheFlushFails) {
  std::string words = write_temp_file("bad.dct", "1 teapot\nkettle\n");
  Outcome outcome = run_with_stdout(Stdout::DevFull, {"FW=" + words});
  EXPECT_EQ(106, outcome.exit_code);
  EXPECT_EQ("babblewright: runtime error 106: invalid numeric format in " +
                words + ", line 2\n",
            outcome.err);
}

TEST_F(IoFaultTest, ClosedStandardOutputIsWriteError) {
  Outcome outcome = run_with_stdout(Stdout::Closed, data_args("L=4"));
  EXPECT_EQ(101, outcome.exit_code);
  EXPECT_EQ("babblewright: runtime error 101: disk write error\n", outcome.err);
}

TEST_F(IoFaultTest, ReaderGoingAwayEndsWithSigpipe) {
  Outcome outcome =
      run_with_stdout(Stdout::EarlyClosedPipe, data_args("L=2000000"));
  EXPECT_EQ(128 + SIGPIPE, outcome.exit_code);
  EXPECT_EQ("", outcome.err);
}
