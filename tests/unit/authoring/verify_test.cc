#include "authoring/verify.h"

#include <string>

#include "support/test_support.h"
#include "util/settings.h"

namespace {

// Every category stocked, one template: nothing to find.
const char k_sound_words[] =
    "; a small sound set\n1 cat\n2 dogs\n4 sing\n8 quickly\n8 slowly\n"
    "8 gladly\n16 green\n32 singing\n64 joy\n128 garden\n256 darkness\n"
    "512 sings\n1024 Alice\n2048 under\n4096 Wow\n8192 meanwhile\n";
const char k_sound_structures[] = "; one template\n-t\n:@=NOUN\nThe @ sings.\n";

class VerifyTest : public ModuleTest {
 protected:
  // The findings and the last line, file names shortened to dct and sen.
  std::string verify(const std::string& words, const std::string& structures,
                     int* exit_code = nullptr) {
    std::string dct = write_temp_file("w.dct", words);
    std::string sen = write_temp_file("s.sen", structures);
    run.settings.word_file = ShortString(std::string_view(dct));
    run.settings.structure_file = ShortString(std::string_view(sen));
    clear_output();
    int code = verify_data_files(run);
    if (exit_code != nullptr) *exit_code = code;
    std::string out = output();
    size_t head_end = out.find("store bytes used\r\n");
    if (head_end != std::string::npos)
      out = out.substr(head_end + std::string("store bytes used\r\n").size());
    for (auto [path, name] : {std::pair{dct, "dct"}, std::pair{sen, "sen"}})
      for (size_t at; (at = out.find(path)) != std::string::npos;)
        out.replace(at, path.size(), name);
    for (size_t at; (at = out.find('\r')) != std::string::npos;)
      out.erase(at, 1);
    return out;
  }
};

// The base for the tables below: if the untouched pair gave a finding of its own, it would appear
// in nearly all of their expected texts.
TEST_F(VerifyTest, SoundSetGivesNoNoiseAndExitZero) {
  int code = -1;
  EXPECT_EQ("0 errors, 0 warnings\n",
            verify(k_sound_words, k_sound_structures, &code));
  EXPECT_EQ(0, code);
}

TEST_F(VerifyTest, HeadNamesTheFilesAsFoundAndWhatLoaded) {
  // The returned string lacks the head, so it is ignored and the raw output is read instead, with
  // real paths and "\r\n" line ends.
  verify(k_sound_words, k_sound_structures);
  std::string out = output();
  EXPECT_NE(std::string::npos, out.find("Word file:      " + temp_directory()));
  EXPECT_NE(std::string::npos, out.find("  17 lines, 16 words stored\r\n"));
  EXPECT_NE(std::string::npos, out.find(" Adverbs 3 "));
  EXPECT_NE(std::string::npos,
            out.find("  4 lines, 1 templates, 29 of 32768 store bytes used"));
}

TEST_F(VerifyTest, EveryCaseIsReportedAtItsFileAndLine) {
  const std::string w = k_sound_words;  // 17 lines
  const std::string s = k_sound_structures;
  std::string no_names =
      w.substr(0, w.find("1024 Alice\n")) + w.substr(w.find("2048 under"));
  struct {
    const char* what;
    std::string words, structures, expected;
  } cases[] = {
      {"unknown keyword", w, s + ":@=NAMES\n",
       "sen:5: error: unknown keyword \"NAMES\" draws a word of a random "
       "category; did you mean NAME?\n1 error, 0 warnings\n"},
      {"a space after =", w, s + ":$= PLACE\n$ rests.\n",
       "sen:5: error: unknown keyword \" PLACE\" draws a word of a random "
       "category; did you mean PLACE?\n1 error, 0 warnings\n"},
      {"a keyword without words", no_names, s + ":&=NAME\n& sings.\n",
       "dct: error: Names holds no words, but NAME draws from it (needed by "
       "sen:5); it prints <BLEEP>, <WHEEZE> and the like "
       "instead\n1 error, 0 warnings\n"},
      {"a variable used before it is assigned", w,
       s + "& met @ in the kitchen.\n",
       "sen:5: error: variable & is used before this template assigns it; it "
       "stays empty\n1 error, 0 warnings\n"},
      {"a noun that nests into itself",
       w.substr(0, w.find("1 cat")) + "1 box of %\n" +
           w.substr(w.find("2 dogs")),
       s,
       "dct:2: warning: every word of Nouns holds a slot code that leads back "
       "into it (as \"box of %\"): it nests to the bound and repeats "
       "itself\n0 errors, 1 warning\n"},
      {"a mask of no category", w + "16384 big\n", s,
       "dct:18: error: mask 16384 names no category: \"big\" is loaded but "
       "never drawn\n1 error, 0 warnings\n"},
      {"bit 14 beside a category", w + "16385 big\n", s,
       "dct:18: warning: mask 16385 has bit 14 set, which names no "
       "category\n0 errors, 1 warning\n"},
      {"mask 0, a negative mask, a mask alone", w + "0 a\n-1 b\n7\n", s,
       "dct:18: error: mask 0 is not above 0: \"a\" is not loaded\n"
       "dct:19: error: mask -1 is not above 0: \"b\" is not loaded\n"
       "dct:20: error: mask 7 with no word after it; the word must stand on "
       "the same line\n3 errors, 0 warnings\n"},
      {"every mask that is not a number", "cat\n" + w + "1cat\n", s,
       "dct:1: error: mask \"cat\" is not a number (the run would stop with "
       "error 106)\ndct:19: error: mask \"1cat\" is not a number (the run "
       "would stop with error 106)\n2 errors, 0 warnings\n"},
      {"masks written as names or with punctuation",
       w + "NOUN kettle\nadjectives red\n16, blue\n", s,
       "dct:18: error: mask \"NOUN\" is not a number (the run would stop with "
       "error 106); did you mean 1 (Nouns)?\n"
       "dct:19: error: mask \"adjectives\" is not a number (the run would "
       "stop with error 106); did you mean 16 (Adjectives)?\n"
       "dct:20: error: mask \"16,\" is not a number (the run would stop with "
       "error 106); did you mean 16, then a blank?\n3 errors, 0 warnings\n"},
      {"a long exclamation", w + "4096 Let's unpack that\n", s,
       "dct:18: warning: exclamation \"Let's unpack that\" is cut to 15 "
       "characters: \"Let's unpack th\"\n0 errors, 1 warning\n"},
      // The cut keeps whole characters, as the exclamation producer's does.
      {"a long exclamation cut before a character",
       w + "4096 Wooooooooooooo\xc3\xa9h\n", s,
       "dct:18: warning: exclamation \"Wooooooooooooo\xc3\xa9h\" is cut to 15 "
       "characters: \"Wooooooooooooo\"\n0 errors, 1 warning\n"},
      {"codes read as text", w + "4096 Wow!\n1 P&L statement\n", s,
       "dct:18: warning: \"!\" in \"Wow!\" is the slot code of EXCLAM, not the "
       "character (it touches a letter or digit): it prints an exclamation "
       "there; no word can hold it as text\n"
       "dct:19: warning: \"&\" in \"P&L statement\" is the slot code of NAME, "
       "not the character (it touches a letter or digit): it prints a name "
       "there; no word can hold it as text\n0 errors, 2 warnings\n"},
      {"a word text past 255 characters",
       w + "1 " + std::string(300, 'x') + "\n", s,
       "dct:18: warning: line longer than 255 characters: the word keeps its "
       "first 254\ndct:18: warning: the word is 254 bytes, past the 100 a "
       "template variable keeps: NOUN at sen:3 can draw it, and its value "
       "then ends \"...xxxxxxxxxxxxxxxxxxxxxxxx\"; shorten the word\n"
       "0 errors, 2 warnings\n"},
      {"derived forms",
       w + "16 strategic\n16 lonely\n16 shy\n4 go\n4 see\n1 elf\n3 sheep\n", s,
       "dct:18: warning: the -ly form (ADVERB) of \"strategic\" is "
       "\"strategicly\"; add \"strategically\" as a word of its own (mask 8) "
       "and leave \"strategic\" out of Adjectives\n"
       "dct:19: warning: the -ly form (ADVERB) of \"lonely\" is \"lonelily\"\n"
       "dct:20: warning: the -ness form (NESS) of \"shy\" is \"shiness\"; "
       "add \"shyness\" as a word of its own (mask 256) and leave \"shy\" out "
       "of Adjectives\n"
       "dct:21: warning: the -s form (PLVERB) of \"go\" is \"gos\"\n"
       "dct:22: warning: the -ing form (PVERB) of \"see\" is \"seing\"\n"
       "dct:23: warning: the plural (PLURAL) of \"elf\" is \"elfs\"\n"
       "dct:24: warning: listed as noun and plural; the plural (PLURAL) of "
       "\"sheep\" is \"sheeps\"\n0 errors, 7 warnings\n"},
      {"noun and plural on two lines", w + "1 deer\n2 deer\n", s,
       "dct:18: warning: \"deer\" is listed both as noun and as plural: "
       "PLURAL can still make \"deers\"\n0 errors, 1 warning\n"},
      {"a line before the first header", w, "The cat.\n" + s,
       "sen:1: error: \"The cat.\" stands before the first template header (a "
       "line starting with \"-\") and is never used\n1 error, 0 warnings\n"},
      {"a colon line that assigns nothing", w, s + ":@NOUN\n",
       "sen:5: warning: \":@NOUN\" assigns no variable (the form is "
       ":V=KEYWORD, V one of @ # $ % & *); it only makes a draw\n"
       "0 errors, 1 warning\n"},
      {"a forced choice out of range", w, ":DO-99\n" + s,
       "sen:1: error: forced choice 99 is past the last choice, 14 "
       "(templates, then 3 outbursts, then 6 built-in patterns, then 4 that "
       "draw one of them)\n"
       "1 error, 0 warnings\n"},
      {"a sentence line cut at 255", w, s + std::string(300, 'y') + "\n",
       "sen:5: warning: line longer than 255 characters is cut\n"
       "0 errors, 1 warning\n"},
      {"too few adverbs",
       w.substr(0, w.find("8 slowly")) + w.substr(w.find("16 green")), s,
       "dct: warning: Adverbs holds 1 words: ADVERB draws a stored adverb only "
       "from 3 words on, so these are never used\n0 errors, 1 warning\n"},
  };
  for (const auto& c : cases) {
    int code = -1;
    EXPECT_EQ(c.expected, verify(c.words, c.structures, &code)) << c.what;
    EXPECT_EQ(c.expected.find(" 0 errors") == 0 ||
                      c.expected.find("\n0 errors") != std::string::npos
                  ? 0
                  : 1,
              code)
        << c.what;
  }
}

// A near miss gets the keyword it misses by a letter or a swap; a text
// near no keyword, or as near two, gets no guess.
TEST_F(VerifyTest, UnknownKeywordsGetTheNearestKeyword) {
  const struct {
    const char* written;
    const char* meant;  // empty: no suggestion
  } cases[] = {
      {"NOUM", "NOUN"},  {"NUON", "NOUN"},    {"naem", "NAME"},
      {"VREB", "VERB"},  {"PLVRB", "PLVERB"}, {"PHARSE", "PHRASE"},
      {"PLAC", "PLACE"}, {"NOUNN", "NOUN"},   {"ADV", "ADVERB"},
      {"XYZ", ""},       {"WEATHER", ""},     {"ADJX", "ADJ"},
  };
  for (const auto& c : cases) {
    std::string out = verify(k_sound_words, std::string(k_sound_structures) +
                                                ":@=" + c.written + "\n");
    std::string expected =
        std::string("sen:5: error: unknown keyword \"") + c.written +
        "\" draws a word of a random category" +
        (*c.meant ? std::string("; did you mean ") + c.meant + "?"
                  : std::string()) +
        "\n";
    EXPECT_EQ(expected, out.substr(0, out.find('\n') + 1)) << c.written;
  }
}

// A word whose own derived forms show that its mask put it into the wrong
// category, with the form that shows it and the mask or word to write.
TEST_F(VerifyTest, WordsInTheWrongCategoryAreShownByTheirForms) {
  const std::string w = k_sound_words;  // 17 lines
  const std::string s = k_sound_structures;
  struct {
    const char* what;
    std::string line, expected;  // the record added as line 18
  } cases[] = {
      {"a plural listed as a noun", "1 hailstones",
       "\"hailstones\" is a plural listed as a noun: PLURAL gives "
       "\"hailstoneses\" and NOUN \"a hailstones\"; give it mask 2 (Plurals "
       "in place of Nouns), or write its singular"},
      {"an irregular plural", "1 firemen",
       "\"firemen\" is a plural listed as a noun: PLURAL gives \"firemens\" "
       "and NOUN \"a firemen\"; give it mask 2 (Plurals in place of Nouns), "
       "or write its singular"},
      {"a verb phrase listed as a noun", "1 pushes in",
       "\"pushes in\" reads as a verb phrase (it ends in \"in\"), not as a "
       "noun: PLURAL gives \"pushes ins\" and NOUN \"a pushes in\"; give it "
       "mask 512 (Plverbs in place of Nouns)"},
      {"an -s form listed as a base form", "4 sails away",
       "\"sails away\" is in Infinitives, but it reads as an -s form: PLVERB "
       "makes \"sails aways\" of it and PVERB \"sails awaying\"; write its "
       "base form, or give it mask 512 (Plverbs in place of Infinitives)"},
      {"a present verb that is no -ing form", "32 swim",
       "\"swim\" is in PresentVerbs, but it is no -ing form: PVERB prints it "
       "where one belongs (\"is swim\"); write its -ing form, or give it mask "
       "4 (Infinitives) if it is a verb's base form"},
      {"an -s form that is none", "512 swim",
       "\"swim\" is in Plverbs, but it is no -s form: PLVERB prints it after "
       "a singular subject (\"the cat swim\"); write its -s form, or give it "
       "mask 4 (Infinitives) if it is a verb's base form"},
      {"a name with stray bits", "1042 Brenda",
       "\"Brenda\" is a name, but mask 1042 also puts it into Plurals (2), "
       "Adjectives (16): as an adjective it gives \"Brendaly\" (ADVERB); give "
       "it mask 1024"},
      {"a name that is also a noun", "1025 Bob",
       "\"Bob\" is a name, but mask 1025 also puts it into Nouns (1): as a "
       "noun it gives \"Bobs\" (PLURAL); give it mask 1024"},
      {"-ly and -ness of a vowel and y", "16 grey",
       "the -ly form (ADVERB) of \"grey\" is \"greily\"; add \"greyly\" as a "
       "word of its own (mask 8) and leave \"grey\" out of Adjectives\n"
       "dct:18: warning: the -ness form (NESS) of \"grey\" is \"greiness\"; "
       "add \"greyness\" as a word of its own (mask 256) and leave \"grey\" "
       "out of Adjectives"},
      {"-ly forms that drop a letter", "16 gentle",
       "the -ly form (ADVERB) of \"gentle\" is \"gentlely\"; add \"gently\" as "
       "a word of its own (mask 8) and leave \"gentle\" out of Adjectives"},
      {"a place with its article", "128 the old pier",
       "\"the old pier\" starts with \"the\", but Places words get that from "
       "the program or the template (\"the the old pier\"); drop \"the\""},
      {"a noun with its own determiner", "1 my hat",
       "\"my hat\" starts with \"my\", but Nouns words get that from the "
       "program or the template (\"a my hat\"); drop \"my\""},
      {"a verb with its to", "4 to wait",
       "\"to wait\" starts with \"to\", but Infinitives words get that from "
       "the program or the template (\"to to wait\"); drop \"to\""},
      {"a transition with its comma", "8192 Meanwhile,",
       "\"Meanwhile,\" ends with a comma, but a transition is followed by "
       "what the template or pattern puts after it (\"Meanwhile,, the "
       "cat\"); drop the comma"},
      {"a singular listed as a plural", "2 ticket",
       "\"ticket\" is in Plurals, but it reads as one: PLURAL prints it where "
       "many belong (\"the ticket sing\"); write its plural (\"tickets\" by "
       "the rule), or give it mask 1 (Nouns) if it is one thing"},
      {"", "16 true",
       "the -ly form (ADVERB) of \"true\" is \"truely\"; add \"truly\" as a "
       "word of its own (mask 8) and leave \"true\" out of Adjectives"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        "dct:18: warning: " + c.expected + "\n0 errors, " +
            (c.expected.find("\ndct:") == std::string::npos ? "1 warning\n"
                                                            : "2 warnings\n"),
        verify(w + c.line + "\n", s))
        << c.line;
  // What the checks must leave alone.
  EXPECT_EQ("0 errors, 0 warnings\n",
            verify(w + "1 atlas\n1 lens\n1 kindness\n1 night out\n1 bus\n"
                       "2 sheep\n2 nebulae\n2 wolves of the void\n2 critics\n"
                       "1 specimen\n2 hailstones\n512 can sing\n"
                       "512 quickly runs\n32 always singing\n4 focus\n4 dress\n"
                       "1024 & Junior\n",
                   s));
}

// Templates whose shape shows a slip: a deleted header, a copy, a template
// that writes nothing, and lines that the loader keeps as sentence text
// though the author meant something else.
TEST_F(VerifyTest, ShapeOfTemplatesIsChecked) {
  const std::string w = k_sound_words;       // 17 lines
  const std::string s = k_sound_structures;  // 4 lines
  struct {
    const char* what;
    std::string words, structures, expected;
  } cases[] = {
      {"a deleted header", w,
       s + "-u\n:@=NOUN\nThe @ hums.\n:#=ADJ\n:@=ADJ\nIt is @ #.\n",
       "sen:9: warning: \":@=ADJ\" sets @ again after sentence lines (line 6 "
       "set it first), so the lines after it are part of the same template: a "
       "header line (\"-\") is likely missing before line 8\n"
       "0 errors, 1 warning\n"},
      {"a deleted header between templates of other variables", w,
       s + "-u\n:@=NOUN\nThe @ hums.\n\n:#=ADJ\nIt is #.\n",
       "sen:9: warning: \":#=ADJ\" stands apart after the template's sentence "
       "lines, and sentence lines follow it, so the lines after it are part "
       "of the same template: a header line (\"-\") is likely missing before "
       "line 9\n0 errors, 1 warning\n"},
      {"a copied template", w, s + "-u\n:@=NOUN\nThe @ sings.\n",
       "sen:5: warning: template 2 \"-u\" has the same lines as template 1 "
       "\"-t\" (line 2), so those lines are drawn twice as often; remove this "
       "one or make it say something else\n0 errors, 1 warning\n"},
      {"a template of assignments only", w, s + "-u\n:@=NOUN\n-v\n",
       "sen:5: error: template 2 \"-u\" has no sentence line: it writes "
       "nothing when it is drawn; add a sentence line that uses its "
       "variables, or remove it\n"
       "sen:7: error: template 3 \"-v\" has no sentence line: it writes "
       "nothing when it is drawn; add a sentence line that uses its "
       "variables, or remove it\n2 errors, 0 warnings\n"},
      {"a heading in a template that assigns #", w,
       s + "-u\n:#=NOUN\nThe # hums.\n# weekend templates\n-v\nThe cat.\n"
           ":#=NOUN\n# More templates.\n-w\nThe dog.\n",
       "sen:8: warning: \"# weekend templates\" reads as a heading, but it is "
       "a sentence line: its \"#\" is the template's variable and the line is "
       "printed; a comment starts with \";\"\n"
       "sen:12: warning: \"# More templates.\" reads as a heading, but it is a "
       "sentence line: its \"#\" is the template's variable and the line is "
       "printed; a comment starts with \";\"\n0 errors, 2 warnings\n"},
      {"a literal article before a variable", w,
       s + "-u\n:#=ADJ\nIt is a # evening.\nAn # one, said Ann #.\n",
       "sen:7: warning: \"a #\" in \"It is a # evening.\" is a literal "
       "article: it stays as written whatever # holds (\"a icy evening\", \"an "
       "cold one\"); write \"[#\" for \"a\" or \"an\" to fit the value\n"
       "sen:8: warning: \"An #\" in \"An # one, said Ann #.\" is a literal "
       "article: it stays as written whatever # holds (\"a icy evening\", \"an "
       "cold one\"); write \"[#\" for \"a\" or \"an\" to fit the value\n"
       "0 errors, 2 warnings\n"},
      {"a verb form for the other number", w,
       s + "-u\n:@=NOUN\n:#=VERB\nThe @ # well.\n-v\n:@=PLURAL\n:#=PLVERB\n"
           "The @ # well.\n",
       "sen:7: warning: \"@ #\" in \"The @ # well.\" (line 8) puts a base "
       "form after one subject (\"the teapot paint\"): @ is NOUN (line 6) and "
       "# is VERB (line 7); make # PLVERB\n"
       "sen:11: warning: \"@ #\" in \"The @ # well.\" (line 12) puts an -s "
       "form after a plural (\"the teapots paints\"): @ is PLURAL (line 10) "
       "and # is PLVERB (line 11); make # VERB\n0 errors, 2 warnings\n"},
      {"a last line with no full stop", w, s + "-u\nThe cat sings\n",
       "sen:6: warning: the template's last line \"The cat sings\" ends with "
       "no "
       "punctuation, so the next sentence runs on from it (\"... sings The dog "
       "...\"); end it with \".\", \"!\" or \"?\"\n0 errors, 1 warning\n"},
      {"an assignment without its colon", w, s + "@=ADJ\n",
       "sen:5: error: \"@=ADJ\" is no assignment but a sentence line: an "
       "assignment starts with \":\" (\":@=ADJ\")\n1 error, 0 warnings\n"},
      {"a heading in another format", w, s + "== the end ==\n",
       "sen:5: warning: \"== the end ==\" starts with \"=\", so it is a "
       "sentence line and printed; a template header starts with \"-\" and a "
       "comment with \";\"\n0 errors, 1 warning\n"},
      {"a word copied onto a second line", w + "1 hill\n4 paint\n1 hill\n", s,
       "dct:20: warning: \"hill\" with mask 1 stands on line 18 already, so "
       "it is drawn twice as often; remove one of them\n0 errors, 1 warning\n"},
      {"[ before a name", w + "8 on [& day\n",
       s + "-u\n:&=NAME\nIt is [& day.\n",
       "dct:18: warning: \"[&\" in \"on [& day\" puts \"a \" or \"an \" before "
       "NAME, a word that takes no article: it prints \"a Alice\"; drop the "
       "\"[\"\n"
       "sen:7: warning: \"[&\" puts \"a \" or \"an \" before &, which is NAME "
       "(line 6), a word that takes no article: it prints \"a Alice\"; drop "
       "the \"[\"\n0 errors, 2 warnings\n"},
      {"two articles", w, s + "-u\n:#=ADJ\nIt is a [# day.\n",
       "sen:7: warning: \"a [#\" in \"It is a [# day.\" puts two articles "
       "before # (\"a an icy evening\"); drop the first\n0 errors, 1 "
       "warning\n"},
      {"a literal article before a plural", w,
       s + "-u\n:#=PLURAL\nIt is a # day.\n",
       "sen:7: warning: \"a #\" in \"It is a # day.\" puts an article before "
       "a plural: # is PLURAL, so it prints \"a teapots\"; drop the article\n"
       "0 errors, 1 warning\n"},
      {"a tab before a sentence line", w, s + "\tThe @ hums.\n",
       "sen:5: warning: the line starts with a tab, which the loader keeps: it "
       "is printed inside the text; take it out (spaces before a line are "
       "dropped)\n0 errors, 1 warning\n"},
      {"a comment after a word or a line", w + "128 hill ; a light wind\n",
       s + "The @ sings. ; a note\n",
       "dct:18: warning: \"; a light wind\" is part of the word \"hill ; a "
       "light wind\": a word file has no comment after a word; a comment is a "
       "line of its own that starts with \";\"\n"
       "sen:5: warning: \"; a note\" is part of the sentence line and printed "
       "with it: a comment is a line of its own that starts with \";\"\n"
       "0 errors, 2 warnings\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, verify(c.words, c.structures)) << c.what;
  // Sound lines that look like these.
  EXPECT_EQ("0 errors, 0 warnings\n",
            verify(w, s + "-u\n:#=NOUN\n# sighs.\nThe # and [# hum; it is a "
                          "day.\n:@=ADJ\nIt is @.\n-v\n:@=NOUN\nThe @ hums.\n"
                          ":#=VERB\n:$=NAME\nDoes the @ #? Let $ # and @ #,\n"
                          "and then go.\n"));
}

// What the eye cannot tell from a blank or from nothing, named with its
// code point, and a Ctrl-Z that ends a file early with what it leaves out.
TEST_F(VerifyTest, UnseenCharactersAndAnEarlyCtrlZAreShown) {
  const std::string w = k_sound_words;       // 17 lines
  const std::string s = k_sound_structures;  // 4 lines
  struct {
    const char* what;
    std::string words, structures, expected;
  } cases[] = {
      {"a no-break space after a mask", w + "1\xC2\xA0hill\n", s,
       "dct:18: warning: a no-break space (U+00A0) at column 2 looks like a "
       "blank but is none: the program keeps it as text; type a plain space\n"
       "dct:18: error: mask \"1\xC2\xA0hill\" is not a number (the run would "
       "stop with error 106): it holds a no-break space (U+00A0), which is no "
       "blank; type a space after the number\n1 error, 1 warning\n"},
      {"a zero-width space and a control character", w + "1 mo\xE2\x80\x8Bon\n",
       s + "The @ \x07sings.\n",
       "dct:18: warning: a zero-width space (U+200B) at column 5 cannot be "
       "seen, but the program keeps it as text; take it out\n"
       "sen:5: warning: a control character (U+0007) at column 7 cannot be "
       "seen, but the program keeps it as text; take it out\n"
       "0 errors, 2 warnings\n"},
      {"a no-break space before a header", w, s + "\xC2\xA0- u\nHi.\n",
       "sen:5: error: the line starts with a no-break space before \"-\", so "
       "it is no template header but a sentence line; only spaces may stand "
       "before the \"-\"\n1 error, 0 warnings\n"},
      {"a Ctrl-Z before the end", w + "1 hill\x1A\n1 moon\n\n2 stars\n",
       s + "\x1A",
       "dct:18: warning: a Ctrl-Z (byte 0x1A) at column 7 ends the file here: "
       "2 lines after it are not read; take the Ctrl-Z out\n"
       "0 errors, 1 warning\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, verify(c.words, c.structures)) << c.what;
}

// The mistakes a new author makes that the loaders take without a word,
// each at its file and line with what it does and the fix.
TEST_F(VerifyTest, LookAlikesAndLeftoversAreFound) {
  const std::string w = k_sound_words;  // 17 lines
  const std::string s = k_sound_structures;  // 4 lines
  struct {
    const char* what;
    std::string words, structures, expected;
  } cases[] = {
      // No word at all: one error, not one per empty category.
      {"a word file of comments only", "; words to come\n", s,
       "dct: error: no word: a word line is a mask and a word, as \"1 "
       "teapot\"; a run of this file stops at once\n1 error, 0 warnings\n"},
      // No template at all: one error, not one per line.
      {"an empty structure file", w, "",
       "sen: error: no template: a template starts with a line that begins "
       "with -; the file holds only blank lines and comments\n"
       "1 error, 0 warnings\n"},
      {"comments only", w, "; nothing yet\n\n; still nothing\n",
       "sen: error: no template: a template starts with a line that begins "
       "with -; the file holds only blank lines and comments\n"
       "1 error, 0 warnings\n"},
      {"no header", w, ":@=NOUN\nThe @ sings.\nThe @ hums.\n",
       "sen: error: no template: a template starts with a line that begins "
       "with -; the 3 lines of the file stand before any header and are "
       "never used\n1 error, 0 warnings\n"},
      {"headers typed with an en dash", w, "\xE2\x80\x93 t\nThe cat.\n",
       "sen: error: no template: a template starts with a line that begins "
       "with -; the 2 lines of the file stand before any header and are "
       "never used\n"
       "sen:1: error: \"\xE2\x80\x93 t\" starts with an en dash (U+2013), not "
       "\"-\", so it is no template header but a sentence line; a header "
       "starts with \"-\" (word processors turn it into dashes)\n"
       "2 errors, 0 warnings\n"},
      // Lines that look like something else.
      {"a header typed with an em dash or a minus sign", w,
       s + "\xE2\x80\x94 u\nThe cat.\n\xE2\x88\x92 v\n",
       "sen:5: error: \"\xE2\x80\x94 u\" starts with an em dash (U+2014), not "
       "\"-\", so it is no template header but a sentence line; a header "
       "starts with \"-\" (word processors turn it into dashes)\n"
       "sen:7: error: \"\xE2\x88\x92 v\" starts with a minus sign (U+2212), "
       "not \"-\", so it is no template header but a sentence line; a header "
       "starts with \"-\" (word processors turn it into dashes)\n"
       "2 errors, 0 warnings\n"},
      {"a header or comment after a tab", w, s + "\t- u\n\t; note\n",
       "sen:5: error: the line starts with a tab before \"-\", so it is no "
       "template header but a sentence line; only spaces may stand before "
       "the \"-\"\n"
       "sen:6: error: the line starts with a tab before \";\", so it is no "
       "comment but a sentence line; only spaces may stand before the \";\"\n"
       "2 errors, 0 warnings\n"},
      {"comments in another style", "# the duel\n" + w + "// more\n",
       s + "# the duel\n// the end\n",
       "dct:1: error: a line starting with \"#\" is no comment: comments "
       "start with \";\" (the run would stop with error 106)\n"
       "dct:19: error: a line starting with \"//\" is no comment: comments "
       "start with \";\" (the run would stop with error 106)\n"
       "sen:5: error: \"# the duel\" is no comment: comments start with \";\"; "
       "this is a sentence line, and its \"#\" is a variable that no "
       "assignment fills\n"
       "sen:6: error: \"// the end\" is no comment: comments start with "
       "\";\"; this is a sentence line, printed as it stands\n"
       "4 errors, 0 warnings\n"},
      {"a comment-like line before the first header", w, "# the duel\n" + s,
       "sen:1: error: \"# the duel\" is no comment: comments start with \";\"; "
       "this is a sentence line, and its \"#\" is a variable that no "
       "assignment fills\n1 error, 0 warnings\n"},
      {"an :END with templates after it", w,
       s + ":END\n-u\nThe dog.\n; a comment\n-v\nThe cow.\n",
       "sen:5: warning: :END ends the reading here: the 2 templates after it "
       "(from line 6) are not read; remove the line to use them\n"
       "0 errors, 1 warning\n"},
      {"a :DO- line left in", w, ":DO-1\n" + s,
       "sen:1: warning: every sentence will be template 1 \"-t\" (line 3): a "
       ":DO- line is for trying a template; remove it when done (DO= on the "
       "command line does the same without editing the file)\n"
       "0 errors, 1 warning\n"},
      {"a :DO- line that forces a built-in pattern", w, s + ":DO-7\n",
       "sen:5: warning: every sentence will be built-in pattern 3: a :DO- "
       "line is for trying a template; remove it when done (DO= on the "
       "command line does the same without editing the file)\n"
       "0 errors, 1 warning\n"},
      {"a :DO- line past the patterns", w, s + ":DO-14\n",
       "sen:5: warning: every sentence will be a built-in pattern drawn at "
       "random: a :DO- line is for trying a template; remove it when done "
       "(DO= on the command line does the same without editing the file)\n"
       "0 errors, 1 warning\n"},
      // Variables.
      {"a renamed variable", w, s + "-u\n:@=NOUN\n:#=ADJ\nThe $ is #.\n",
       "sen:8: error: variable $ is used before this template assigns it; it "
       "stays empty; did you mean @, which line 6 assigns and no sentence "
       "line uses?\n1 error, 0 warnings\n"},
      {"a variable assigned after its use", w,
       s + "-u\nThe # sings.\n:#=NOUN\n",
       "sen:6: error: variable # is used before this template assigns it; it "
       "stays empty (line 7 assigns it later)\n1 error, 0 warnings\n"},
      {"an assignment no line uses", w,
       s + "-u\n:@=NOUN\n:#=ADJ\nThe @ hums.\n",
       "sen:7: warning: variable # is assigned but no sentence line of this "
       "template uses it; its draw is made all the same\n"
       "0 errors, 1 warning\n"},
      {"[ before a plural", "1 with [@\n" + w, s + "-u\n:@=PLURAL\nSee [@.\n",
       "dct:1: warning: \"[@\" in \"with [@\" puts \"a \" or \"an \" before a "
       "plural (PLURAL), as in \"a teapots\"; drop the \"[\"\n"
       "sen:7: warning: \"[@\" puts \"a \" or \"an \" before a plural: @ is "
       "PLURAL (line 6), so it prints \"a teapots\"; drop the \"[\"\n"
       "0 errors, 2 warnings\n"},
      // Characters meant as text.
      {"slot codes meant as characters",
       w + "1 cannon (loaded)\n1 #1 fan\n1 $5 coin\n1 {curly}\n"
           "1 pipe | tobacco\n1 [sic] note\n1 ( loaded )\n",
       s,
       "dct:18: warning: \"(\" in \"cannon (loaded)\" is the slot code of "
       "PLVERB, not the character (it touches a letter or digit): it prints "
       "an -s form there; no word can hold it as text\n"
       "dct:19: warning: \"#\" in \"#1 fan\" is the slot code of VERB, not the "
       "character (it touches a letter or digit): it prints a verb there; no "
       "word can hold it as text\n"
       "dct:20: warning: \"$\" in \"$5 coin\" is the slot code of ADVERB, not "
       "the character (it touches a letter or digit): it prints an adverb "
       "there; no word can hold it as text\n"
       "dct:21: warning: \"{\" in \"{curly}\" is the slot code of NESS, not "
       "the character (it touches a letter or digit): it prints a -ness noun "
       "there; no word can hold it as text\n"
       "dct:22: warning: \"|\" in \"pipe | tobacco\" is the slot code of "
       "PLACE, not the character (it stands between two words, where no "
       "place reads): it prints a place there; no word can hold it as text\n"
       "dct:23: warning: \"[\" in \"[sic] note\" is the article mark, not the "
       "character (its closing bracket follows): it prints \"a \" or \"an \" "
       "there; no word can hold it as text\n"
       "dct:24: warning: \"(\" in \"( loaded )\" is the slot code of PLVERB, "
       "not the character (its closing bracket follows): it prints an -s "
       "form there; no word can hold it as text\n"
       "0 errors, 7 warnings\n"},
      {"[ before no variable", w, s + "It has [old hat.\nA [sic] note.\n",
       "sen:5: warning: \"[\" in \"It has [old hat.\" stands before no "
       "variable, so it prints \"[\" as it stands; \"a \" or \"an \" comes "
       "only from \"[\" right before a variable\n0 errors, 1 warning\n"},
      {"variable characters meant as characters", w,
       s + "It is 100% sure.\nThe @ sings #1 hits.\nIt costs $5.\n",
       "sen:5: warning: \"%\" in \"It is 100% sure.\" is variable %, not the "
       "character: it prints nothing there (this template does not assign "
       "it); no sentence line can hold it as text\n"
       "sen:6: warning: \"#\" in \"The @ sings #1 hits.\" is variable #, not "
       "the character: it prints nothing there (this template does not "
       "assign it); no sentence line can hold it as text\n"
       "sen:7: warning: \"$\" in \"It costs $5.\" is variable $, not the "
       "character: it prints nothing there (this template does not assign "
       "it); no sentence line can hold it as text\n"
       "0 errors, 3 warnings\n"},
      {"a word past the 100 bytes of a variable",
       w + "1 " + std::string(96, 'x') + " the king\n", s,
       "dct:18: warning: the word is 105 bytes, past the 100 a template "
       "variable keeps: NOUN at sen:3 can draw it, and its value then ends "
       "\"...xxxxxxxxxxxxxxxxxxxx the\"; shorten the word\n"
       "0 errors, 1 warning\n"},
      // Keywords written as category names.
      {"category names as keywords", w,
       s + ":#=STATE\n:#=STATES\n:#=ADJECTIVE\n:#=INFINITIVE\n"
           ":#=PRESENTVERB\n:#=TRANSITION\n:#=PREPOSITION\n:#=EXCLAMATION\n"
           ":#=PLURALVERB\n:#=NOUNS\n# is.\n",
       "sen:5: error: unknown keyword \"STATE\" draws a word of a random "
       "category; did you mean SNOUN?\n"
       "sen:6: error: unknown keyword \"STATES\" draws a word of a random "
       "category; did you mean SNOUN?\n"
       "sen:7: error: unknown keyword \"ADJECTIVE\" draws a word of a random "
       "category; did you mean ADJ?\n"
       "sen:8: error: unknown keyword \"INFINITIVE\" draws a word of a random "
       "category; did you mean VERB?\n"
       "sen:9: error: unknown keyword \"PRESENTVERB\" draws a word of a "
       "random category; did you mean PVERB?\n"
       "sen:10: error: unknown keyword \"TRANSITION\" draws a word of a "
       "random category; did you mean TRANS?\n"
       "sen:11: error: unknown keyword \"PREPOSITION\" draws a word of a "
       "random category; did you mean PREP?\n"
       "sen:12: error: unknown keyword \"EXCLAMATION\" draws a word of a "
       "random category; did you mean EXCLAM?\n"
       "sen:13: error: unknown keyword \"PLURALVERB\" draws a word of a "
       "random category; did you mean PLVERB?\n"
       "sen:14: error: unknown keyword \"NOUNS\" draws a word of a random "
       "category; did you mean NOUN?\n"
       "10 errors, 0 warnings\n"},
      // Forms the rules get wrong.
      {"-ly forms of -ed and -en adjectives and of colours",
       w + "16 crimson\n16 shipwrecked\n16 one-eyed\n16 golden\n"
           "16 wicked\n16 sudden\n16 half-hearted\n",
       s,
       "dct:18: warning: the -ly form (ADVERB) of \"crimson\" is "
       "\"crimsonly\"\n"
       "dct:19: warning: the -ly form (ADVERB) of \"shipwrecked\" is "
       "\"shipwreckedly\"\n"
       "dct:20: warning: the -ly form (ADVERB) of \"one-eyed\" is "
       "\"one-eyedly\"\n"
       "dct:20: warning: the article of \"one-eyed\" is \"an one-eyed\"\n"
       "dct:21: warning: the -ly form (ADVERB) of \"golden\" is "
       "\"goldenly\"\n"
       "0 errors, 5 warnings\n"},
      {"articles the rule gets wrong",
       w + "1 one\n16 useful\n1 hour\n1 unicorn\n1 European\n16 honest\n"
           "1 uninvited guest\n1 umbrella\n1 honey\n",
       s,
       "dct:18: warning: the article of \"one\" is \"an one\"\n"
       "dct:19: warning: the article of \"useful\" is \"an useful\"\n"
       "dct:20: warning: the article of \"hour\" is \"a hour\"\n"
       "dct:21: warning: the article of \"unicorn\" is \"an unicorn\"\n"
       "dct:22: warning: the article of \"European\" is \"an European\"\n"
       "dct:23: warning: the article of \"honest\" is \"a honest\"\n"
       "0 errors, 6 warnings\n"},
      {"phrase plurals", w + "1 bottle of rum\n1 message in a bottle\n", s,
       "dct:18: warning: the plural (PLURAL) of \"bottle of rum\" is "
       "\"bottle of rums\"\n"
       "dct:19: warning: the plural (PLURAL) of \"message in a bottle\" is "
       "\"message in a bottles\"\n"
       "0 errors, 2 warnings\n"},
      // Encodings.
      {"a Latin-1 byte", w + "1 caf\xE9\n", s + "Voil\xE0 the @.\n",
       "dct:18: warning: byte 0xE9 at column 6 is not UTF-8 (\"\xC3\xA9\" in "
       "Latin-1, ISO 8859-1): the line is in another encoding and reaches "
       "the output as bytes that are not UTF-8; save the file as UTF-8\n"
       "sen:5: warning: byte 0xE0 at column 5 is not UTF-8 (\"\xC3\xA0\" in "
       "Latin-1, ISO 8859-1): the line is in another encoding and reaches "
       "the output as bytes that are not UTF-8; save the file as UTF-8\n"
       "0 errors, 2 warnings\n"},
  };
  for (const auto& c : cases) {
    int code = -1;
    EXPECT_EQ(c.expected, verify(c.words, c.structures, &code)) << c.what;
    EXPECT_EQ(c.expected.find("\n0 errors") == std::string::npos ? 1 : 0,
              code)
        << c.what;
  }
}

// What the look-alike checks must leave alone: slot codes and variables
// where they do their work, words whose forms the rules get right, UTF-8
// with a byte-order mark and CR LF line ends.
TEST_F(VerifyTest, SoundWordsThatLookDoubtfulGiveNoNoise) {
  std::string words = "\xEF\xBB\xBF" + std::string(k_sound_words) +
                      "1 uninvited guest\r\n1 umbrella\r\n1 honey\r\n"
                      "1 caf\xC3\xA9\r\n16 wicked\r\n16 sudden\r\n"
                      "16 half-hearted\r\n16 black\r\n16 open\r\n"
                      "128 far end of the |\r\n1024 & Junior\r\n"
                      "2 friends of &\r\n8 with [^ grin\r\n8 with [old hat\r\n"
                      "1 < inspector\r\n8 in +\r\n8 all over the |\r\n";
  // Near misses of the table above. The line starting with "# " looks like a comment in another
  // style, but # is assigned here, so it is a plain sentence line. "100 percent" has no variable
  // character, "[@" stands before a singular noun, and after ":END" only a comment follows, so no
  // template is lost.
  std::string structures = std::string(k_sound_structures) +
                           "-u\r\n:@=NOUN\r\n:#=NAME\r\n"
                           "# laughed at the @'s hat, 100 percent.\r\n"
                           "[@ sings. Voil\xC3\xA0!\r\n:END\r\n; the end\r\n";
  EXPECT_EQ("0 errors, 0 warnings\n", verify(words, structures));
}

TEST_F(VerifyTest, BytesThatAreNotUtf8AreShownOnTheFirstLinesThenCounted) {
  std::string words = k_sound_words;
  for (int i = 0; i < 12; ++i)
    words += "1 na\xEFve " + std::string(1, char('a' + i)) + "\n";
  std::string out = verify(words, k_sound_structures);
  EXPECT_NE(std::string::npos, out.find("dct:27: warning: byte 0xEF at column "
                                        "5 is not UTF-8"))
      << out;
  EXPECT_EQ(std::string::npos, out.find("dct:28:")) << out;
  EXPECT_NE(std::string::npos,
            out.find("dct: warning: 2 more lines hold bytes that are not "
                     "UTF-8; save the file as UTF-8\n0 errors, 11 warnings\n"))
      << out;
}

// UTF-16 as a common editor saves "Unicode": one error that names it, and
// none of the garbled findings the bytes would give.
TEST_F(VerifyTest, Utf16FileGivesOneFinding) {
  // Widens each character to two bytes by adding a NUL before or after it. That is right only for
  // ASCII text, which the two sound constants are.
  auto utf16 = [](const std::string& text, bool big_endian, bool mark) {
    std::string out;
    // The mark is the code unit FEFF in the byte order of the file: FE FF for big-endian, FF FE
    // for little-endian.
    if (mark) out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
      // The NUL is made with a count, because a plain "\0" literal would be taken as an empty
      // string and add nothing.
      out += big_endian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return out;
  };
  // One row relies on the mark and the other on the NUL bytes alone, so both ways of telling the
  // encoding are tested, each with the reason named in the message.
  struct {
    const char* what;
    bool words_in_utf16, big_endian, mark;
    const char* expected;
  } cases[] = {
      {"words, little-endian with a mark", true, false, true,
       "dct: error: the file is UTF-16 (little-endian, by its byte-order "
       "mark), which the program does not read: every line would come out "
       "garbled; save the file as UTF-8 (the other checks wait until then)\n"
       "1 error, 0 warnings\n"},
      {"structures, big-endian without a mark", false, true, false,
       "sen: error: the file is UTF-16 (big-endian, by the NUL byte beside "
       "each character), which the program does not read: every line would "
       "come out garbled; save the file as UTF-8 (the other checks wait "
       "until then)\n1 error, 0 warnings\n"},
  };
  for (const auto& c : cases) {
    std::string words = k_sound_words, structures = k_sound_structures;
    // A reference, so that the assignment below changes words or structures itself. The other file
    // stays sound, and the one expected error shows that a garbled file also holds back findings
    // about its partner, such as a category without words.
    std::string& garbled = c.words_in_utf16 ? words : structures;
    garbled = utf16(garbled, c.big_endian, c.mark);
    int code = -1;
    EXPECT_EQ(c.expected, verify(words, structures, &code)) << c.what;
    EXPECT_EQ(1, code) << c.what;
  }
}

// Each part goes just past one limit: words in a category, bytes in the structure store and
// template headers. Only the message for that limit is searched for, as other findings may come
// with it.
TEST_F(VerifyTest, LimitsOfTheLoaders) {
  std::string many = k_sound_words;
  for (int i = 0; i < 16376; ++i) many += "64 calm\n";
  std::string out = verify(many, k_sound_structures);
  // The output can be very long here, so a failure prints only its first 300 characters.
  EXPECT_NE(std::string::npos,
            out.find("dct:16393: error: \"calm\" is not loaded: a category it "
                     "names already holds 16,375 words\n"))
      << out.substr(0, 300);

  std::string full = k_sound_structures;
  // 33,000 characters of structure text are more than the 32,768 bytes of the store, by a margin
  // of 232.
  while (full.size() < 33000)
    full += "A sentence line of some fifty characters or so.\n";
  out = verify(k_sound_words, full);
  EXPECT_NE(std::string::npos,
            out.find("error: the structure store of 32,768 bytes is full"));

  std::string headers;
  for (int i = 0; i < 1024; ++i) headers += "-h\nLine.\n";
  out = verify(k_sound_words, headers);
  EXPECT_NE(std::string::npos,
            out.find("sen:2045: error: the 1,023rd template header"))
      << out;
}

// DO= is judged as given: a value past 16 bits would wrap into another
// choice or into none.
TEST_F(VerifyTest, ForcedChoiceOfDoIsJudgedAsGiven) {
  const struct {
    int32_t choice;
    const char* expected;
  } cases[] = {
      {14, "0 errors, 0 warnings\n"},
      {15,
       "sen: error: DO=15: forced choice 15 is past the last choice, 14 "
       "(templates, then 3 outbursts, then 6 built-in patterns, then 4 that "
       "draw one of them)\n"},
      {65550,
       "sen: error: DO=65550: forced choice 65550 is past the last choice, 14 "
       "(templates, then 3 outbursts, then 6 built-in patterns, then 4 that "
       "draw one of them)\n"},
      {99999,
       "sen: error: DO=99999: forced choice 99999 is past the last choice, 14 "
       "(templates, then 3 outbursts, then 6 built-in patterns, then 4 that "
       "draw one of them)\n"},
      {0,
       "sen: error: DO=0: forced choice 0 is not a choice: the choices run "
       "from 1 to 14 (templates, then 3 outbursts, then 6 built-in "
       "patterns, then 4 that draw one of them)\n"},
  };
  run.settings.do_given = true;
  for (const auto& c : cases) {
    run.settings.do_choice = c.choice;
    std::string out = verify(k_sound_words, k_sound_structures);
    EXPECT_EQ(c.expected, out.substr(0, out.find("\n") + 1)) << c.choice;
  }
}

TEST_F(VerifyTest, NobuiltinLeavesTheBuiltInNeedsOut) {
  const char words[] = "1 cat\n16 green\n";
  EXPECT_NE(std::string::npos,
            verify(words, k_sound_structures).find("the built-in patterns"));
  run.settings.no_builtin = true;
  EXPECT_EQ("0 errors, 0 warnings\n", verify(words, k_sound_structures));
}

TEST_F(VerifyTest, MissingFileGivesItsMessageAndExitOne) {
  run.settings.word_file =
      ShortString(std::string_view(temp_directory() + "/none.dct"));
  EXPECT_EQ(1, verify_data_files(run));
  EXPECT_NE(std::string::npos, output().find("\" not found!"));
}

}  // namespace
