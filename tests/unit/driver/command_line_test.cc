/*
 * Feeds parameter lists to read_command_line and compares the settings, warnings and usage screen
 * that result with the expected ones. Most tests go through check(), which puts run.settings back
 * to the defaults saved in SetUp(), reads one list and lets changes() write the difference as a
 * short text. The expected strings therefore follow the order in which changes() adds its items,
 * not the order of the parameters. Diagnostics pile up during a test, so a test that reads them
 * more than once notes their length first and compares only what was added.
 */
#include "driver/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "util/text.h"

namespace {

// An empty changes means that the settings end equal to the defaults, as far as changes() looks at
// them.
struct Case {
  std::vector<std::string> parameters;
  std::string changes;  // what differs from the defaults, as changes() says
};

class CommandLineTest : public ModuleTest {
 protected:
  // The program path lies in the temporary directory, which makes that the data directory too, so
  // files from write_temp_file are found there. The copy of the settings is taken before any
  // parameter is read; it serves both as the reset value and as the basis of comparison.
  void SetUp() override {
    ModuleTest::SetUp();
    set_default_settings(run, (temp_directory() + "/talk").c_str());
    defaults_ = run.settings;
  }

  // The first element stands for the program name. The pointers refer to the strings in
  // parameters, which must stay unchanged until the call returns, and no null pointer ends the
  // list, so the count alone limits it. Settings are not reset here: a second call builds on the
  // first.
  void read(const std::vector<std::string>& parameters) {
    std::vector<const char*> argv = {"talk"};
    for (const std::string& p : parameters) argv.push_back(p.c_str());
    read_command_line(run, static_cast<int>(argv.size()), argv.data());
  }

  // The settings that differ from the defaults, in a fixed order, e.g.
  // "L20 W60 I4 colour info"; file names as given, "{dir}" for the data
  // directory.
  std::string changes() const {
    const Settings& s = run.settings;
    std::string out;
    // Puts a blank before every item but the first, so an unchanged run gives an empty string and
    // not a lone blank.
    auto add = [&out](const std::string& item) {
      out += (out.empty() ? "" : " ") + item;
    };
    // The temporary directory has no fixed name, so expected texts hold "{dir}" in its place. Only
    // a match at the very start is replaced; a path such as "./talk.dct" stays as it is.
    auto file = [](const ShortString& name) {
      std::string text(name.view());
      std::string dir(data_directory().view());
      if (text.rfind(dir, 0) == 0) text = "{dir}" + text.substr(dir.size());
      return text;
    };
    // Values are compared with the defaults, so a parameter that sets the default value leaves no
    // trace. In the first number case c=14 yields "colour" without "C14" for that reason.
    const Settings& d = defaults_;
    if (s.line_target != d.line_target)
      add("L" + std::to_string(s.line_target));
    if (s.width != d.width) add("W" + std::to_string(s.width));
    if (s.margin.length() != d.margin.length())
      add("M" + std::to_string(s.margin.length()));
    if (s.indent.length() != d.indent.length())
      add("I" + std::to_string(s.indent.length()));
    if (s.paragraph_chance != d.paragraph_chance)
      add("P" + std::to_string(s.paragraph_chance));
    if (s.pause_rate != d.pause_rate) add("PR" + std::to_string(s.pause_rate));
    if (s.main_color != d.main_color) add("C" + std::to_string(s.main_color));
    if (s.header_color != d.header_color)
      add("H" + std::to_string(s.header_color));
    // The switches from here on are printed whenever they are set, without a look at the defaults.
    if (s.color_on) add("colour");
    if (s.quiet) add("quiet");
    if (s.show_info) add("info");
    if (s.show_help) add("help");
    if (s.list_themes) add("themes");
    // The flag decides, not the value: a bare SEED gives seed 0 and must still show as "seed=0".
    if (s.seed_given) add("seed=" + std::to_string(s.seed));
    if (s.show_version) add("version");
    if (s.lf_line_ends) add("LF");
    if (s.verify) add("verify");
    // The mask is printed as a signed number, so the bare FORMS, with all bits set, shows as -1.
    if (s.forms) add("forms=" + std::to_string(s.forms_mask));
    if (s.trace) add("trace");
    if (s.do_given) add("do=" + std::to_string(s.do_choice));
    if (s.no_builtin) add("nobuiltin");
    if (s.samples) add("samples=" + std::to_string(s.sample_count));
    if (s.follow) add("follow");
    // The enumerator's number is printed, so reordering the formats or the units changes the
    // expected strings. The default, LINES for the units, prints nothing.
    if (s.format != d.format)
      add("format=" + std::to_string(static_cast<int>(s.format)));
    if (s.units != d.units)
      add("units=" + std::to_string(static_cast<int>(s.units)));
    if (s.refused) add("refused");
    if (s.theme_missing) add("no theme " + std::string(s.theme_name.view()));
    if (!(s.word_file == d.word_file)) add("FW=" + file(s.word_file));
    if (!(s.structure_file == d.structure_file))
      add("FS=" + file(s.structure_file));
    // The blanks must be blanks, whatever their number.
    EXPECT_EQ(spaces(s.margin.length()), s.margin);
    EXPECT_EQ(spaces(s.indent.length()), s.indent);
    return out;
  }

