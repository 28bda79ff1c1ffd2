#include "driver/driver.h"

#include <sys/stat.h>

#include "platform/arena.h"
#include "platform/console.h"
#include "support/console_capture.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "vocabulary/word_store.h"

class DriverTest : public ModuleTest {};

TEST_F(DriverTest, DefaultsComeFromTheProgramPath) {
  set_default_settings(run, "/home/me/.local/tools/talk.exe");
  EXPECT_EQ("TALK", program_name());
  EXPECT_EQ("/home/me/.local/tools/TALK.DCT", run.settings.word_file);
  EXPECT_EQ("/home/me/.local/tools/TALK.SEN", run.settings.structure_file);
  EXPECT_EQ(4, run.settings.line_target);
  EXPECT_EQ("  ", run.settings.indent);

  set_default_settings(run, "C:\\TOOLS\\TALK.EXE");
  EXPECT_EQ("C:\\TOOLS\\TALK.DCT", run.settings.word_file);
}

TEST_F(DriverTest, InstalledLayoutFindsTheSharedData) {
  std::string root = temp_directory();
  mkdir((root + "/bin").c_str(), 0700);
  mkdir((root + "/share").c_str(), 0700);
  mkdir((root + "/share/babblewright").c_str(), 0700);
  set_default_settings(run, (root + "/bin/babblewright").c_str());
  EXPECT_EQ(root + "/share/babblewright/", data_directory().view());
  EXPECT_EQ(root + "/share/babblewright/BABBLEWRIGHT.DCT",
            run.settings.word_file.view());

  // A word file beside the program wins.
  write_temp_file("bin/babblewright.dct", "1 cat\n");
  set_default_settings(run, (root + "/bin/babblewright").c_str());
  EXPECT_EQ(root + "/bin/", data_directory().view());
}

// The loaders return statuses; the driver turns them into the run's lines.
TEST_F(DriverTest, MissingFilesAndShortMemoryBecomeTheRunsMessages) {
  std::string dir = temp_directory();
  std::string words = dir + "/no such.dct";
  std::string upper_words = words;
  for (char& c : upper_words) c = static_cast<char>(toupper(c));
  EXPECT_FALSE(load_words(run, ShortString(words.c_str()), false));
  EXPECT_EQ("Word file \"" + upper_words + "\" not found!\r\n", output());
  EXPECT_EQ("babblewright: " + words + ": No such file or directory\n",
            diagnostics());

  // The settings' own file is named as the user wrote it.
  clear_output();
  Settings& s = run.settings;
  s.word_file = ShortString(words.c_str());
  s.word_file_as_given = "Typed.dct";
  s.structure_file_as_given = "Typed.sen";
  EXPECT_FALSE(load_words(run, s.word_file, true));
  EXPECT_NE(std::string::npos,
            diagnostics().find("babblewright: Typed.dct: No such file"));

  clear_output();
  std::string structures = dir + "/gone.sen";
  EXPECT_FALSE(load_structure_set(run, ShortString(structures.c_str())));
  std::string upper_structures = structures;
  for (char& c : upper_structures) c = static_cast<char>(toupper(c));
  EXPECT_EQ("\r\n\"" + upper_structures + "\" structure file missing!\r\n\r\n",
            output());
  EXPECT_NE(std::string::npos,
            diagnostics().find("babblewright: Typed.sen: No such file"));

  clear_output();
  init_arena(run.loading->arena, 32767);
  std::string present = write_temp_file("talk.sen", "-\r\nA.\r\n");
  EXPECT_FALSE(load_structure_set(run, ShortString(present.c_str())));
  EXPECT_EQ("Insufficient memory. [32767/32768]\r\n", output());
  init_arena(run.loading->arena, 32768);
  clear_output();
  EXPECT_TRUE(load_structure_set(run, ShortString(present.c_str())));
  EXPECT_EQ("", output());
}

namespace {

void load_for_death_test(const std::string& path) {
  ::Run& run = command_line_run();
  capture_console_for_testing(run, nullptr);
  load_words(run, ShortString(path.c_str()), false);
}

}  // namespace

TEST_F(DriverTest, RunTimeErrorsOfALoadEndTheRun) {
  std::string bad = write_temp_file("bad.dct", "1 cat\r\n\r\n  1cat\r\n");
  std::string typed = temp_directory() + "/BAD.DCT";
  // The file is named as it stands on the disk, not as typed.
  EXPECT_EXIT(load_for_death_test(typed), testing::ExitedWithCode(106),
              "^babblewright: runtime error 106: invalid numeric format in " +
                  bad + ", line 3\n$");
  std::string words = write_temp_file("words.dct", "1 a\r\n2 b\r\n");
  init_arena(run.loading->arena, 9 * sizeof(void*) + 1);
  EXPECT_EXIT(load_for_death_test(words), testing::ExitedWithCode(203),
              "^babblewright: runtime error 203: heap overflow\n$");
}

TEST_F(DriverTest, DefaultWordFileIsLoadedAsTheDataDirectoryFoundIt) {
  std::string root = temp_directory();
  write_temp_file("babblewright.dct", "1 cat\r\n2 cats\r\n");
  set_default_settings(run, (root + "/babblewright").c_str());
  EXPECT_EQ(root + "/BABBLEWRIGHT.DCT", run.settings.word_file.view());
  ASSERT_TRUE(load_words(run, run.settings.word_file, false));
  EXPECT_EQ(2, run.set->words.total_words);
}
