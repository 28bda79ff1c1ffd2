// SAMPLES on the real binary and every shipped set: each template cited
// once, in file order, at a line that is its header, and each one writes.
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The file's lines, numbered from 1 (a CR LF or LF ends each).
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines = {""};
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(Samples, CiteEveryShippedTemplateAtItsHeader) {
  for (const std::string& theme : shipped_themes()) {
    SCOPED_TRACE(theme);
    std::string sen = source_path("data/" + theme + ".sen");
    RunResult run = run_babblewright(
        {"SAMPLES", "SEED=3", "EOL=LF",
         "FW=" + source_path("data/" + theme + ".dct"), "FS=" + sen});
    ASSERT_EQ(0, run.exit_code) << run.err;
    EXPECT_EQ("", run.err);
    std::vector<std::string> file = lines_of(read_file(sen));
    std::vector<std::string> out = lines_of(run.out);
    const std::string head = "Samples of " + sen + ": ";
    ASSERT_EQ(0u, out[1].rfind(head, 0)) << out[1];
    int templates = std::stoi(out[1].substr(head.size()));
    int cited = 0;
    int last_line = 0;
    for (size_t i = 1; i < out.size(); ++i) {
      if (out[i].rfind(sen + ":", 0) != 0) continue;
      int line = 0;
      int k = 0;
      ASSERT_EQ(
          2, sscanf(out[i].c_str() + sen.size(), ":%d: template %d", &line, &k))
          << out[i];
      EXPECT_EQ(++cited, k) << out[i];
      EXPECT_LT(last_line, line) << out[i];
      last_line = line;
      ASSERT_LT(static_cast<size_t>(line), file.size());
      size_t first = file[line].find_first_not_of(' ');
      EXPECT_EQ('-', file[line][first]) << out[i] << ": " << file[line];
      ASSERT_LT(i + 1, out.size());
      EXPECT_NE("  (writes nothing)", out[i + 1]) << out[i];
      EXPECT_FALSE(out[i + 1].empty()) << out[i];
    }
    EXPECT_EQ(templates, cited);
    EXPECT_LT(100, cited);
  }
}

}  // namespace