  // The label puts each parameter in brackets, so that empty ones and trailing blanks can be seen
  // when a case fails.
  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Without this reset the W60 and I4 of the first number case would still show in the second,
      // which expects "L1" alone.
      run.settings = defaults_;
      read(c.parameters);
      std::string label;
      for (const std::string& p : c.parameters) label += "[" + p + "]";
      EXPECT_EQ(c.changes, changes()) << label;
    }
  }

  // Test bodies are classes derived from the fixture and cannot reach the private defaults_, so
  // they read it through this.
  const Settings& settings_defaults() const { return defaults_; }

 private:
  Settings defaults_;
};

TEST_F(CommandLineTest, NumbersAreBoundedAsWholeNumbers) {
  check({
      {{"/L=20", "-w=60", "c=14", "I4", "!"}, "L20 W60 I4 colour info"},
      {{"L=0"}, "L1"},
      {{"L=-5"}, "L1"},
      {{"L"}, "L1"},
      {{"L="}, "L1"},
      {{"L=X"}, "L1"},
      {{"LENGTH=20"}, "L1"},
      {{"L=$1F"}, "L31"},
      {{"l=$1f"}, "L31"},
      {{"L=2147483647"}, "L2147483647"},
      {{"L=2147483648"}, "L1"},
      {{"L==5"}, "L1"},
      {{"L=20 "}, "L20"},  // trimmed before the number is read
      {{"L=5", "L=9"}, "L9"},
      {{"W=0"}, "W1"},
      {{"W=40000"}, "W32767"},
      {{"W=$FFFF"}, "W32767"},
      {{"PR=300"}, "PR256"},
      {{"PR=65541"}, "PR256"},  // low 16 bits would give 5
      {{"PR=7", "PR=-1"}, ""},
      {{"PR5"}, "PR5"},
      {{"P=3"}, "P3"},
      {{"P3"}, "P3"},
      {{"P"}, "P1"},
      {{"P=65539"}, "P32767"},
      {{"M=200"}, "M128"},
      {{"M=300"}, "M128"},
      {{"M=65540"}, "M128"},
      {{"M7"}, "M7"},
      {{"M=7", "M=-3"}, ""},
      {{"I=-4"}, "I0"},
      {{"I="}, "I0"},
      {{"I=129"}, "I128"},
  });
}

// Any C or H option turns colour on, even with an unreadable value. Colours are held to 0 to 15,
// but a negative H ends at the default header colour, which is not 0, since H=0 does show as H0.
TEST_F(CommandLineTest, ColourOptionsSwitchColoursOn) {
  check({
      {{"C=20"}, "C15 colour"},
      {{"C=-3"}, "C0 colour"},
      {{"C=X"}, "C0 colour"},
      {{"C=65539"}, "C15 colour"},
      {{"C3"}, "C3 colour"},
      {{"H=-7"}, "colour"},
      {{"H=0"}, "H0 colour"},
      {{"H=20"}, "H15 colour"},
      {{"H5"}, "H5 colour"},
  });
}

