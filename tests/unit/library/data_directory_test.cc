// Where a library linked into a program finds the installed data: the
// directory it was built for, else the system's data directories.
#include "library/data_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_files.h"

namespace {

TEST(InstalledDataDirectory, BuiltForThenTheSystemsDataDirectories) {
  std::string root = make_temp_directory();
  mkdir((root + "/built").c_str(), 0700);
  for (const char* place :
       {"/a", "/b", "/b/babblewright", "/c", "/c/babblewright"})
    mkdir((root + place).c_str(), 0700);
  const std::string gone = root + "/gone";
  const struct {
    std::string built_for;
    std::string data_dirs;
    std::string chosen;
  } cases[] = {
      {root + "/built", root + "/b", root + "/built/"},
      {gone, root + "/a:" + root + "/b//:" + root + "/c",
       root + "/b/babblewright/"},
      // A relative entry is none, and no entry holding it leaves the
      // built-for directory.
      {gone, "b:" + root + "/c", root + "/c/babblewright/"},
      {gone, "::" + root + "/a", gone + "/"},
  };
  for (const auto& c : cases) {
    char chosen[4200];
    installed_data_directory(c.built_for.c_str(), c.data_dirs.c_str(), chosen,
                             sizeof chosen);
    EXPECT_EQ(c.chosen, chosen) << c.data_dirs;
  }
  remove_temp_directory(root);
}

}  // namespace
