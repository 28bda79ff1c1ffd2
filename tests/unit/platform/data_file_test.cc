#include "platform/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"

class DataFileTest : public ModuleTest {};

TEST_F(DataFileTest, ReadsEveryByteOnceThenReportsTheEnd) {
  std::string contents(200000, 'x');  // more than one step of storage
  contents[199999] = 'y';
  std::string path = write_temp_file("data.txt", contents);
  static DataFile file;
  ASSERT_EQ(LoadStatus::Loaded,
            open_data_file(&file, ShortString(path.c_str())));
  ASSERT_EQ(0, unlink(path.c_str()));     // read at the open: a second pass
  for (int pass = 0; pass < 2; ++pass) {  // needs no file
    rewind_data_file(&file);
    size_t count = 0;
    int last = 0;
    for (int c; (c = next_byte(&file)) >= 0; last = c) ++count;
    EXPECT_EQ(200000u, count);
    EXPECT_EQ('y', last);
    EXPECT_EQ(-1, peek_byte(&file));
  }
}

// The system gives the size of such a file as 0: it is read to its end all
// the same, the storage growing as the bytes come.
TEST_F(DataFileTest, FileOfUnknownSizeIsReadToItsEnd) {
  static DataFile file;
  ASSERT_EQ(LoadStatus::Loaded, open_data_file(&file, "/proc/self/maps"));
  ASSERT_GT(file.end, 4096u) << "too short to grow the storage";
  EXPECT_EQ('\n', file.buffer[file.end - 1]);
}

// Far larger than any real data file: read from the file's own pages.
TEST_F(DataFileTest, HugeFileIsReadWhole) {
  std::string path = write_temp_file("huge.dct", "1 first\n");
  size_t size = size_t{40} << 20;
  ASSERT_EQ(0, truncate(path.c_str(), static_cast<off_t>(size)));
  static DataFile file;
  ASSERT_EQ(LoadStatus::Loaded,
            open_data_file(&file, ShortString(path.c_str())));
  ASSERT_EQ(size, file.end);
  EXPECT_EQ('1', file.buffer[0]);
  EXPECT_EQ(0, file.buffer[size - 1]);
  // The next file is read as usual.
  std::string small = write_temp_file("small.dct", "2 cats\n");
  ASSERT_EQ(LoadStatus::Loaded,
            open_data_file(&file, ShortString(small.c_str())));
  EXPECT_EQ("2 cats\n",
            std::string(reinterpret_cast<const char*>(file.buffer), file.end));
}

TEST_F(DataFileTest, OnlyARegularFileIsFound) {
  std::string directory = temp_directory();
  std::string fifo = directory + "/fifo.dct";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  for (const std::string& path :
       {directory + "/gone.dct", directory, fifo, directory + "/x/../y"}) {
    static DataFile file;
    EXPECT_EQ(LoadStatus::NotFound,
              open_data_file(&file, ShortString(path.c_str())))
        << path;
    EXPECT_EQ(-1, peek_byte(&file));
  }
}

TEST_F(DataFileTest, TextIsReadInPlaceAndItsMarkSkipped) {
  std::string text =
      "\xEF\xBB\xBF"
      "ab";
  static DataFile file;
  open_data_text(&file, text);
  skip_byte_order_mark(&file);
  EXPECT_EQ('a', next_byte(&file));
  EXPECT_EQ('b', next_byte(&file));
  EXPECT_TRUE(at_text_end(&file));
  EXPECT_TRUE(file.name.empty());
}