// Leading "-" and "/" are dropped and case is ignored before the comparison. A "?" in last place
// still suppresses the L, W and C before it. A longer word is no match and falls to its letter's
// option if there is one: HELPX becomes H with the value ELPX, hence colour 0, while QUIET has no
// such option and does nothing.
TEST_F(CommandLineTest, FirstPassComparesWholeTexts) {
  check({
      {{"?"}, "help"},
      {{"L=20", "W=60", "C=3", "?"}, "help"},  // no setting is read
      {{"HELP", "L=20"}, "help"},
      {{"--help"}, "help"},
      {{"-?"}, "help"},
      {{"/?"}, "help"},
      {{"!"}, "info"},
      {{"INFO"}, "info"},  // leaves the indent alone
      {{"-info"}, "info"},
      {{"INFOX"}, "I0"},  // the indent option with the value NFOX
      {{"Q"}, "quiet"},
      {{"/-q"}, "quiet"},
      {{"QUIET"}, ""},
      {{"HELPX"}, "H0 colour"},
      {{"-/-/"}, ""},
      {{"-"}, ""},
      {{""}, ""},
      {{"   "}, ""},
      {{"X=5", "ZZ"}, ""},
  });
}

// Their first letters are in no option group: each changes its own
// setting and nothing else.
TEST_F(CommandLineTest, AuthoringOptions) {
  // Unlike L or SEED, VERIFY survives a "?" in the same list. Bare FORMS and SAMPLES have a
  // meaning of their own, a mask of -1 and a count of 1, whereas a bare DO is ignored. A SAMPLES
  // count below 1 is raised to 1.
  check({
      {{"VERIFY"}, "verify"},
      {{"-verify", "/Trace"}, "verify trace"},
      {{"FORMS"}, "forms=-1"},
      {{"forms=$10"}, "forms=16"},
      {{"DO=3"}, "do=3"},
      {{"do=70000"}, "do=70000"},  // kept whole, for VERIFY to judge
      {{"--nobuiltin"}, "nobuiltin"},
      {{"VERIFYX", "TRACES", "DO", "FORMSX"}, ""},
      {{"VERIFY", "?"}, "help verify"},
      {{"SAMPLES"}, "samples=1"},
      {{"-samples=3", "/Trace"}, "trace samples=3"},
      {{"SAMPLES=$10"}, "samples=16"},
      {{"SAMPLES=0"}, "samples=1"},
      {{"SAMPLES=-4"}, "samples=1"},
      {{"SAMPLES=x"}, "samples=1"},
      {{"FOLLOW", "SAMPLES=2"}, "samples=2 follow"},
      {{"--follow"}, "follow"},
      {{"SAMPLESX", "FOLLOWS", "SAMPLES="}, "samples=1"},
  });
}

// A count that is not one is said, with what it was read as.
TEST_F(CommandLineTest, SamplesCountThatIsNotANumberIsWarnedAbout) {
  // Only the first parameter earns a warning: 0 is a number and is raised to 1 without a word. The
  // warning shows the parameter as typed but its value in capitals.
  read({"SAMPLES=two", "SAMPLES=0", "FOLLOW"});
  EXPECT_EQ(
      "babblewright: SAMPLES=two: read as SAMPLES with value \"TWO\", which is "
      "not a number: 1 sentence each\n",
      diagnostics());
}

// The seed is kept unsigned, so -1 and $FFFFFFFF are the same pattern and both show as 4294967295.
// An unreadable or absent value gives 0, and the last SEED wins.
TEST_F(CommandLineTest, SeedTakesA32BitPattern) {
  check({
      {{"SEED=5"}, "seed=5"},
      {{"seed42"}, "seed=42"},
      {{"SEED=$FFFFFFFF"}, "seed=4294967295"},
      {{"SEED=-1"}, "seed=4294967295"},
      {{"SEED"}, "seed=0"},
      {{"SEED="}, "seed=0"},
      {{"SEED=X"}, "seed=0"},
      {{"SEED=5", "SEED=7"}, "seed=7"},
      {{"--seed=5", "L=3"}, "L3 seed=5"},
      {{"SEED=5", "?"}, "help"},
  });
}

