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

// Every kind of entry, however many, alphabetical whatever the letter case;
// a listing that cannot be made says why.
TEST_F(DirectoryTest, ListingHoldsEveryEntry) {
  for (const char* name : {"b.sen", "a.dct", "B.dct", "c"})
    write_temp_file(name, "");
  mkdir((temp_directory() + "/d.dct").c_str(), 0700);
  for (int i = 0; i < 300; ++i) write_temp_file("e" + std::to_string(i), "");
  DirectoryListing listing;
  ASSERT_EQ(nullptr,
            list_directory(ShortString(temp_directory().c_str()), &listing));
  ASSERT_EQ(305, listing.count);
  std::string first;
  for (int i = 0; i < 6; ++i)
    first += std::string(listed_name(listing, i)) + " ";
  EXPECT_EQ("a.dct B.dct b.sen c d.dct e0 ", first);
  EXPECT_EQ("e99", std::string(listed_name(listing, 304)));
  end_listing(&listing);
  EXPECT_EQ(0, listing.count);
  EXPECT_STREQ("No such file or directory",
               list_directory(ShortString((temp_directory() + "/none").c_str()),
                              &listing));
  EXPECT_STREQ(
      "Not a directory",
      list_directory(ShortString((temp_directory() + "/c").c_str()), &listing));
  EXPECT_EQ(0, listing.count);
}

}  // namespace
