/*
 * Checks the status line through two views: the grid of character and attribute cells, read back
 * one by one, and the bytes a terminal receives. The first tests draw and then inspect cells. The
 * last routes drawing to a pseudo-terminal and compares its escape sequences, so each step there
 * depends on what earlier steps left on screen.
 */
#include "output/status_line.h"

#include "engine/run.h"
#include "platform/terminal.h"
#include "support/pseudo_terminal.h"
#include "support/test_support.h"

class StatusLineTest : public ModuleTest {};

TEST_F(StatusLineTest, SpinnerTurnsWithTheStep) {
  // The mark has a cycle of four, so step 4 looks like step 0 again.
  const char* expected[] = {"-ab-", "/ab/", "|ab|", "\\ab\\", "-ab-", "/ab/"};
  for (int step = 0; step < 6; ++step) {
    show_spinner(run, step, "ab");
    std::string text;
    for (int i = 0; i < 4; ++i) {
      text += status_cell_for_testing(i, 0).character;
      EXPECT_EQ(k_status_attribute, status_cell_for_testing(i, 0).attribute);
    }
    EXPECT_EQ(expected[step], text) << "step " << step;
  }
  // A run of the library's draws nothing: the status line is its host's.
  ::Run other;
  show_spinner(other, 1, "xy");
  EXPECT_EQ('/', status_cell_for_testing(0, 0).character);
  // Step 1 would also put '/' in cell 0, so only this cell tells the kept "/ab/" from a drawn
  // "/xy/".
  EXPECT_EQ('a', status_cell_for_testing(1, 0).character);
}

TEST_F(StatusLineTest, TextFillsConsecutiveCellsAndRunsIntoTheNextRow) {
  // Rows are 80 cells wide: 'a' and 'b' take columns 78 and 79, and 'c' wraps to column 0 of row
  // 1.
  put_status_text(78, 0, "abc", 0x1E);
  EXPECT_EQ('a', status_cell_for_testing(78, 0).character);
  EXPECT_EQ('b', status_cell_for_testing(79, 0).character);
  EXPECT_EQ('c', status_cell_for_testing(0, 1).character);
  EXPECT_EQ(0x1E, status_cell_for_testing(0, 1).attribute);
  // Past the last cell of the screen nothing is written.
  put_status_text(79, 24, "xyz", 0x1E);
  EXPECT_EQ('x', status_cell_for_testing(79, 24).character);
  EXPECT_EQ("", output());
}

TEST_F(StatusLineTest, DrawsChangedCellsOnTheTerminalOnly) {
  PseudoTerminal terminal;
  if (!open_pseudo_terminal(&terminal)) GTEST_SKIP() << "no pseudo-terminal";
  use_terminal_for_testing(terminal.slave);
  put_status_text(0, 0, k_banner, 0x1E);
  std::string drawn = read_terminal_output(terminal);
  // Attribute 0x1E is bright yellow (14, code 93) on blue (1, code 44). ESC 7 and ESC 8 save and
  // restore the cursor around the drawing. The literals are split because "\x1b7" would be read as
  // one longer hex escape.
  EXPECT_EQ(std::string("\x1b" "7\x1b[1;1H\x1b[0;93;44m") + k_banner +
                "\x1b[0m\x1b" "8",
            drawn);
  // Only the cells that change are drawn again.
  put_status_text(0, 0, "- = Words = -", 0x1E);
  drawn = read_terminal_output(terminal);
  EXPECT_EQ(std::string("\x1b" "7\x1b[1;1H\x1b[0;93;44m- = Words = -"
                        "\x1b[0m\x1b" "8"),
            drawn);
  put_status_text(0, 0, "- = Words = -", 0x1E);
  EXPECT_EQ("", read_terminal_output(terminal));
  // Text on row 1 sends the terminal nothing, unlike row 0.
  put_status_text(0, 1, "row one", 0x1E);
  EXPECT_EQ("", read_terminal_output(terminal));
  EXPECT_EQ("", output());
  // Detach before closing, so that later drawing cannot go to a closed descriptor.
  use_terminal_for_testing(-1);
  close_pseudo_terminal(&terminal);
}
