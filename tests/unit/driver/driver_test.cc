#include "driver/driver.h"

#include <sys/stat.h>

#include "support/test_support.h"
#include "util/settings.h"

class DriverTest : public ModuleTest {};

TEST_F(DriverTest, DefaultsComeFromTheProgramPath) {
  set_default_settings("/home/me/.local/tools/talk.exe");
  EXPECT_EQ("TALK", program_name());
  EXPECT_EQ("/home/me/.local/tools/TALK.DCT", settings().word_file);
  EXPECT_EQ("/home/me/.local/tools/TALK.SEN", settings().structure_file);
  EXPECT_EQ(4, settings().line_target);
  EXPECT_EQ("  ", settings().indent);

  set_default_settings("C:\\TOOLS\\TALK.EXE");
  EXPECT_EQ("C:\\TOOLS\\TALK.DCT", settings().word_file);
}

TEST_F(DriverTest, InstalledLayoutFindsTheSharedData) {
  std::string root = temp_directory();
  mkdir((root + "/bin").c_str(), 0700);
  mkdir((root + "/share").c_str(), 0700);
  mkdir((root + "/share/babblewright").c_str(), 0700);
  set_default_settings((root + "/bin/babblewright").c_str());
  EXPECT_EQ(root + "/share/babblewright/", data_directory().view());
  EXPECT_EQ(root + "/share/babblewright/BABBLEWRIGHT.DCT",
            settings().word_file.view());

  // A word file beside the program wins.
  write_temp_file("bin/babblewright.dct", "1 cat\n");
  set_default_settings((root + "/bin/babblewright").c_str());
  EXPECT_EQ(root + "/bin/", data_directory().view());
}
