// The real program with a pseudo-terminal as its controlling terminal and
// standard output redirected: the pause waits for a key typed on the
// terminal, Ctrl-C during a pause puts the terminal's mode back, and the
// status line goes to the terminal and never into the output file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/test_support.h"

namespace {

class TerminalTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (!open_pseudo_terminal(&terminal_)) GTEST_SKIP() << "no pseudo-terminal";
    output_path_ = temp_directory() + "/out.txt";
  }
  void TearDown() override {
    close_pseudo_terminal(&terminal_);
    ModuleTest::TearDown();
  }

  // Starts the program in a session of its own whose controlling terminal
  // is the pseudo-terminal; standard output goes to a file.
  pid_t start(const std::vector<std::string>& args) {
    std::string words = write_temp_file("w.dct", "1 teapot\n16 old\n4 paint\n");
    std::string structures =
        write_temp_file("s.sen", "- a\n:@=NOUN\nThe @ waits.\n");
    std::string slave_name = ptsname(terminal_.master);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      int tty = open(slave_name.c_str(), O_RDWR);
      ioctl(tty, TIOCSCTTY, 0);
      int null_in = open("/dev/null", O_RDONLY);
      dup2(null_in, 0);
      int out = open(output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<std::string> all = {"SEED=5", "FW=" + words,
                                      "FS=" + structures};
      all.insert(all.end(), args.begin(), args.end());
      exec_babblewright(all);
    }
    return pid;
  }

  // The exit code, or 128 + signal; -1 when it has not ended in time.
  int wait_for(pid_t pid, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status)
                                 : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // Reads what the program drew until `needle` shows up or time runs out.
  std::string read_terminal_until(const std::string& needle, int milliseconds) {
    std::string seen;
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(milliseconds);
    while (seen.find(needle) == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      seen += read_terminal_output(terminal_);
    }
    return seen;
  }

  PseudoTerminal terminal_;
  std::string output_path_;
};

}  // namespace

TEST_F(TerminalTest, PauseWaitsForAKeyAndResumes) {
  pid_t pid = start({"PR=3", "L=4"});
  // The opening lines and the header count: the first pause comes at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(-1, wait_for(pid, 10)) << "did not wait for a key";
  EXPECT_NE(std::string::npos, read_file(output_path_).find("[PAUSE]"));
  // Keys until it ends; every pause takes one.
  int exit_code = -1;
  for (int key = 0; key < 20 && exit_code == -1; ++key) {
    ASSERT_EQ(1, write(terminal_.master, " ", 1));
    exit_code = wait_for(pid, 300);
  }
  EXPECT_EQ(0, exit_code);
  std::string out = read_file(output_path_);
  EXPECT_NE(std::string::npos, out.find("[PAUSE]\r       \r"));
  struct termios mode;
  ASSERT_EQ(0, tcgetattr(terminal_.slave, &mode));
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_lflag & ECHO);
}

TEST_F(TerminalTest, CtrlCDuringAPauseRestoresTheTerminal) {
  pid_t pid = start({"PR=1", "L=50"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  struct termios during;
  ASSERT_EQ(0, tcgetattr(terminal_.slave, &during));
  EXPECT_FALSE(during.c_lflag & ICANON) << "the pause reads single keys";
  ASSERT_EQ(1, write(terminal_.master, "\x03", 1));
  EXPECT_EQ(128 + SIGINT, wait_for(pid, 3000));
  struct termios after;
  ASSERT_EQ(0, tcgetattr(terminal_.slave, &after));
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
}

TEST_F(TerminalTest, StatusLineGoesToTheTerminalOnly) {
  pid_t pid = start({"L=3"});
  EXPECT_EQ(0, wait_for(pid, 3000));
  std::string drawn = read_terminal_until("Babblewright v1.0", 1000);
  EXPECT_NE(std::string::npos,
            drawn.find("Babblewright v1.0 - random nonsense prose generator"));
  EXPECT_NE(std::string::npos, drawn.find(" = Words = "));
  std::string out = read_file(output_path_);
  EXPECT_EQ(std::string::npos, out.find("Babblewright v1.0"));
  EXPECT_EQ(std::string::npos, out.find("Words ="));
  EXPECT_EQ(std::string::npos, out.find("Sentences"));
  EXPECT_EQ(std::string::npos, out.find('\x1b'));
}
