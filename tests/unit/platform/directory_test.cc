#include "platform/directory.h"

#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace {

class DirectoryTest : public ModuleTest {
 protected:
  // The names listed with room for `capacity`, joined by blanks.
  std::string listed(const std::string& directory, int capacity) {
    ShortString names[8];
    int n = list_regular_files(ShortString(directory.c_str()), names, capacity);
    std::string out;
    for (int i = 0; i < n; ++i)
      out += (i > 0 ? " " : "") + std::string(names[i].view());
    return out;
  }
};

TEST_F(DirectoryTest, RegularFilesInByteOrder) {
  for (const char* name : {"b.sen", "a.dct", "B.dct", "c"})
    write_temp_file(name, "");
  mkdir((temp_directory() + "/d.dct").c_str(), 0700);
  std::string dir = temp_directory();
  EXPECT_EQ("B.dct a.dct b.sen c", listed(dir, 8));
  EXPECT_EQ("B.dct a.dct b.sen c", listed(dir + "/", 8));
  // The first ones in byte order, whatever order the directory keeps.
  EXPECT_EQ("B.dct a.dct", listed(dir, 2));
  EXPECT_EQ("", listed(dir, 0));
  EXPECT_EQ("", listed(dir + "/none", 8));
  EXPECT_EQ("", listed(dir + "/c", 8));
}

}  // namespace
