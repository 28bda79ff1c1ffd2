/*
 * Checks how the driver derives its default files from the program path and how failed loads reach
 * the user. A missing file or short memory gives a line on the output and leaves the run going,
 * while a run-time error ends the run and silences it. The tests call the driver directly on the
 * fixture's run and then look at the settings, the output and the diagnostics, which are collected
 * apart. An arena set by a test must be in place before the load that draws on it.
 */
#include "driver/driver.h"

#include <sys/stat.h>

#include "output/line_output.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "support/console_capture.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "vocabulary/word_store.h"

class DriverTest : public ModuleTest {};

// The program name loses its directory and extension and is put in capitals; the directory keeps
// its case. Neither data file exists here, so the names do not depend on finding them. A backslash
// separates directories too.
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

// set_default_settings looks at the disk, so the directories must exist before it is called.
// share/babblewright is still empty at that point: the directory alone is enough to be chosen when
// bin holds no word file.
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
  // The choice is made anew only by this call. The file beside the program counts although its
  // name is in small letters.
  set_default_settings(run, (root + "/bin/babblewright").c_str());
  EXPECT_EQ(root + "/bin/", data_directory().view());
}

// The loaders return statuses; the driver turns them into the run's lines.
TEST_F(DriverTest, MissingFilesAndShortMemoryBecomeTheRunsMessages) {
  std::string dir = temp_directory();
  std::string words = dir + "/no such.dct";
  std::string upper_words = words;
  // The output line shows the whole path in capitals, while the diagnostic keeps it as given.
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
  // With true the diagnostic names word_file_as_given instead of the path; the call above with
  // false named the path itself.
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
  // One byte short of the 32768 that the load asks for. The file exists, so memory is the only
  // thing that can fail.
  init_arena(run.loading->arena, 32767);
  std::string present = write_temp_file("talk.sen", "-\r\nA.\r\n");
  EXPECT_FALSE(load_structure_set(run, ShortString(present.c_str())));
  EXPECT_EQ("Insufficient memory. [32767/32768]\r\n", output());
  // Exactly enough must succeed, which pins the limit from the other side.
  init_arena(run.loading->arena, 32768);
  clear_output();
  EXPECT_TRUE(load_structure_set(run, ShortString(present.c_str())));
  EXPECT_EQ("", output());
}

// A run-time error of a load ends the run through the statuses: the load
// says false, the run's end holds the code and the line, and nothing the
// run writes afterwards reaches its output.
TEST_F(DriverTest, RunTimeErrorsOfALoadEndTheRun) {
  std::string bad = write_temp_file("bad.dct", "1 cat\r\n\r\n  1cat\r\n");
  std::string words = write_temp_file("words.dct", "1 a\r\n2 b\r\n");
  struct Case {
    std::string path;  // as typed
    // 0 keeps the arena that init_all_modules leaves. The other case allows 73 bytes where a
    // pointer takes 8, too few for a file of two words.
    size_t arena_bytes;
    int code;
    std::string message;
  } cases[] = {
      // The file is named as it stands on the disk, not as typed.
      {temp_directory() + "/BAD.DCT", 0, 106,
       "babblewright: runtime error 106: invalid numeric format in " + bad +
           ", line 3\n"},
      {words, 9 * sizeof(void*) + 1, 203,
       "babblewright: runtime error 203: heap overflow\n"},
  };
  for (const Case& c : cases) {
    // The first end of a run sticks, so the second case needs a run set up afresh.
    init_all_modules(run);
    clear_output();
    if (c.arena_bytes > 0) init_arena(run.loading->arena, c.arena_bytes);
    write_line(run, "before");
    EXPECT_FALSE(load_words(run, ShortString(c.path.c_str()), false)) << c.path;
    // A missing file also makes load_words return false; this tells the two apart.
    EXPECT_TRUE(run_ended(run));
    write_line(run, "after");
    write_diagnostic(run, {"after"});
    // A later end changes nothing: the first wins.
    ProgramEnd end = run_end(run, 1);
    // run_end was given 1, yet the code of the load error must come back.
    EXPECT_EQ(c.code, end.exit_code);
    EXPECT_EQ(c.message, end.message);
    EXPECT_EQ("before\r\n", output());
    EXPECT_EQ(std::string::npos, diagnostics().find("after"));
  }
}

TEST_F(DriverTest, DefaultWordFileIsLoadedAsTheDataDirectoryFoundIt) {
  std::string root = temp_directory();
  write_temp_file("babblewright.dct", "1 cat\r\n2 cats\r\n");
  set_default_settings(run, (root + "/babblewright").c_str());
  EXPECT_EQ(root + "/BABBLEWRIGHT.DCT", run.settings.word_file.view());
  // The name in the settings is in capitals and the file on disk is not, so this load works only
  // if case is ignored. A failure stops the test before the word count is read.
  ASSERT_TRUE(load_words(run, run.settings.word_file, false));
  EXPECT_EQ(2, run.set->words.total_words);
}