// A value without "/" is turned to capitals, gets .DCT or .SEN if it has no extension, and is put
// behind the data directory only if a file of that name, in any case, is there. The setting keeps
// the capitals: mywords.dct on disk still gives MYWORDS.DCT. FW without "=" or ":" changes
// nothing.
TEST_F(CommandLineTest, DataFileNames) {
  struct FileCase {
    const char* parameter;
    const char* file_in_data_directory;  // nullptr for none
    const char* changes;
  } cases[] = {
      {"FW=MYWORDS", nullptr, "FW=MYWORDS.DCT"},
      {"fw=mywords", "mywords.dct", "FW={dir}MYWORDS.DCT"},
      {"FW=MYWORDS", "MYWORDS.DCT", "FW={dir}MYWORDS.DCT"},
      {"FW:..\\LISTS\\A.TXT", nullptr, "FW=..\\LISTS\\A.TXT"},
      {"FS=stories", nullptr, "FS=STORIES.SEN"},
      {"/fs:Tales.txt", "tales.txt", "FS={dir}TALES.TXT"},
      {"FW=", nullptr, "FW=.DCT"},
      // A rooted name is never put behind the data directory.
      {"FW=/TMP/X", "TMP/X.DCT", "FW=/TMP/X.DCT"},
      {"FW", nullptr, ""},
      {"FWX.DCT", nullptr, ""},
      // A value with "/" is a path from the current directory, as written;
      // only its last component can want the extension.
      {"FW=./words", nullptr, "FW=./words.DCT"},
      {"FW=sets.d/words", nullptr, "FW=sets.d/words.DCT"},
      {"FW=../Lists/A.txt", nullptr, "FW=../Lists/A.txt"},
      {"fs=stories.d/Tales", nullptr, "FS=stories.d/Tales.SEN"},
      {"FW=./talk.dct", "talk.dct", "FW=./talk.dct"},
      {"FW=TMP/X", "TMP/X.DCT", "FW=TMP/X.DCT"},
  };
  std::string dir(data_directory().view());
  // Needed for the two cases that create TMP/X.DCT: the file exists in the data directory, yet
  // neither /TMP/X nor TMP/X may be led to it.
  mkdir((dir + "TMP").c_str(), 0700);
  for (const FileCase& c : cases) {
    // Stays empty when the case wants no file, which also skips the removal below.
    std::string made;
    if (c.file_in_data_directory != nullptr)
      made = write_temp_file(c.file_in_data_directory, "x\r\n");
    check({{{c.parameter}, c.changes}});
    // Removed at once, so that each case sees only the file it names.
    if (!made.empty()) unlink(made.c_str());
  }
}

// EOL=CRLF undoes an earlier EOL=LF, and EOL=CR leaves the default in place. V is not short for
// VERSION.
TEST_F(CommandLineTest, AddedOptions) {
  check({
      {{"VERSION"}, "version"},
      {{"--version"}, "version"},
      {{"-V"}, ""},
      {{"EOL=LF"}, "LF"},
      {{"eol=lf"}, "LF"},
      {{"EOL=LF", "EOL=CRLF"}, ""},
      {{"EOL=CR"}, ""},
      {{"-h"}, "H0 colour"},  // the header colour, as ever
  });
}

// FORMAT and UNITS begin with letters no group takes: FORMS, FW and FS
// are not read into them, nor they into those.
TEST_F(CommandLineTest, FormatAndUnits) {
  // An unknown or empty name sets refused and keeps the format chosen before, so JSON followed by
  // XML stays at 5. Without "=" the word is ignored and nothing is refused.
  check({
      {{"FORMAT=TEXT"}, "format=1"},
      {{"-format=markdown"}, "format=2"},
      {{"FORMAT=HTML"}, "format=3"},
      {{"/Format=HtmlPage"}, "format=4"},
      {{"FORMAT=JSON", "FORMAT=TEXT"}, "format=1"},
      {{"FORMAT=JSON", "FORMAT=XML"}, "format=5 refused"},
      {{"FORMAT", "FORMATS=TEXT"}, ""},
      {{"FORMAT="}, "refused"},
      {{"FORMS", "FORMAT=TEXT"}, "forms=-1 format=1"},
      {{"UNITS=SENTENCES"}, "units=1"},
      {{"units=paragraphs", "L=3"}, "L3 units=2"},
      {{"UNITS=WORDS"}, "units=3"},
      {{"UNITS=WORDS", "UNITS=LINES"}, ""},
      {{"UNITS=CHARACTERS", "UNITS"}, "refused"},
  });
  // width_given records that a W option was read, whatever came of it: WIDTH=60 is W with an
  // unreadable value and still counts.
  const struct {
    std::vector<std::string> parameters;
    bool width_given;
  } widths[] = {{{"FORMAT=TEXT"}, false},
                {{"W=60"}, true},
                {{"W79"}, true},
                {{"WIDTH=60"}, true}};
  for (const auto& w : widths) {
    run.settings = settings_defaults();
    read(w.parameters);
    EXPECT_EQ(w.width_given, run.settings.width_given) << w.parameters[0];
  }
  // The refused cases above have already written diagnostics, so only the text after this point is
  // compared.
  size_t before = diagnostics().size();
  read({"FORMAT=XML", "UNITS=LETTERS"});
  EXPECT_EQ(
      "babblewright: FORMAT=XML: no such format; the formats are TEXT, "
      "MARKDOWN, HTML, HTMLPAGE and JSON\n"
      "babblewright: UNITS=LETTERS: no such units; the units are LINES, "
      "SENTENCES, PARAGRAPHS and WORDS\n",
      diagnostics().substr(before));
}

