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
    mutable_settings().word_file = ShortString(std::string_view(dct));
    mutable_settings().structure_file = ShortString(std::string_view(sen));
    clear_output();
    int code = verify_data_files();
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

TEST_F(VerifyTest, SoundSetGivesNoNoiseAndExitZero) {
  int code = -1;
  EXPECT_EQ("0 errors, 0 warnings\n",
            verify(k_sound_words, k_sound_structures, &code));
  EXPECT_EQ(0, code);
}

TEST_F(VerifyTest, HeadNamesTheFilesAsFoundAndWhatLoaded) {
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
       "\"strategicly\"\n"
       "dct:19: warning: the -ly form (ADVERB) of \"lonely\" is \"lonelily\"\n"
       "dct:20: warning: the -ness form (NESS) of \"shy\" is \"shiness\"\n"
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
       "(templates, then 3 outbursts, then 10 built-in patterns)\n"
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

TEST_F(VerifyTest, LimitsOfTheLoaders) {
  std::string many = k_sound_words;
  for (int i = 0; i < 16376; ++i) many += "64 calm\n";
  std::string out = verify(many, k_sound_structures);
  EXPECT_NE(std::string::npos,
            out.find("dct:16393: error: \"calm\" is not loaded: a category it "
                     "names already holds 16,375 words\n"))
      << out.substr(0, 300);

  std::string full = k_sound_structures;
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
       "(templates, then 3 outbursts, then 10 built-in patterns)\n"},
      {65550,
       "sen: error: DO=65550: forced choice 65550 is past the last choice, 14 "
       "(templates, then 3 outbursts, then 10 built-in patterns)\n"},
      {99999,
       "sen: error: DO=99999: forced choice 99999 is past the last choice, 14 "
       "(templates, then 3 outbursts, then 10 built-in patterns)\n"},
      {0,
       "sen: error: DO=0: forced choice 0 is not a choice: the choices run "
       "from 1 to 14 (templates, then 3 outbursts, then 10 built-in "
       "patterns)\n"},
  };
  mutable_settings().do_given = true;
  for (const auto& c : cases) {
    mutable_settings().do_choice = c.choice;
    std::string out = verify(k_sound_words, k_sound_structures);
    EXPECT_EQ(c.expected, out.substr(0, out.find("\n") + 1)) << c.choice;
  }
}

TEST_F(VerifyTest, NobuiltinLeavesTheBuiltInNeedsOut) {
  const char words[] = "1 cat\n16 green\n";
  EXPECT_NE(std::string::npos,
            verify(words, k_sound_structures).find("the built-in patterns"));
  mutable_settings().no_builtin = true;
  EXPECT_EQ("0 errors, 0 warnings\n", verify(words, k_sound_structures));
}

TEST_F(VerifyTest, MissingFileGivesItsMessageAndExitOne) {
  mutable_settings().word_file =
      ShortString(std::string_view(temp_directory() + "/none.dct"));
  EXPECT_EQ(1, verify_data_files());
  EXPECT_NE(std::string::npos, output().find("\" not found!"));
}

}  // namespace
