/*
 * Checks path lookups against real entries made in a temporary directory, and the path of the
 * running program. The letter-case test needs a file system that tells case apart, since Words.dct
 * and WORDS.DCT must exist side by side.
 */
#include "platform/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"

class SystemTest : public ModuleTest {};

TEST_F(SystemTest, FileExistsOnlyForRegularReadableFiles) {
  std::string file = write_temp_file("Words.DCT", "1 cat\n");
  EXPECT_TRUE(file_exists(ShortString(file.c_str())));
  EXPECT_FALSE(file_exists(ShortString((temp_directory() + "/none").c_str())));
  EXPECT_FALSE(file_exists(ShortString(temp_directory().c_str())));

  // Installed data files are read-only for users; they still count.
  ASSERT_EQ(0, chmod(file.c_str(), 0444));
  EXPECT_TRUE(file_exists(ShortString(file.c_str())));

  // A named pipe exists and its mode lets the owner read it, but it is not a regular file.
  std::string fifo = temp_directory() + "/pipe";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  EXPECT_FALSE(file_exists(ShortString(fifo.c_str())));
}

TEST_F(SystemTest, NamesMatchWithoutRegardToCase) {
  std::string file = write_temp_file("Words.dct", "1 cat\n");
  mkdir((temp_directory() + "/Lists").c_str(), 0700);
  write_temp_file("Lists/mine.sen", "-\n");
  std::string upper = temp_directory() + "/WORDS.DCT";
  EXPECT_EQ(file, std::string(resolve_file_name(upper.c_str()).view()));
  EXPECT_TRUE(file_exists(upper.c_str()));
  // Directory parts are matched as well as the last name: LISTS finds Lists.
  EXPECT_TRUE(file_exists((temp_directory() + "/LISTS/MINE.SEN").c_str()));
  EXPECT_TRUE(directory_exists((temp_directory() + "/lists").c_str()));
  EXPECT_TRUE(file_exists((temp_directory() + "\\LISTS\\MINE.SEN").c_str()));
  // The exact spelling wins over an earlier match in byte order.
  write_temp_file("WORDS.DCT", "2 dog\n");
  // The same request gave Words.dct above, while no file had this exact spelling.
  EXPECT_EQ(upper, std::string(resolve_file_name(upper.c_str()).view()));
}

TEST_F(SystemTest, OwnPathIsTheRunningProgram) {
  ShortString path = own_program_path("ignored");
  // A leading slash means an absolute path, so the argument was not simply handed back.
  EXPECT_EQ('/', path[0]);
  EXPECT_EQ(0, access(std::string(path.view()).c_str(), X_OK));
}