// Standard error only, one line per parameter, after the bounds.
TEST_F(CommandLineTest, WarningsSayWhatAParameterWasReadAs) {
  // A parameter keeps 255 characters; the warning shows those it kept.
  const std::string fits = "FW=" + std::string(252, 'n');
  // 3 + 297 makes 300 characters, of which the first 255 equal fits.
  const std::string cut = "FW=" + std::string(297, 'n');
  const std::string cut_warning =
      fits +
      ": longer than 255 characters (300), so only these first 255 "
      "are read\n";
  // The expected warnings leave out the program name, which the loop below puts before each line.
  const struct {
    std::vector<std::string> parameters;
    const char* warnings;
  } cases[] = {
      {{"WIDTH=60"},
       "WIDTH=60: read as W with value \"IDTH=60\", which is not a number: "
       "width 1; did you mean W=60?\n"},
      {{"--width=60"},
       "--width=60: read as W with value \"IDTH=60\", which is not a "
       "number: width 1; did you mean W=60?\n"},
      {{"LINES=3"},
       "LINES=3: read as L with value \"INES=3\", which is not a number: "
       "lines 1; did you mean L=3?\n"},
      {{"--lines", "--words=My.dct", "-pause=2"},
       "--lines: read as L with value \"INES\", which is not a number: "
       "lines 1; did you mean L=#?\n"
       "--words=My.dct: read as W with value \"ORDS=MY.DCT\", which is not "
       "a number: width 1; did you mean FW=My.dct?\n"
       "-pause=2: read as P with value \"AUSE=2\", which is not a number: "
       "paragraph chance 1; did you mean PR=2?\n"},
      // A word that is no known slip gets no hint.
      {{"--linez=3"},
       "--linez=3: read as L with value \"INEZ=3\", which is not a number: "
       "lines 1\n"},
      {{"COLOR=3"},
       "COLOR=3: read as C with value \"OLOR=3\", which is not a number: "
       "main colour 0; did you mean C=3?\n"},
      {{"PRINT"},
       "PRINT: read as PR with value \"INT\", which is not a number: pause "
       "rate 0\n"},
      {{"P=x"},
       "P=x: read as P with value \"X\", which is not a number: paragraph "
       "chance 1\n"},
      {{"H=x", "M=y", "INDENT"},
       "H=x: read as H with value \"X\", which is not a number: header "
       "colour 0\n"
       "M=y: read as M with value \"Y\", which is not a number: margin 0\n"
       "INDENT: read as I with value \"NDENT\", which is not a number: "
       "indent 0; did you mean I=#?\n"},
      {{"SEED=x"},
       "SEED=x: read as SEED with value \"X\", which is not a number: seed "
       "0\n"},
      {{"EOL=CR"},
       "EOL=CR: read as EOL with value \"CR\", which is neither LF nor CRLF: "
       "CR LF\n"},
      // No short form: an empty value is misread too.
      {{"DO=x", "DO=", "FORMS=x", "FORMS="},
       "DO=x: read as DO with value \"X\", which is not a number: forced "
       "choice 0\n"
       "DO=: read as DO with value \"\", which is not a number: forced choice "
       "0\n"
       "FORMS=x: read as FORMS with value \"X\", which is not a number: "
       "category mask 0\n"
       "FORMS=: read as FORMS with value \"\", which is not a number: "
       "category mask 0\n"},
      {{"--quiet", "X=5", "EOL"},
       "--quiet: matches no option and is ignored; did you mean Q?\n"
       "X=5: matches no option and is ignored\n"
       "EOL: matches no option and is ignored\n"},
      // Options as they are meant, short forms and empty parameters: no word.
      {{"L=20", "W60", "H", "C", "L=", "INFO", "!", "Q", "VERSION", "EOL=LF",
        "SEED=$FF", "FW=x", "FS:y", "-/-/", "", "DO=3", "FORMS=$10", "FORMS",
        fits},
       ""},
      {{cut}, cut_warning.c_str()},
  };
  // Settings carry over from case to case here, as only the new diagnostics are compared.
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& p : c.parameters) label += "[" + p + "]";
    size_t before = diagnostics().size();
    read(c.parameters);
    std::string expected;
    std::string warnings = c.warnings;
    // Every expected line must end in a line feed: otherwise find gives npos, end wraps to 0 and
    // the loop never finishes. An empty text skips the loop and expects silence.
    for (size_t at = 0; at < warnings.size();) {
      size_t end = warnings.find('\n', at) + 1;
      expected += "babblewright: " + warnings.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(expected, diagnostics().substr(before)) << label;
  }
  // Checked once after the loop, this covers all the cases.
  EXPECT_EQ("", output()) << "never on standard output";
}

