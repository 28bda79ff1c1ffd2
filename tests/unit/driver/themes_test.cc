#include "driver/themes.h"

#include <sys/stat.h>

#include <string>

#include "support/test_support.h"
#include "util/settings.h"

namespace {

class ThemesTest : public ModuleTest {
 protected:
  std::string list() {
    write_theme_list(ShortString((temp_directory() + "/").c_str()));
    std::string out = output();
    std::string prefix = "Themes in " + temp_directory() + "/";
    EXPECT_EQ(0u, out.find(prefix));
    return out.substr(prefix.size());
  }
};

// Each set is loaded alone: the counts of one never include another's, and
// what is no set THEME= could reach is left out.
TEST_F(ThemesTest, ListsEverySetWithItsCountsAndASample) {
  write_temp_file("space.dct", "1 comet\r\n1 comet\r\n16 shiny\r\n4 orbit\r\n");
  write_temp_file("space.sen",
                  "- one\r\n:@=NOUN\r\nThe @ orbits.\r\nAgain.\r\n");
  // Names match whatever their case; an all-assignment template writes no
  // sample, so another template is drawn.
  write_temp_file("Cellar.DCT", "1 barrel\r\n");
  write_temp_file("cellar.Sen",
                  "- quiet\r\n:@=NOUN\r\n- loud\r\n:@=NOUN\r\nA @ rolls.\r\n");
  // A set that would stop a run does not stop the listing.
  write_temp_file("broken.dct", "1 word\r\nfoo bar\r\n");
  write_temp_file("broken.sen", "- t\r\nText.\r\n");
  write_temp_file("lonely.dct", "1 word\r\n");
  write_temp_file("two.parts.dct", "1 word\r\n");
  write_temp_file("two.parts.sen", "- t\r\nText.\r\n");
  write_temp_file("notes.txt", "");
  mkdir((temp_directory() + "/folder.dct").c_str(), 0700);
  write_temp_file("folder.sen", "- t\r\nText.\r\n");
  EXPECT_EQ(
      ", chosen with THEME=name:\r\n"
      "\r\n"
      "  Cellar              1 words      2 templates\r\n"
      "      A barrel rolls.\r\n"
      "\r\n"
      "  broken         does not load: try VERIFY THEME=broken\r\n"
      "\r\n"
      "  space               4 words      1 templates\r\n"
      "      The comet orbits.\r\n"
      "\r\n",
      list());
}

TEST_F(ThemesTest, SampleWrapsAtTheWidthAndAnEmptyDirectorySaysSo) {
  EXPECT_EQ(", chosen with THEME=name:\r\n\r\n  (none)\r\n", list());
  clear_output();
  write_temp_file("long.dct", "1 word\r\n");
  write_temp_file("long.sen",
                  "- t\r\nOne two three four five six seven eight.\r\n");
  mutable_settings().width = 20;
  EXPECT_EQ(
      ", chosen with THEME=name:\r\n"
      "\r\n"
      "  long                1 words      1 templates\r\n"
      "      One two three\r\n"
      "      four five six\r\n"
      "      seven eight.\r\n"
      "\r\n",
      list());
}

}  // namespace
