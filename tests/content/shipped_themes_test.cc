// Every shipped data set, the default and each theme, held to the same
// floors by one table: the list the build installs.
#include <string>
#include <vector>

#include "structures/structure_file.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

constexpr int k_min_words = 1000;
// With fewer, a template comes back within a dozen sentences too often.
constexpr int k_min_templates = 200;
// The adverb producer uses stored adverbs only from a list of three.
constexpr int k_min_adverbs = 3;
constexpr int k_long_run_lines = 20000;

class ShippedThemeTest : public ModuleTest,
                         public ::testing::WithParamInterface<std::string> {
 protected:
  std::string data_file(const char* extension) {
    return source_path("data/" + GetParam() + extension);
  }
};

TEST_P(ShippedThemeTest, LoadsWholeAndMeetsTheFloors) {
  std::string words = data_file(".dct");
  ASSERT_TRUE(load_word_file(run, data_file_source(ShortString(words.c_str())))
                  .loaded());
  int records = nonblank_line_count(read_file(words));
  EXPECT_EQ(records, run.set->words.total_words) << "a record was skipped";
  EXPECT_GE(records, k_min_words);
  for (int k = 0; k < k_category_count; ++k) {
    int floor =
        k == static_cast<int>(WordCategory::Adverbs) ? k_min_adverbs : 1;
    EXPECT_GE(run.set->words.filled_count[k], floor)
        << category_report_name(static_cast<WordCategory>(k));
  }
  std::string structures = data_file(".sen");
  load_structure_file(run, data_file_source(ShortString(structures.c_str())));
  EXPECT_GE(run.set->structures.table.template_count, k_min_templates);
}

// A placeholder ("<BLEEP>") stands for an empty category, whichever producer
// reached it: through a template, a slot code, an outburst or a built-in
// pattern. The theme is found by name, as a user asks for it.
TEST_P(ShippedThemeTest, LongRunReachesNoPlaceholder) {
  for (const char* seed : {"SEED=1", "SEED=2"}) {
    RunResult run =
        run_babblewright({"THEME=" + GetParam(), "Q",
                          "L=" + std::to_string(k_long_run_lines), seed});
    ASSERT_EQ(0, run.exit_code) << seed;
    EXPECT_EQ("", run.err);
    size_t at = run.out.find('<');
    EXPECT_EQ(std::string::npos, at)
        << seed << ": " << run.out.substr(at == std::string::npos ? 0 : at, 60);
  }
}

// The author's check finds nothing in any shipped set.
TEST_P(ShippedThemeTest, VerifyFindsNothing) {
  RunResult run = run_babblewright({"VERIFY", "THEME=" + GetParam()});
  EXPECT_EQ(0, run.exit_code);
  const std::string clean = "\n0 errors, 0 warnings\n";
  ASSERT_GE(run.out.size(), clean.size());
  EXPECT_EQ(clean, run.out.substr(run.out.size() - clean.size())) << run.out;
}

TEST_P(ShippedThemeTest, ThemeNameStandsForBothFiles) {
  RunResult by_name =
      run_babblewright({"THEME=" + GetParam(), "L=30", "SEED=5"});
  RunResult by_files = run_babblewright(
      {"FW=" + data_file(".dct"), "FS=" + data_file(".sen"), "L=30", "SEED=5"});
  EXPECT_EQ(0, by_name.exit_code);
  EXPECT_EQ(by_files.out, by_name.out);
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedThemeTest,
                         ::testing::ValuesIn(shipped_themes()),
                         [](const auto& info) { return info.param; });

// The built program's data directory holds every shipped set, and THEMES
// lists each with its counts.
TEST(ShippedThemes, ThemesListsEveryShippedSet) {
  RunResult run = run_babblewright({"THEMES", "SEED=1"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);
  for (const std::string& theme : shipped_themes()) {
    size_t found = run.out.find("\n  " + theme + " ");
    ASSERT_NE(std::string::npos, found) << theme << " not listed:\n" << run.out;
    size_t at = found + 1;
    size_t end = run.out.find('\n', at);
    std::string line = run.out.substr(at, end - at);
    EXPECT_NE(std::string::npos, line.find(" words ")) << line;
    EXPECT_NE(std::string::npos, line.find(" templates")) << line;
    // The sample sentence follows, indented.
    EXPECT_EQ("      ", run.out.substr(end + 1, 6)) << theme;
  }
}

// An unknown theme is reported as its missing word file, as FW= would be.
// A slip of a letter or two is answered with the themes it may have meant;
// nothing is written to standard output.
TEST(ShippedThemes, AnUnknownThemeNamesTheNearestOnes) {
  const struct {
    const char* name;
    const char* said;
  } cases[] = {
      {"spcae", "THEME=spcae: no such theme; did you mean space? "},
      {"Gothik", "THEME=Gothik: no such theme; did you mean gothic? "},
      {"nosuch", "THEME=nosuch: no such theme (THEMES lists them all)"},
  };
  for (const auto& c : cases) {
    RunResult run = run_babblewright({std::string("THEME=") + c.name});
    EXPECT_EQ(1, run.exit_code) << c.name;
    EXPECT_EQ("", run.out) << c.name;
    EXPECT_NE(std::string::npos, run.err.find(c.said)) << run.err;
  }
}

}  // namespace
