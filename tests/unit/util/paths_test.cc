/*
 * Checks how a path string is split into directory and file name, and where its extension is cut.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

// The split falls after the last backslash, slash or colon, which stays with the directory, so the
// two parts joined give the path again.
TEST(Paths, SplitAtEverySeparator) {
  struct {
    const char* path;
    const char* directory;
    const char* file;
  } cases[] = {
      {"C:\\TOOLS\\TALK.EXE", "C:\\TOOLS\\", "TALK.EXE"},
      {"/usr/local/bin/babblewright", "/usr/local/bin/", "babblewright"},
      {"A:WORDS.DCT", "A:", "WORDS.DCT"},
      {"dir\\sub/", "dir\\sub/", ""},
      {"plain", "", "plain"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.directory, directory_part(c.path)) << c.path;
    EXPECT_EQ(c.file, file_name_part(c.path)) << c.path;
  }
}

// The search covers the whole path, so a full stop in a directory name cuts there.
TEST(Paths, StripExtensionCutsAtTheFirstFullStop) {
  EXPECT_EQ("archive", strip_extension("archive.tar.gz"));
  EXPECT_EQ("name", strip_extension("name"));
  EXPECT_EQ("", strip_extension(".hidden"));
  EXPECT_EQ("/home/u/", strip_extension("/home/u/.local/bin/x"));
}