TEST_F(CommandLineTest, UsageScreenShowsTheDefaults) {
  // A fixed path keeps the name of the temporary directory out of the screen, which is compared
  // with stored text.
  set_default_settings(run, "/opt/tools/talk.exe");
  // The help parameter comes last and still keeps the other three from taking effect, so the
  // screen shows defaults.
  read({"/L=20", "C=3", "FW=OTHER", "-?"});
  write_usage_screen(run);
  // The fixed lines exactly, then the added options in their columns.
  EXPECT_EQ(read_file(source_path("tests/data/usage_screen.txt")) +
                read_file(source_path("tests/data/usage_added_block.txt")),
            output());
}

// No option group takes the letter T, so the theme options change nothing
// else; a theme is FW= and FS= of one name, and the later parameter wins.
TEST_F(CommandLineTest, ThemeOptionsSetBothFilesOrTheListing) {
  // The theme name is kept as typed, unlike an FW= value, and no extension is taken off it:
  // space.dct is simply another missing theme. A refused name is not looked up, so it gives
  // "refused" and no "no theme". The bytes C2 9B are the UTF-8 form of the control character
  // U+009B.
  check({
      // No theme directory holds it: no file is chosen, nor looked for
      // elsewhere.
      {{"THEME=space"}, "no theme space"},
      {{"--theme=Space"}, "no theme Space"},
      {{"/Theme=space", "L=7"}, "L7 no theme space"},
      {{"THEME=space", "FW=other"}, "no theme space FW=OTHER.DCT"},
      {{"THEME=space.dct"}, "no theme space.dct"},
      // A path, or what a terminal would take for a command, is refused.
      {{"THEME="}, "refused"},
      {{"THEME=sets/Space.v2"}, "refused"},
      {{"THEME=../c"}, "refused"},
      {{"THEME=a\\c"}, "refused"},
      {{"THEME=c:space"}, "refused"},
      {{"THEME=.."}, "refused"},
      {{"THEME=sp\x1b]0;x\x07"}, "refused"},
      {{"THEME=sp\xc2\x9b"}, "refused"},
      {{"THEME"}, ""},
      {{"THEME:space"}, ""},
      {{"THEMES"}, "themes"},
      {{"-themes"}, "themes"},
      {{"THEMESX"}, ""},
      {{"THEMES", "?"}, "help"},
  });
  // Written only now, because the cases above need the theme space to be missing.
  write_temp_file("space.dct", "x\r\n");
  write_temp_file("Space.sen", "x\r\n");
  // Found in the data directory, each file under the name it has there.
  check({{{"theme=SPACE"}, "FW={dir}space.dct FS={dir}Space.sen"}});
}

}  // namespace
