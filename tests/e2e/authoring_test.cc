// The authoring tools on the real binary: TRACE repeats the normal run.
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Splitting at white space drops line breaks, CRs and indents, so a wrapped normal run can be
// compared with a trace that lays its lines out differently.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The sentence lines of a trace: those not indented.
std::string sentences_of(const std::string& trace) {
  std::string sentences;
  std::istringstream in(trace);
  // Blank lines are dropped along with the indented ones, and each line kept gets back the LF that
  // getline removed.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != ' ') sentences += line + "\n";
  return sentences;
}

TEST(Trace, SameSentencesAsTheNormalRun) {
  const std::vector<std::vector<std::string>> option_sets = {
      {"L=30"},
      {"L=20", "W=30", "P=2", "I=0"},
      {"L=20", "NOBUILTIN"},
      {"L=15", "DO=3"},
      {"L=15", "PR=4", "C=12"},
      // TRACE counts as the run does, and a document is not written.
      {"UNITS=PARAGRAPHS", "L=3"},
      {"UNITS=SENTENCES", "L=7"},
      {"UNITS=WORDS", "L=12"},
      {"UNITS=SENTENCES", "L=4", "FORMAT=HTML"},
  };
  for (const char* seed : {"SEED=1", "SEED=77", "SEED=$DEADBEEF"}) {
    for (std::vector<std::string> options : option_sets) {
      options.push_back(seed);
      options.push_back("Q");
      // The plain run of a document's sentences.
      std::vector<std::string> plain = options;
      std::erase_if(
          plain, [](const std::string& o) { return o.starts_with("FORMAT="); });
      RunResult normal = run_babblewright(plain);
      options.push_back("TRACE");
      RunResult traced = run_babblewright(options);
      std::string label;
      for (const std::string& o : options) label += o + " ";
      ASSERT_EQ(0, traced.exit_code) << label;
      std::vector<std::string> expected = words_of(normal.out);
      // The colour sequences are the normal run's own.
      for (std::string& w : expected)
        for (size_t at; (at = w.find('\x1b')) != std::string::npos;)
          w.erase(at, w.find('m', at) - at + 1);
      std::erase(expected, "");
      std::erase(expected, "[PAUSE]");
      EXPECT_EQ(expected, words_of(sentences_of(traced.out))) << label;
      EXPECT_EQ(std::string::npos, traced.out.find('\x1b')) << label;
      EXPECT_EQ(std::string::npos, traced.out.find("[PAUSE]")) << label;
    }
  }
}

class TraceOverflow : public ModuleTest {};

// A noun of eight nouns nests to the bound: its trace overflows the
// buffer, and the line that says so stands indented with the trace.
TEST_F(TraceOverflow, IsNotedBeneathTheSentence) {
  std::string dct = write_temp_file("runaway.dct", "1 % % % % % % % %\r\n");
  std::string sen = write_temp_file("runaway.sen", "- t\r\n:@=NOUN\r\n@.\r\n");
  std::vector<std::string> options = {"FW=" + dct, "FS=" + sen, "L=2",
                                      "SEED=1", "Q", "NOBUILTIN"};
  RunResult normal = run_babblewright(options);
  options.push_back("TRACE");
  RunResult traced = run_babblewright(options);
  EXPECT_EQ(0, traced.exit_code);
  // The search leaves out the number of lines, which stands before this text, so the test does not
  // depend on the buffer's size.
  size_t note = traced.out.find(" more lines did not fit and are not shown)");
  ASSERT_NE(std::string::npos, note);
  // Goes back from the note to the line break before it. The four characters from there are the
  // LF, two blanks and the bracket, which shows that the note is indented and so is not taken for
  // a sentence by sentences_of.
  EXPECT_EQ("\n  (", traced.out.substr(traced.out.rfind('\n', note), 4));
  // The overflow costs only trace lines: the sentences still equal those of the normal run.
  EXPECT_EQ(words_of(normal.out), words_of(sentences_of(traced.out)));
}

