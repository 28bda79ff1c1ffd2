// The real program with a pseudo-terminal as its controlling terminal and
// standard output redirected (or on the terminal too): the pause waits for
// a key typed on the terminal, an interrupt puts the terminal's mode (and,
// on the terminal, its colours) back, and the status line goes to a
// terminal that can draw it and never into the output file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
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
  // is the pseudo-terminal; standard output goes to a file, or to the
  // terminal. TERM is `term`, unset for nullptr.
  pid_t start(const std::vector<std::string>& args,
              bool output_on_terminal = false, const char* term = "xterm") {
    std::string words = write_temp_file("w.dct", "1 teapot\n16 old\n4 paint\n");
    std::string structures =
        write_temp_file("s.sen", "- a\n:@=NOUN\nThe @ waits.\n");
    std::vector<std::string> all = {"SEED=5", "FW=" + words,
                                    "FS=" + structures};
    all.insert(all.end(), args.begin(), args.end());
    return start_on_pseudo_terminal(
        terminal_, all, output_on_terminal ? "" : output_path_, term);
  }

  int wait_for(pid_t pid, int milliseconds) {
    return wait_for_exit(pid, milliseconds);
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
  // The colours are standard output's, here a file: left as they are.
  EXPECT_EQ(std::string::npos, read_file(output_path_).find("\x1b[0m"));
}

// A coloured run on the terminal, stopped in a pause: the terminal's
// colours are reset after the last colour the run set. No status line
// (TERM=dumb), so any reset is the interrupt's.
TEST_F(TerminalTest, InterruptOnTheTerminalResetsTheColours) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    read_terminal_output(terminal_);
    pid_t pid = start({"C=4", "PR=1", "L=50"}, true, "dumb");
    std::string drawn = read_terminal_until("[PAUSE]", 2000);
    ASSERT_NE(std::string::npos, drawn.find("[PAUSE]"));
    kill(pid, signal_number);
    EXPECT_EQ(128 + signal_number, wait_for(pid, 3000));
    drawn += read_terminal_output(terminal_);
    size_t last_colour = drawn.rfind("\x1b[00;");
    ASSERT_NE(std::string::npos, last_colour);
    EXPECT_NE(std::string::npos, drawn.find("\x1b[0m", last_colour)) << drawn;
  }
}

// The message on standard output is seen there: no second one on standard
// error (which here is the terminal too).
TEST_F(TerminalTest, MissingFileOnTheTerminalIsReportedOnce) {
  pid_t pid = start({"FW=/nonexistent/words"}, true, "dumb");
  EXPECT_EQ(1, wait_for(pid, 3000));
  std::string drawn = read_terminal_output(terminal_);
  EXPECT_NE(std::string::npos,
            drawn.find("Word file \"/NONEXISTENT/WORDS.DCT\" not found!"));
  EXPECT_EQ(std::string::npos, drawn.find("No such file")) << drawn;
}

// TERM unset or "dumb": nothing on the terminal moves the cursor.
TEST_F(TerminalTest, NoStatusLineWithoutATermThatCanDrawIt) {
  for (const char* term : {static_cast<const char*>(nullptr), "dumb", ""}) {
    SCOPED_TRACE(term == nullptr ? "unset" : term);
    read_terminal_output(terminal_);
    pid_t pid = start({"L=3"}, false, term);
    EXPECT_EQ(0, wait_for(pid, 3000));
    EXPECT_EQ("", read_terminal_output(terminal_));
    EXPECT_NE(std::string::npos, read_file(output_path_).find("Babblewright:"));
  }
}

// The tools and the early ends put the banner back over the last spinner,
// as a generation run does.
TEST_F(TerminalTest, EveryRunEndsWithTheBannerOnTheStatusLine) {
  for (const char* option : {"L=3", "VERIFY", "FORMS", "THEMES"}) {
    SCOPED_TRACE(option);
    read_terminal_output(terminal_);
    pid_t pid = start({option});
    // Read while it runs: a full terminal would hold it up.
    std::string drawn;
    int code = -1;
    for (int i = 0; i < 500 && code < 0; ++i) {
      drawn += read_terminal_output(terminal_);
      code = wait_for(pid, 10);
    }
    drawn += read_terminal_output(terminal_);
    EXPECT_LE(0, code);
    // Only the cells that change are drawn again.
    size_t spinner = drawn.rfind(" = Words = ");
    ASSERT_NE(std::string::npos, spinner) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("Babblewright", spinner))
        << drawn.substr(spinner);
  }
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
