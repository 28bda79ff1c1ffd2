#include "authoring/samples.h"

#include <string>

#include "driver/driver.h"
#include "platform/arena.h"
#include "support/test_support.h"
#include "util/random.h"
#include "util/settings.h"

namespace {

// One word in each category the templates draw from, so that every
// sentence is known whatever the draws.
const char k_words[] =
    "1 kettle\n16 old\n1024 Ann\n4 sing\n; a comment\n128 garden\n";
// Three templates: one with a title and two lines, one untitled, one that
// writes nothing; a :DO- line that a run would obey.
const char k_structures[] =
    "; samples\n:DO-2\n- the inventor\n:@=NAME\n:#=ADJ\n:$=NOUN\n"
    "@ built [# $.\nIt was the $ of the year.\n\n-\nThe @ sleeps.\n"
    "-   quiet one  \n:@=NOUN\n";

class SamplesTest : public ModuleTest {
 protected:
  // The output with the temporary directory shown as "{dir}" and line ends
  // as "\n".
  std::string samples(const std::string& words, const std::string& structures,
                      int32_t count, bool traced, int* exit_code = nullptr) {
    std::string dct = write_temp_file("w.dct", words);
    std::string sen = write_temp_file("s.sen", structures);
    // A fresh store for each call, as a run has.
    init_all_modules(run);
    init_arena(run.loading->arena, 1 << 20);
    run.settings.word_file = ShortString(std::string_view(dct));
    run.settings.structure_file = ShortString(std::string_view(sen));
    clear_output();
    int code = write_samples(run, count, traced);
    if (exit_code != nullptr) *exit_code = code;
    std::string out = output();
    for (size_t at; (at = out.find(temp_directory())) != std::string::npos;)
      out.replace(at, temp_directory().size(), "{dir}");
    for (size_t at; (at = out.find('\r')) != std::string::npos;)
      out.erase(at, 1);
    return out;
  }
};

TEST_F(SamplesTest, EveryTemplateInFileOrderUnderItsLineAndTitle) {
  int code = -1;
  EXPECT_EQ(
      "Samples of {dir}/s.sen: 3 templates, 2 sentences each\n"
      "\n"
      "{dir}/s.sen:3: template 1: the inventor\n"
      "Ann built an old kettle. It was the kettle of the year.\n"
      "Ann built an old kettle. It was the kettle of the year.\n"
      "\n"
      "{dir}/s.sen:10: template 2\n"
      "The  sleeps.\n"
      "The  sleeps.\n"
      "\n"
      "{dir}/s.sen:12: template 3: quiet one\n"
      "  (writes nothing)\n"
      "  (writes nothing)\n"
      "\n",
      samples(k_words, k_structures, 2, false, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ("", diagnostics());
}

// Each sentence is followed by its derivation, before the next sentence
// and the next template's line.
TEST_F(SamplesTest, WithTraceEachSentenceHasItsDerivation) {
  std::string out = samples(k_words, k_structures, 2, true);
  const std::string first =
      "{dir}/s.sen:3: template 1: the inventor\n"
      "Ann built an old kettle. It was the kettle of the year.\n"
      "  template 1 \"- the inventor\" (s.sen:3)\n"
      "  :@=NAME -> \"Ann\"\n"
      "    Names \"Ann\" (w.dct:3)\n";
  size_t at = out.find(first);
  // Fatal, because npos is the largest size_t: adding first.size() to it would wrap round and
  // start the next search near the front.
  ASSERT_NE(std::string::npos, at) << out;
  size_t second = out.find("\nAnn built", at + first.size());
  size_t next = out.find(
      "{dir}/s.sen:10: template 2\nThe  sleeps.\n"
      "  template 2 \"-\" (s.sen:10)\n");
  ASSERT_NE(std::string::npos, second) << out;
  ASSERT_NE(std::string::npos, next) << out;
  EXPECT_LT(second, next);
  EXPECT_NE(std::string::npos, out.find("    Nouns \"kettle\" (w.dct:1)\n"));
  // With trace on, the template that writes nothing shows an empty line as its sentence instead of
  // "(writes nothing)".
  EXPECT_NE(std::string::npos,
            out.find("{dir}/s.sen:12: template 3: quiet one\n\n"
                     "  template 3 \"-   quiet one\" (s.sen:12)\n"));
}

// The same seed gives the same samples, another seed others.
TEST_F(SamplesTest, FixedSeedGivesFixedSamples) {
  const std::string words = "1 kettle\n1 teapot\n1 spoon\n1 ladle\n1 pan\n";
  const std::string structures = "-a\n:@=NOUN\nThe @.\n-b\n:@=NOUN\nA @.\n";
  const uint32_t seeds[] = {7, 7, 99};
  std::string runs[3];
  for (int i = 0; i < 3; ++i) {
    set_random_seed(run.random, seeds[i]);
    runs[i] = samples(words, structures, 5, false);
  }
  EXPECT_NE(std::string::npos, runs[0].find("The "));
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0], runs[2]);
}

TEST_F(SamplesTest, FilesThatCannotGiveSamplesAreNamedWithAnExitCode) {
  const std::string no_template =
      ": no template: a template starts with a line that begins with -";
  struct Case {
    const char* label;
    std::string words;
    std::string structures;
    int exit_code;
    std::string message;  // on standard output and standard error
  };
  const Case cases[] = {
      {"empty", k_words, "", 1, "{dir}/s.sen" + no_template},
      {"comments only", k_words, "; one\n;two\n", 1,
       "{dir}/s.sen" + no_template},
      {"no header", k_words, "The @ sleeps.\n:@=NOUN\n", 1,
       "{dir}/s.sen" + no_template},
      {"no word", "; none yet\n", k_structures, 1,
       "{dir}/w.dct: no word: a word line is a mask and a word, as \"1 "
       "teapot\""},
      {"bad mask", "1 kettle\nx1 spoon\n", k_structures, 106,
       "{dir}/w.dct:2: mask \"x1\" is not a number, so a run stops there "
       "(exit code 106)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    size_t before = diagnostics().size();
    int code = -1;
    std::string out = samples(c.words, c.structures, 1, false, &code);
    EXPECT_EQ(c.exit_code, code);
    EXPECT_EQ(c.message + "\n", out);
    std::string err = diagnostics().substr(before);
    for (size_t at; (at = err.find(temp_directory())) != std::string::npos;)
      err.replace(at, temp_directory().size(), "{dir}");
    EXPECT_EQ("babblewright: " + c.message + "\n", err);
  }
}

TEST_F(SamplesTest, MissingFileGetsTheLoadersMessage) {
  run.settings.word_file = "/nonexistent/w.dct";
  EXPECT_EQ(1, write_samples(run, 1, false));
  EXPECT_NE(std::string::npos, output().find("not found!"));
  EXPECT_EQ(std::string::npos, output().find("Samples of"));
}

}  // namespace