// The tools' reports end their lines with LF, so that line tools read
// them; EOL=CRLF asks for CR LF there too. Text keeps its CR LF.
TEST(ToolReports, EndLinesWithLfUnlessEolCrlf) {
  const std::vector<std::string> data = {
      "FW=" + source_path("data/babblewright.dct"),
      "FS=" + source_path("data/babblewright.sen"), "SEED=5", "L=2"};
  for (const char* tool : {"VERIFY", "FORMS=1", "TRACE", "THEMES", "SAMPLES"}) {
    for (bool crlf : {false, true}) {
      std::vector<std::string> options = data;
      options.push_back(tool);
      if (crlf) options.push_back("EOL=CRLF");
      RunResult run = run_babblewright(options);
      std::string label = std::string(tool) + (crlf ? " EOL=CRLF" : "");
      ASSERT_EQ(0, run.exit_code) << label;
      // Counts every LF and, apart from that, those with a CR just before them. The at > 0 test
      // covers an output that begins with LF.
      size_t ends = 0, crlf_ends = 0;
      for (size_t at = 0; (at = run.out.find('\n', at)) != std::string::npos;
           ++at) {
        ++ends;
        crlf_ends += at > 0 && run.out[at - 1] == '\r';
      }
      // Without this, an empty report would pass the next check with 0 equal to 0.
      EXPECT_GT(ends, 2u) << label;
      // All or none: with EOL=CRLF each line end must have its CR, otherwise not one may.
      EXPECT_EQ(crlf ? ends : 0, crlf_ends) << label;
    }
  }
  RunResult text = run_babblewright(data);
  // The 19 characters are two CR LF pairs (4), the title with its colon (13) and one more CR LF
  // (2).
  EXPECT_EQ("\r\n\r\nBabblewright:\r\n", text.out.substr(0, 19));
}

// With one template, choices 2 to 4 are outbursts and 5 to 10 the six
// built-in patterns: DO= reaches each pattern by the choice TRACE shows.
TEST(Trace, DoReachesEachBuiltInPatternByTheChoiceShown) {
  std::string sen = testing::TempDir() + "/one_template.sen";
  {
    // The file is closed before the first run, since the program is to read it and text still in
    // the stdio buffer would not be there.
    FILE* f = fopen(sen.c_str(), "w");
    fputs("- one\nThe cat sits.\n", f);
    fclose(f);
  }
  std::vector<std::string> data = {"FW=" + source_path("data/babblewright.dct"),
                                   "FS=" + sen, "TRACE"};
  // Takes its options by value, so that the shared data can be appended to each caller's own list.
  auto run = [&](std::vector<std::string> more) {
    more.insert(more.end(), data.begin(), data.end());
    return run_babblewright(more).out;
  };
  // A long run with no DO= must come upon all six patterns by chance; the loop looks for each
  // one's heading in this single output.
  std::string drawn = run({"L=200", "SEED=11"});
  for (int p = 1; p <= 6; ++p) {
    // One template and three outbursts take choices 1 to 4, so pattern p is choice 4 + p: pattern
    // 1 is choice 5 and pattern 6 is choice 10.
    std::string name = "  built-in pattern " + std::to_string(p) + " (choice " +
                       std::to_string(4 + p) + ")\n";
    SCOPED_TRACE(name);
    EXPECT_NE(std::string::npos, drawn.find(name));
    std::string forced = run({"L=4", "SEED=2", "DO=" + std::to_string(4 + p)});
    // patterns counts every built-in heading and named only those with the expected number and
    // choice. Equal counts mean that DO= never gave another pattern, and more than one shows that
    // it held beyond the first sentence.
    size_t patterns = 0, named = 0;
    for (size_t at = 0;
         (at = forced.find("  built-in pattern ", at)) != std::string::npos;
         ++at) {
      ++patterns;
      named += forced.compare(at, name.size(), name) == 0;
    }
    EXPECT_GT(patterns, 1u);
    EXPECT_EQ(patterns, named);
    // Pattern 2 asks "Why do ...?", pattern 4 "Do ...?".
    std::istringstream lines(sentences_of(forced));
    // Patterns 2 and 4 have fixed opening words, so for them the sentence itself is checked as
    // well as its heading.
    for (std::string line; std::getline(lines, line);) {
      if (p == 2) {
        EXPECT_EQ("Why do ", line.substr(0, 7));
      } else if (p == 4) {
        EXPECT_EQ("Do ", line.substr(0, 3));
      }
    }
  }
  EXPECT_NE(std::string::npos,
            run({"L=2", "SEED=2", "DO=3"}).find("  outburst (choice 3)\n"));
}

