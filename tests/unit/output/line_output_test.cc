/*
 * Checks how text and lines reach the output, when lines are counted, and what a pause writes and
 * waits for. Tests choose a pause rate with set_line_options, write lines, then compare the
 * captured output and the count. Most run without a terminal, where a pause returns by itself; the
 * last puts a pseudo-terminal in place to supply the key.
 */
#include "output/line_output.h"

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/terminal.h"
#include "support/pseudo_terminal.h"
#include "support/test_support.h"
#include "util/settings.h"

class LineOutputTest : public ModuleTest {};

// Blanks out the prompt in place: back to the first column, seven spaces over the seven characters
// of [PAUSE], and back again.
const char k_erase[] = "\r       \r";

TEST_F(LineOutputTest, LinesEndWithCrLfAndTextIsNotCounted) {
  // A rate of 3 turns counting on, yet two lines do not reach a pause that would reset the count.
  set_line_options(run, {.pause_rate = 3});
  write_text(run, "abc");
  write_line(run, "def");
  write_line(run, "");
  EXPECT_EQ("abcdef\r\n\r\n", output());
  EXPECT_EQ(2, lines_since_pause_for_testing(run));
}

TEST_F(LineOutputTest, NoCountingWithoutPauses) {
  write_line(run, "a");
  write_line(run, "b");
  EXPECT_EQ(0, lines_since_pause_for_testing(run));
}

TEST_F(LineOutputTest, PauseWithoutTerminalWritesPromptAndEraseText) {
  set_line_options(run, {.pause_rate = 1});
  write_line(run, "one");
  write_line(run, "");
  EXPECT_EQ(std::string("one\r\n[PAUSE]") + k_erase + "\r\n[PAUSE]" + k_erase,
            output());
  EXPECT_EQ(0, lines_since_pause_for_testing(run));
}

TEST_F(LineOutputTest, PausePromptColours) {
  set_line_options(run, {.pause_rate = 1});
  Settings& s = run.settings;
  s.color_on = true;
  s.main_color = 5;
  write_line(run, "x");
  // For main colour 5 the prompt takes the sequence of colour 9, then 5 is restored; main colour
  // 14 below gives a prompt in 5.
  EXPECT_EQ(std::string("x\r\n\x1b[00;01;34m[PAUSE]") + k_erase + "\x1b[00;35m",
            output());
  clear_output();
  s.main_color = 14;
  write_line(run, "y");
  EXPECT_EQ(std::string("y\r\n\x1b[00;35m[PAUSE]") + k_erase +
                "\x1b[00;01;33m",
            output());
}

TEST_F(LineOutputTest, PauseWaitsForOneKeyOnTheTerminal) {
  PseudoTerminal terminal;
  if (!open_pseudo_terminal(&terminal)) GTEST_SKIP() << "no pseudo-terminal";
  struct termios before;
  ASSERT_EQ(0, tcgetattr(terminal.slave, &before));
  use_terminal_for_testing(terminal.slave);
  set_line_options(run, {.pause_rate = 2});

  // Typed before the prompt: discarded, does not end the pause.
  ASSERT_EQ(1, write(terminal.master, "x", 1));
  // Lets the early key reach the slave's input queue before the pause begins; arriving later, it
  // would count as the answer.
  usleep(20000);
  auto start = std::chrono::steady_clock::now();
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ssize_t ignored = write(terminal.master, "k", 1);
    (void)ignored;
  });
  write_line(run, "a");
  write_line(run, "b");
  auto waited = std::chrono::steady_clock::now() - start;
  typist.join();

  // The key comes after 300 ms, so a much shorter wait would mean the early "x" ended the pause.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_EQ(std::string("a\r\nb\r\n[PAUSE]") + k_erase, output());
  EXPECT_EQ(0, lines_since_pause_for_testing(run));
  // The key was swallowed and the terminal's mode is as it was.
  char leftover;
  struct termios after;
  ASSERT_EQ(0, tcgetattr(terminal.slave, &after));
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  // Without ICANON and with VMIN and VTIME at 0, read returns 0 at once on an empty queue instead
  // of blocking for a whole line.
  struct termios raw = after;
  raw.c_lflag &= ~ICANON;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal.slave, TCSANOW, &raw);
  EXPECT_EQ(0, read(terminal.slave, &leftover, 1));
  use_terminal_for_testing(-1);
  close_pseudo_terminal(&terminal);
}
