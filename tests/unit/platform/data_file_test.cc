#include "platform/data_file.h"

#include <unistd.h>

#include "support/test_support.h"

class DataFileTest : public ModuleTest {};

TEST_F(DataFileTest, ReadsEveryByteThenReportsTheEnd) {
  std::string contents(70000, 'x');  // more than one buffer
  contents[69999] = 'y';
  std::string path = write_temp_file("data.txt", contents);
  static DataFile file;
  open_data_file(&file, ShortString(path.c_str()));
  size_t count = 0;
  int last = 0;
  for (int c; (c = next_byte(&file)) >= 0; last = c) ++count;
  EXPECT_EQ(70000u, count);
  EXPECT_EQ('y', last);
  EXPECT_EQ(-1, peek_byte(&file));
  close_data_file(&file);
}

// The file can go between the existence test and the open.
TEST_F(DataFileTest, FileGoneBeforeTheOpenIsRunTimeError2) {
  std::string path = write_temp_file("gone.dct", "1 cat\n");
  ASSERT_EQ(0, unlink(path.c_str()));
  EXPECT_EXIT(
      {
        static DataFile file;
        open_data_file(&file, ShortString(path.c_str()));
      },
      testing::ExitedWithCode(2),
      "^babblewright: runtime error 2: file not found in " + path + "\n$");
}