// Every cut is shown where it happens; a replaced transition shows the
// one kept, not the one drawn; a reused topic noun shows the draws that
// made it; a sentence that starts with a blank is quoted, so that only
// derivation lines start with one.
TEST(Trace, ShowsCutsKeptTransitionsTopicsAndQuotedSentences) {
  std::string dir = testing::TempDir();
  // Returns the path with "=" in front, so that a case can join it to "FS" or "FW" to make the
  // whole option.
  auto write = [&](const std::string& name, const std::string& text) {
    FILE* f = fopen((dir + "/" + name).c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    return "=" + dir + "/" + name;
  };
  // Both are longer than the limits they are to meet: 120 against 100 for a noun, 90 against 79
  // for a transition.
  std::string n120(120, 'n'), t90(90, 't');
  // Each category holds exactly one word, so whichever category is drawn from, the word is known
  // in advance and the expected texts do not hang on the seed.
  std::string dct = write(
      "cuts.dct", "1 " + n120 + "\n2 cats\n4 run\n8 slowly\n16 red\n32 runs\n" +
                      "64 dread\n128 harbour\n256 saltiness\n512 sails\n" +
                      "1024 Anne\n2048 aboard\n4096 Avast\n8192 " + t90 + "\n");
  // A transition and three nouns overrun the sentence. After their own cuts they come to 79 + 3 ×
  // 101 = 382 characters, so the 255 kept are 79, a blank, 100, a blank and the first 74 of the
  // second noun.
  std::string cuts = write("cuts.sen", "- t\n:@=NOUN\n:&=TRANS\n& @ @ @\n");
  std::string blank = write("blank.sen", "- t\n#\nthe cats run.\n");
  // The first three cases run with the same options and each look for a different cut: of a noun,
  // of the transition and of the whole sentence.
  const struct {
    std::vector<std::string> options;
    std::string expected;
  } cases[] = {
      {{"FS" + cuts, "NOBUILTIN"},
       "\n    cut at 100 characters: \"" + std::string(100, 'n') + "\"\n"},
      {{"FS" + cuts, "NOBUILTIN"},
       "\n    cut at 79 characters: \"" + std::string(79, 't') + "\"\n"},
      {{"FS" + cuts, "NOBUILTIN"},
       "\n  cut at 255 characters: \"T" + std::string(78, 't') + " " +
           std::string(100, 'n') + " " + std::string(74, 'n') + "\"\n"},
      // Choice 8 is built-in pattern 4, whose object is cut at 40.
      {{"FS" + cuts, "DO=8"},
       "\n  cut at 40 characters: \"" + std::string(40, 'n') + "\"\n"},
      {{"FS" + blank, "NOBUILTIN"}, "\n\" the cats run.\"\n  template 1 "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = {"TRACE", "L=1", "SEED=1", "FW" + dct};
    options.insert(options.end(), c.options.begin(), c.options.end());
    RunResult run = run_babblewright(options);
    EXPECT_NE(std::string::npos, run.out.find(c.expected)) << c.expected << "\n"
                                                           << run.out;
  }
  // The shipped data: SEED=5 replaces a transition, then reuses a topic.
  RunResult run = run_babblewright(
      {"TRACE", "SEED=5", "L=30", "FW=" + source_path("data/babblewright.dct"),
       "FS=" + source_path("data/babblewright.sen")});
  // The expected text holds line numbers of the word file, and the draws depend on what the file
  // contains. Adding or removing words can therefore change this text, and the seed or the text
  // must then be chosen anew.
  EXPECT_NE(std::string::npos,
            run.out.find(
                "  :@=TRANS -> \"on behalf of Captain Crumb\"\n"
                "    transition replaced (1 in 10): the drawn one is not used\n"
                "      Adverbs \"on behalf of &\" (babblewright.dct:2309)\n"
                "      slot code & (NAME)\n"
                "        Names \"Captain Crumb\" (babblewright.dct:4222)\n"
                "      kept \"on behalf of Captain Crumb\"\n"))
      << run.out;
  // The noun is drawn first and the adjectives are put before it one by one, so "flashy", next to
  // "wizard", is listed first. The match ends there; the draws of "witty" and "catty" are not
  // checked.
  EXPECT_NE(
      std::string::npos,
      run.out.find("    topic noun \"catty witty flashy wizard\" (reused; "
                   "it was made so:)\n"
                   "      Nouns \"wizard\" (babblewright.dct:473)\n"
                   "      Adjectives \"flashy\" (babblewright.dct:2534)\n"))
      << run.out;
}

TEST(Trace, SaysWhereEachWordCameFrom) {
  RunResult run = run_babblewright(
      {"TRACE", "SEED=9", "L=2", "FW=" + source_path("data/babblewright.dct"),
       "FS=" + source_path("data/babblewright.sen")});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(
      std::string::npos,
      run.out.find("After the smugglers' cave, the aunts slide.\n"
                   "  template 273 \"- behind the place\" "
                   "(babblewright.sen:1731)\n"
                   "  :@=PREP -> \"after\"\n"
                   "    Prepositions \"after\" (babblewright.dct:4389)\n"))
      << run.out;
}

}  // namespace

namespace {

// What FORMS lists for a word is what generation makes of it.
TEST(Forms, AgreeWithTheTrace) {
  // With one noun and one infinitive in the word file, whatever the template inflects must be
  // "elf" or "see", so the forms in the trace can be held against those that FORMS lists.
  std::string dir = testing::TempDir();
  std::string dct = dir + "/forms_agree.dct";
  std::string sen = dir + "/forms_agree.sen";
  {
    FILE* f = fopen(dct.c_str(), "w");
    fputs("1 elf\n4 see\n", f);
    fclose(f);
    f = fopen(sen.c_str(), "w");
    fputs("-t\n:@=PLURAL\n:#=PVERB\n@ #.\n", f);
    fclose(f);
  }
  RunResult forms = run_babblewright({"FORMS", "FW=" + dct});
  // The point is agreement, not spelling: "elfs" here and "seing" below are what the trace has to
  // show too.
  EXPECT_NE(std::string::npos,
            forms.out.find(": Nouns: elf | article an elf | plural elfs\n"));
  EXPECT_NE(std::string::npos,
            forms.out.find(": Infinitives: see | -s sees | -ing seing\n"));
  // No single run need draw both forms, so the two flags gather what is seen over eight seeds of
  // three sentences each.
  bool plural = false, ing = false;
  for (const char* seed : {"SEED=1", "SEED=2", "SEED=3", "SEED=4", "SEED=5",
                           "SEED=6", "SEED=7", "SEED=8"}) {
    RunResult trace = run_babblewright(
        {"TRACE", "NOBUILTIN", "L=3", seed, "FW=" + dct, "FS=" + sen});
    plural |=
        trace.out.find("plural of \"elf\": \"elfs\"") != std::string::npos;
    ing |=
        trace.out.find("-ing form of \"see\": \"seing\"") != std::string::npos;
  }
  EXPECT_TRUE(plural);
  EXPECT_TRUE(ing);
}

}  // namespace

namespace {

class VerifyRun : public ModuleTest {};

// VERIFY from the command line: the findings on standard output, each
// case at its file and line, and exit status 1 for an error.
TEST_F(VerifyRun, NamesTheMistakesThatLeaveARunSilentlyWrong) {
  // The word file has a word for every category and three adverbs, and it adds no finding of its
  // own. Each case can thus expect exactly one error, the one in its structure file.
  std::string dct = write_temp_file(
      "pirate.dct",
      "1 cutlass\n2 muskets\n4 sail\n8 boldly\n8 slowly\n8 at dawn\n"
      "16 salty\n32 sailing\n64 dread\n128 harbour\n256 saltiness\n"
      "512 sails\n1024 Anne\n2048 aboard\n4096 Avast\n8192 Meanwhile\n");
  // The structures are std::string because the UTF-16 case contains zero bytes. Its length, 8, is
  // given outright; without it the text would end at the first zero, after three bytes.
  const struct {
    const char* what;
    std::string structures;
    std::string expected;
  } cases[] = {
      {"no header", "The crew sings.\nThe ship sails.\n",
       "pirate.sen: error: no template: a template starts with a line that "
       "begins with -; the 2 lines of the file stand before any header and "
       "are never used\n1 error, 0 warnings\n"},
      {"UTF-16", std::string("\xFF\xFE-\0t\0\n\0", 8),
       "pirate.sen: error: the file is UTF-16 (little-endian, by its "
       "byte-order mark), which the program does not read: every line would "
       "come out garbled; save the file as UTF-8 (the other checks wait "
       "until then)\n1 error, 0 warnings\n"},
      {"a comment in another style", "-t\n:@=NOUN\n# the duel\nThe @.\n",
       "pirate.sen:3: error: \"# the duel\" is no comment: comments start "
       "with \";\"; this is a sentence line, and its \"#\" is a variable that "
       "no assignment fills\n1 error, 0 warnings\n"},
  };
  for (const auto& c : cases) {
    std::string sen = write_temp_file("pirate.sen", c.structures);
    RunResult run = run_babblewright({"VERIFY", "FW=" + dct, "FS=" + sen});
    EXPECT_EQ(1, run.exit_code) << c.what;
    // The first finding, its path cut to the file name.
    size_t at = run.out.find("pirate.sen", run.out.find("store bytes used"));
    // Also catches a report without its "store bytes used" line: the inner search then gives npos,
    // and a search from there finds nothing.
    ASSERT_NE(std::string::npos, at) << c.what << run.out;
    // Cuts the directory off the first finding and keeps everything to the end of the output, so a
    // second finding or a different total would fail the comparison.
    std::string findings = run.out.substr(run.out.rfind('/', at) + 1);
    EXPECT_EQ(c.expected, findings) << c.what;
  }
}

}  // namespace
