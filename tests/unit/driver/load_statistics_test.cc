#include "driver/load_statistics.h"

#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/settings.h"

namespace {

class LoadStatisticsTest : public ModuleTest {
 protected:
  void use_structure_file(const std::string& contents) {
    ShortString name(std::string_view(write_temp_file("talk.sen", contents)));
    run.settings.structure_file = name;
  }

  std::vector<std::string> output_lines() const {
    std::vector<std::string> lines;
    std::string text = output();
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

};

TEST_F(LoadStatisticsTest, EmptyStructureFile) {
  use_structure_file("");
  report_load_statistics(run);
  // The fixture's 1 MiB arena less the 32 KiB structure store; the fixture's
  // driver measured nothing at start, so the figure used is negative and
  // shows its sign inside the field.
  std::vector<std::string> expected = {
      "",
      "Structures:        0",
      "",
      "MemFree:     1015808",
      "MemUsed:    -1015808",
      "",
      "",
  };
  EXPECT_EQ(expected, output_lines());
}

TEST_F(LoadStatisticsTest, CountsTheLoadedTemplates) {
  use_structure_file(
      "; three templates\r\n"
      "----\r\nOne.\r\n"
      "----\r\nTwo.\r\n"
      "----\r\nThree.\r\n");
  report_load_statistics(run);
  ASSERT_EQ(7u, output_lines().size());
  EXPECT_EQ("Structures:        3", output_lines()[1]);
}

}  // namespace
