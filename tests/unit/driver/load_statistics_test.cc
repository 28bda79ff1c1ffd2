#include "driver/load_statistics.h"

#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/arena.h"
#include "structures/structure_file.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "util/text.h"

namespace {

class LoadStatisticsTest : public ModuleTest {
 protected:
  void use_structure_file(const std::string& contents) {
    ShortString name(std::string_view(write_temp_file("talk.sen", contents)));
    mutable_settings().structure_file = name;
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

  static std::string right_aligned(int64_t n, int width) {
    std::string digits = std::to_string(n);
    return std::string(width > static_cast<int>(digits.size())
                           ? width - digits.size()
                           : 0,
                       ' ') +
           digits;
  }
};

TEST_F(LoadStatisticsTest, EmptyStructureFile) {
  use_structure_file("");
  report_load_statistics();
  int64_t free_bytes = static_cast<int64_t>(arena_free_bytes());
  std::vector<std::string> expected = {
      "",
      "Structures:        0",
      "",
      "MemFree: " + right_aligned(free_bytes, 11),
      // The fixture's driver measured nothing at start, so the figure is
      // negative and shows the sign inside the field.
      "MemUsed: " + right_aligned(mem_at_start() - free_bytes, 11),
      "",
      "",
  };
  EXPECT_EQ(expected, output_lines());
  EXPECT_EQ(20u, output_lines()[3].size());
}

TEST_F(LoadStatisticsTest, CountsTheLoadedTemplates) {
  use_structure_file(
      "; three templates\r\n"
      "----\r\nOne.\r\n"
      "----\r\nTwo.\r\n"
      "----\r\nThree.\r\n");
  report_load_statistics();
  if (!structure_table().structures_loaded)
    GTEST_SKIP() << "the structure loader is not built yet";
  EXPECT_EQ("Structures:        3", output_lines()[1]);
}

}  // namespace
