// Whole runs of the real program compared byte for byte with outputs
// worked out by hand from the documented order of a run.
#include <string>

#include "support/test_support.h"

namespace {

const char k_banner_line[] =
    "Babblewright v1.0 - random nonsense prose generator\r\n";

std::string fixture(const char* name) {
  return source_path(std::string("tests/data/") + name);
}

}  // namespace

// One template, forced, with one adjective: the text does not depend on the
// seed. Width 30 wraps the second sentence; P=1 ends the paragraph there,
// which reaches L=3. Four counted lines bring each pause: after the header's
// empty line and after the second closing line.
TEST(Golden, ColoursAndPauses) {
  RunResult run = run_babblewright({"C=2", "PR=4", "L=3", "P=1", "W=30",
                                    "SEED=1", "FW=" + fixture("golden.dct"),
                                    "FS=" + fixture("golden.sen")});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ(read_file(fixture("golden_colours_pause.out")), run.out);
  EXPECT_EQ("", run.err);
}

TEST(Golden, InformationRun) {
  RunResult run = run_babblewright({"INFO", "Q", "L=1", "SEED=9",
                                    "FW=" + fixture("golden.dct"),
                                    "FS=" + fixture("golden.sen")});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ(read_file(fixture("golden_info.out")), run.out);
}

TEST(Golden, HelpWithInfoReportsTheStructuresOnly) {
  // With "?" no other option is read: the default data files stand.
  RunResult run = run_babblewright({"!", "?", "L=9"});
  EXPECT_EQ(0, run.exit_code);
  std::string usage = read_file(source_path("tests/data/usage_screen.txt")) +
                      read_file(source_path("tests/data/usage_added_block.txt"));
  while (usage.find("TALK") != std::string::npos)
    usage.replace(usage.find("TALK"), 4, "BABBLEWRIGHT");
  // The usage screen always shows the defaults; the word file is not read.
  std::string out = run.out;
  ASSERT_EQ(0u, out.find(std::string("\r\n\r\n") + k_banner_line + "\r\n\r\n" +
                         "Structures: "));
  // MemUsed counts the structure store alone.
  EXPECT_NE(std::string::npos, out.find("MemUsed:       32768\r\n"));
  EXPECT_EQ(std::string::npos, out.find("Words loaded"));
  ASSERT_GE(out.size(), usage.size());
  EXPECT_EQ(usage, out.substr(out.size() - usage.size()));
}

TEST(Golden, SameSeedSameTextOtherSeedOtherText) {
  auto text = [](const char* seed) {
    RunResult run = run_babblewright({"L=40", seed});
    EXPECT_EQ(0, run.exit_code);
    return run.out;
  };
  std::string first = text("SEED=2024");
  EXPECT_EQ(first, text("SEED=2024"));
  EXPECT_NE(first, text("SEED=2025"));
  EXPECT_EQ(text("SEED=$FFFFFFFF"), text("seed=-1"));
}

TEST(Golden, DefaultRunWritesAboutFourLinesOfShippedText) {
  RunResult run = run_babblewright({"SEED=77"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);
  const std::string& out = run.out;
  ASSERT_EQ(0u, out.find("\r\n\r\nBabblewright:\r\n\r\n  "));
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ("\r\n\r\n", out.substr(out.size() - 4));
  EXPECT_EQ(std::string::npos, out.find('\x1b'));
  // Four or more text lines, none longer than 79 characters unless it holds
  // a single word.
  size_t lines = 0;
  size_t start = out.find("  ");
  for (size_t end; (end = out.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    std::string line = out.substr(start, end - start);
    if (line.empty()) continue;
    ++lines;
    size_t first_word = line.find_first_not_of(' ');
    size_t blank = line.find(' ', first_word);
    bool single_word = blank == std::string::npos || blank == line.size() - 1;
    if (!single_word) {
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
  EXPECT_GE(lines, 4u);
}
