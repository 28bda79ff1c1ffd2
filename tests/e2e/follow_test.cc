// FOLLOW on the real binary, with a pseudo-terminal as its controlling
// terminal: a save of either file (in place or by rename) brings the next
// round, and Ctrl-C ends it with the terminal's mode as it was.
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/pseudo_terminal.h"
#include "support/temp_files.h"
#include "support/test_support.h"

namespace {

// Bounds, not pauses: every wait ends as soon as what it waits for is
// there, and only a hung or broken program takes this long.
constexpr int k_patience_milliseconds = 20000;
const char k_round_end[] = "Ctrl-C ends.";
const char k_clear[] = "\x1b[H\x1b[2J";
// Every category stocked: VERIFY finds nothing.
const char k_words[] =
    "1 teapot\n2 dogs\n4 sing\n8 gladly\n8 slowly\n8 quickly\n16 green\n32 "
    "singing\n64 joy\n"
    "128 garden\n256 darkness\n512 sings\n1024 Alice\n2048 under\n"
    "4096 Wow\n8192 meanwhile\n";
const char k_structures[] = "- first\n:@=NOUN\nThe @ waits.\n";

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1))
    ++n;
  return n;
}

class FollowTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (!open_pseudo_terminal(&terminal_)) GTEST_SKIP() << "no pseudo-terminal";
    words_ = temp_directory() + "/w.dct";
    structures_ = temp_directory() + "/s.sen";
    output_path_ = temp_directory() + "/out.txt";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close_pseudo_terminal(&terminal_);
    ModuleTest::TearDown();
  }

  // FOLLOW in a session of its own on the pseudo-terminal, its output on
  // the terminal or in a file.
  void start(bool output_on_terminal) {
    pid_ = start_on_pseudo_terminal(
        terminal_,
        {"FOLLOW", "SEED=5", "EOL=LF", "FW=" + words_, "FS=" + structures_},
        output_on_terminal ? "" : output_path_, "xterm");
    on_terminal_ = output_on_terminal;
  }

  // What the program has written so far, wherever it writes; the
  // terminal's CR before each LF taken out.
  std::string seen() {
    for (char c : read_terminal_output(terminal_))
      if (c != '\r') terminal_text_ += c;
    return on_terminal_ ? terminal_text_ : read_file(output_path_);
  }

  // Reads until `rounds` rounds have ended, or the patience runs out.
  std::string wait_for_rounds(size_t rounds) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(k_patience_milliseconds);
    std::string text = seen();
    while (count_of(text, k_round_end) < rounds &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      text = seen();
    }
    return text;
  }

  PseudoTerminal terminal_;
  std::string words_;
  std::string structures_;
  std::string output_path_;
  std::string terminal_text_;
  bool on_terminal_ = false;
  pid_t pid_ = -1;
};

TEST_F(FollowTest, EachSaveBringsARoundAndCtrlCRestoresTheTerminal) {
  for (bool on_terminal : {true, false}) {
    SCOPED_TRACE(on_terminal ? "output on the terminal" : "output in a file");
    ASSERT_TRUE(write_file(words_, k_words));
    ASSERT_TRUE(write_file(structures_, k_structures));
    terminal_text_.clear();
    start(on_terminal);
    std::string text = wait_for_rounds(1);
    ASSERT_EQ(1u, count_of(text, k_round_end)) << text;
    EXPECT_NE(std::string::npos, text.find("\n0 errors, 0 warnings\n")) << text;
    EXPECT_NE(
        std::string::npos,
        text.find(structures_ + ":1: template 1: first\nThe teapot waits.\n"))
        << text;

    // Saved in place: the word file.
    std::string words = k_words;
    ASSERT_TRUE(write_file(words_, "1 kettle" + words.substr(8)));
    text = wait_for_rounds(2);
    ASSERT_EQ(2u, count_of(text, k_round_end)) << text;
    size_t second = text.find(k_round_end) + 1;
    EXPECT_NE(std::string::npos, text.find("The kettle waits.", second));

    // Saved by rename, as editors do: the structure file.
    std::string fresh = structures_ + ".new";
    write_file(fresh, "- first\n:@=NOUN\nThe @ sleeps.\n- second\nIt rains.\n");
    ASSERT_EQ(0, rename(fresh.c_str(), structures_.c_str()));
    text = wait_for_rounds(3);
    ASSERT_EQ(3u, count_of(text, k_round_end)) << text;
    size_t third = text.find(k_round_end, second) + 1;
    EXPECT_NE(std::string::npos, text.find("The kettle sleeps.", third));
    EXPECT_NE(
        std::string::npos,
        text.find(structures_ + ":4: template 2: second\nIt rains.\n", third));

    // The screen is cleared before each later round, on a terminal only.
    EXPECT_EQ(on_terminal ? 2u : 0u, count_of(text, k_clear));

    // The wait reads no keys: the terminal stays as it was, and Ctrl-C
    // is an interrupt.
    struct termios during;
    ASSERT_EQ(0, tcgetattr(terminal_.slave, &during));
    EXPECT_TRUE(during.c_lflag & ICANON);
    EXPECT_TRUE(during.c_lflag & ISIG);
    ASSERT_EQ(1, write(terminal_.master, "\x03", 1));
    EXPECT_EQ(128 + SIGINT, wait_for_exit(pid_, k_patience_milliseconds));
    pid_ = -1;
    struct termios after;
    ASSERT_EQ(0, tcgetattr(terminal_.slave, &after));
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
  }
}

}  // namespace
