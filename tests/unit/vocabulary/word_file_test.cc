/*
 * Loads word files from strings and from disk and checks what ends up in the store, mostly as the
 * one-line text of dump_store. The loader under test makes two passes: the first checks masks and
 * counts the words of a category (word_count), the second puts words in the arena and counts those
 * stored (filled_count). Tests that need a tight or roomy arena set it up again before loading.
 * Tables that load repeatedly call init_word_store between cases, except where the loader's own
 * clearing is what is tested.
 */
#include "vocabulary/word_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "support/console_capture.h"
#include "unit/vocabulary/word_fixture.h"

namespace {

using WordFileTest = WordTest;

TEST_F(WordFileTest, MasksNameCategories) {
  // Leading zeros add length but no value, so a token this long must still read as a small number.
  const std::string zeros(300, '0');
  // Bit k of the mask selects category k, and only the low 16 bits count, read as a signed number
  // that must be above zero to store anything. $12345 keeps $2345, which is bits 0, 2, 6, 8, 9 and
  // 13. -$FFFF is -65535, whose low 16 bits are 1, hence Nouns. 32769 keeps its value but sets bit
  // 15, so it is negative and the word is dropped.
  struct {
    const char* what;
    std::string file;
    std::string expected;
  } cases[] = {
      {"bit 0", "1 cat", "Nouns=cat total=1"},
      {"bits 0 and 1", "3 sheep", "Nouns=sheep Plurals=sheep total=1"},
      {"bit 13", "8192 meanwhile", "Transitions=meanwhile total=1"},
      {"bit 14 names no category", "16384 ghost", "total=1"},
      {"hexadecimal", "$10 red", "Adjectives=red total=1"},
      {"hexadecimal in lower case", "$a so", "Plurals=so Adverbs=so total=1"},
      {"signs", "+2 owls\r\n-$FFFF hat", "Nouns=hat Plurals=owls total=2"},
      {"zero", "0 nothing", "total=0"},
      {"negative", "-1 nothing", "total=0"},
      {"bit 15 is the sign", "32769 nothing", "total=0"},
      {"the low 16 bits of a wider value", "65537 cat\r\n$12345 x",
       "Nouns=cat|x Infinitives=x States=x -ness's=x Plverbs=x "
       "Transitions=x total=2"},
      {"a token of 300 leading zeros", zeros + "1 cat\r\n$" + zeros + "2 dogs",
       "Nouns=cat Plurals=dogs total=2"},
      {"a line holding only a number", "1\r\n2 dogs", "Plurals=dogs total=1"},
      {"blank lines and a tab before the mask", "\r\n \t\r\n\t 1 cat\r\n\r\n",
       "Nouns=cat total=1"},
      {"the same word twice", "1 cat\r\n1 cat", "Nouns=cat|cat total=2"},
      {"an empty file", "", "total=0"},
      {"comment lines, also indented and at the end",
       "; nouns\r\n1 cat\r\n  \t; more ; of them\r\n2 dogs\r\n;",
       "Nouns=cat Plurals=dogs total=2"},
      {"a \";\" inside a word is text", "1 semi;colon", "Nouns=semi;colon total=1"},
  };
  for (const auto& c : cases) {
    init_word_store(run.loading->words);
    EXPECT_TRUE(load_words(c.file)) << c.what;
    EXPECT_EQ(c.expected, dump_store()) << c.what;
  }
}

TEST_F(WordFileTest, OneCopyServesEveryCategory) {
  // With 8-byte pointers the load takes 2 * 72 + 6 = 150 bytes. A second copy of "sheep" would add
  // 6 more.
  size_t free_before = arena_free_bytes(run.loading->arena);
  ASSERT_TRUE(load_words("3 sheep\r\n"));
  const WordStore& store = run.set->words;
  EXPECT_EQ(store.word_lists[0][0], store.word_lists[1][0]);
  // Two lists of 1 + 8 references, then the word's length byte and text.
  EXPECT_EQ(2 * 9 * sizeof(void*) + 6,
            free_before - arena_free_bytes(run.loading->arena));
  // A category without words gets no list at all: its pointer stays null and it costs no arena
  // space.
  for (int k = 2; k < k_category_count; ++k) {
    EXPECT_EQ(nullptr, store.word_lists[k]) << k;
    EXPECT_EQ(0, store.word_count[k]) << k;
  }
}

// Trimming works only at the two ends, so inner runs of blanks stay. It stops at the first other
// character: \x0b is kept, and so is the space behind it.
TEST_F(WordFileTest, WordTextIsTrimmedOfSpacesBackspacesAndTabs) {
  struct {
    const char* line;
    const char* expected;
  } cases[] = {
      {"1   cat  \r\n", "cat"},
      {"1 big  black cat\r\n", "big  black cat"},
      {"1 \b cat \b\r\n", "cat"},
      {"1\tcat\r\n", "cat"},
      {"1 cat\t \r\n", "cat"},
      {"1\t big\tcat \t\r\n", "big\tcat"},
      {"1 \x0b cat\r\n", "\x0b cat"},
      {"1 cat", "cat"},  // no line end
      {"1 ca\x1at\r\n", "ca"},
  };
  for (const auto& c : cases) {
    init_word_store(run.loading->words);
    ASSERT_TRUE(load_words(c.line)) << c.line;
    // Asserted before the lookup, since slot 0 holds a word only when the count says so.
    ASSERT_EQ(1, run.set->words.filled_count[0]) << c.line;
    EXPECT_EQ(c.expected, stored_word(run.set->words, WordCategory::Nouns, 0))
        << c.line;
  }
  // Text that trims away to nothing is no record and does not count in the total either.
  init_word_store(run.loading->words);
  load_words("1    \b  \r\n");
  EXPECT_EQ("total=0", dump_store());
}

TEST_F(WordFileTest, WordTextIsCutAt255CountingTheSeparator) {
  ASSERT_TRUE(load_words_from(source_path("tests/data/words_long_lines.dct")));
  EXPECT_EQ(std::string(254, 'a'),
            stored_word(run.set->words, WordCategory::Nouns, 0).view());
  // The tab after the mask counts in the 255, then is trimmed.
  EXPECT_EQ(std::string(254, 'c'),
            stored_word(run.set->words, WordCategory::Plurals, 0).view());
  // The rest of a cut line is dropped; reading resumes at the next line and does not take the
  // remainder for a new record.
  EXPECT_EQ("next", stored_word(run.set->words, WordCategory::Infinitives, 0));
  EXPECT_EQ(3, run.set->words.total_words);
}

TEST_F(WordFileTest, CutAt255NeverSplitsACharacter) {
  // The separator and 253 letters, then a character of two bytes.
  ASSERT_TRUE(
      load_words("1 " + std::string(253, 'a') + "\xc3\xa9z\r\n2 ok\r\n"));
  // Separator and letters make 254 bytes, so the character would fill bytes 255 and 256. The cut
  // falls between them, and the whole character goes, along with the z behind it.
  EXPECT_EQ(std::string(253, 'a'),
            stored_word(run.set->words, WordCategory::Nouns, 0).view());
  EXPECT_EQ("ok", stored_word(run.set->words, WordCategory::Plurals, 0));
}

TEST_F(WordFileTest, LineEnds) {
  // CR, CR LF, a lone LF, LF CR (an empty line between), then a Ctrl-Z
  // that ends the file in the middle of a line.
  ASSERT_TRUE(load_words_from(source_path("tests/data/words_line_ends.dct")));
  // The records sit in different categories, so a line end that is missed or misplaced shows up as
  // a wrong or absent entry.
  EXPECT_EQ(
      "Nouns=cr Plurals=crlf Infinitives=lf Adverbs=lf then cr "
      "Adjectives=last line, ended by ctrl-z total=5",
      dump_store());
}

// Editors write a UTF-8 byte-order mark first; both passes step over it,
// and only at the very start of the file.
TEST_F(WordFileTest, ByteOrderMarkIsSkipped) {
  // In the middle of a word the same three bytes are ordinary text and must come through
  // unchanged, as the last case shows.
  const std::string mark = "\xEF\xBB\xBF";
  struct {
    std::string file;
    std::string expected;
  } cases[] = {
      {mark + "1 teapot\r\n2 teapots", "Nouns=teapot Plurals=teapots total=2"},
      {mark, "total=0"},
      {mark + "\r\n\r\n16 old", "Adjectives=old total=1"},
      {"1 t" + mark + "pot", "Nouns=t" + mark + "pot total=1"},
  };
  for (const auto& c : cases) {
    init_word_store(run.loading->words);
    EXPECT_TRUE(load_words(c.file)) << c.expected;
    EXPECT_EQ(c.expected, dump_store());
  }
}

TEST_F(WordFileTest, MissingFileLeavesTheStoreAlone) {
  // Stored beforehand so that a load which cleared the store before opening its file would be
  // noticed.
  ASSERT_TRUE(load_words("1 cat\r\n"));
  std::string path = temp_directory() + "/no such.dct";
  LoadResult result = load_word_file(
      run, data_file_source(ShortString(std::string_view(path))));
  EXPECT_EQ(LoadStatus::NotFound, result.status);
  EXPECT_EQ("", output());  // the message is the caller's
  EXPECT_EQ("Nouns=cat total=1", dump_store());
}

TEST_F(WordFileTest, InvalidMaskStopsTheLoadAtItsLine) {
  // The number must be followed by a blank or the line end, so "1cat" fails. Values of 2^32 and
  // above are refused, not reduced: 4294967297 is 2^32 + 1, while 65537 is accepted elsewhere.
  // Blank and comment lines count towards the reported line, CR LF counts once, and the first bad
  // line is the one reported.
  struct {
    const char* file;
    int line;
  } cases[] = {
      {"cat\r\n", 1},
      {"1 cat\r\n\r\n  1cat\r\n", 3},
      {"1\r\ncat\r\n", 2},  // the word on the line after its number
      {"1 a\n2 b\n99999999999 c\n", 3},
      {"4294967297 c", 1},  // would wrap to 1 in 32 bits
      {"$ x", 1},
      {"- x", 1},
      {"+-1 x", 1},
      {"0$10 x", 1},
      {"$100000000 x", 1},
      {"; comments count as lines\r\n;\r\ncat\r\n", 3},
      {"1 cat\r\n2 dogs\r\nowls\r\n7 x\r\nnor this\r\n", 3},
  };
  for (const auto& c : cases) {
    // Gives the failing load something to clear: unlike a missing file, a bad mask leaves the
    // store empty.
    ASSERT_TRUE(load_words("1 earlier\r\n"));
    LoadResult result = load_word_file(run, data_text_source(c.file));
    EXPECT_EQ(LoadStatus::BadMask, result.status) << c.file;
    EXPECT_EQ(c.line, result.line) << c.file;
    // Found by the first pass, before anything is stored.
    EXPECT_EQ("total=0", dump_store()) << c.file;
    EXPECT_EQ(nullptr, run.set->words.word_lists[0]);
  }
  // From a file, the status names it as found on the disk.
  std::string path = write_temp_file("bad.dct", "1 cat\r\nowl\r\n");
  // Differs from the written name only in case; the file is still found, and the result carries
  // the name on disk.
  std::string typed = temp_directory() + "/BAD.DCT";
  LoadResult result = load_word_file(
      run, data_file_source(ShortString(std::string_view(typed))));
  EXPECT_EQ(LoadStatus::BadMask, result.status);
  EXPECT_EQ(path, std::string(result.file.view()));
  EXPECT_EQ(2, result.line);
}

TEST_F(WordFileTest, BadMasksReadAsZeroWhenAsked) {
  WordFileOptions options;
  options.bad_masks_as_zero = true;
  LoadResult result = load_word_file(
      run, data_text_source("1 cat\r\nowls\r\n2 dogs\r\n"), options);
  EXPECT_EQ(LoadStatus::Loaded, result.status);
  // "owls" gets mask 0, names no category and is passed over like any word with a zero mask.
  EXPECT_EQ("Nouns=cat Plurals=dogs total=2", dump_store());
}

TEST_F(WordFileTest, EmptyTextLoadsNothing) {
  // The \x1a literal stands apart from "1 cat" because a hex escape would otherwise swallow the 1
  // as a further digit.
  for (const char* text : {"", "\xEF\xBB\xBF",
                           "\x1a"
                           "1 cat\r\n",
                           "; only\r\n"}) {
    LoadResult result = load_word_file(run, data_text_source(text));
    EXPECT_EQ(LoadStatus::Loaded, result.status) << text;
    EXPECT_EQ("total=0", dump_store()) << text;
    EXPECT_TRUE(result.file.empty());
  }
}

TEST_F(WordFileTest, WordsThatDoNotFitAreSkipped) {
  // Room for the list of 3 + 8 references and for 4 more bytes: "a" (2)
  // and "c" (2) fit, "bbbbbbbb" (9) does not.
  init_arena(run.loading->arena, 11 * sizeof(void*) + 4);
  ASSERT_TRUE(load_words("1 a\r\n1 bbbbbbbb\r\n1 c\r\n", true));
  EXPECT_EQ("Nouns=a|c total=2", dump_store());
  // The first pass counted three words, while filled_count is two: a word that does not fit is
  // left out and the load goes on with shorter ones.
  EXPECT_EQ(3, run.set->words.word_count[0]);
  EXPECT_EQ(0u, arena_free_bytes(run.loading->arena));
  // The report counts the stored words and the first pass's records.
  EXPECT_EQ(0u, output().find("Words loaded:      2\r\n"));
  EXPECT_NE(std::string::npos, output().find("\r\nNouns:             3\r\n"));
}

TEST_F(WordFileTest, ListThatDoesNotFitIsNoMemory) {
  // The Nouns list takes its 1 + 8 references and leaves one byte, so the Plurals list cannot be
  // made. That fails the load, where a single word without room would only be skipped.
  init_arena(run.loading->arena, 9 * sizeof(void*) + 1);
  LoadResult result = load_word_file(run, data_text_source("1 a\r\n2 b\r\n"));
  EXPECT_EQ(LoadStatus::NoMemory, result.status);
  EXPECT_EQ("total=0", dump_store());
}

TEST_F(WordFileTest, RecordsBeyondTheLimitsAreNotAccepted) {
  // Large enough that the limits, not the arena, decide what is refused.
  init_arena(run.loading->arena, 4 << 20);
  std::string file;
  for (int i = 0; i < k_max_category_words; ++i) file += "1 n\r\n";
  file += "1 overflowing noun\r\n";
  // Names a full category and an open one, and is refused as a whole. The first plural being "p"
  // below proves it.
  file += "3 also not a plural\r\n";
  for (int i = 0; i < k_max_category_words; ++i) file += "2 p\r\n";
  // 16,375 + 16,375 + 17 = 32,767 words.
  for (int i = 0; i < 17; ++i) file += "16384 g\r\n";
  // Words without a category still use up the total, so this one and the verb after it are both
  // refused, though Infinitives is empty.
  file += "16384 one too many\r\n";
  file += "4 verb\r\n";
  ASSERT_TRUE(load_words(file));
  const WordStore& store = run.set->words;
  EXPECT_EQ(k_max_total_words, store.total_words);
  EXPECT_EQ(k_max_category_words, store.word_count[0]);
  EXPECT_EQ(k_max_category_words, store.filled_count[0]);
  EXPECT_EQ(k_max_category_words, store.word_count[1]);
  EXPECT_EQ(k_max_category_words, store.filled_count[1]);
  EXPECT_EQ("n", stored_word(run.set->words, WordCategory::Nouns,
                             k_max_category_words - 1));
  EXPECT_EQ("p", stored_word(run.set->words, WordCategory::Plurals, 0));
  EXPECT_EQ(0, store.word_count[2]);
  EXPECT_EQ(nullptr, store.word_lists[2]);
}

TEST_F(WordFileTest, FileIsReadOnceForBothPasses) {
  // The status line is drawn into the word file itself, over its leading
  // blanks, once the first pass has begun: the second pass still reads the
  // bytes of the open, so what was counted is what is stored.
  std::string path = write_temp_file(
      "words.dct",
      std::string(60, ' ') + "\r\n1 cat\r\n2 cats\r\n4 run\r\n");
  // Opened without O_TRUNC, so the drawing overwrites the leading blanks and leaves the records in
  // place.
  int drawing = open(path.c_str(), O_WRONLY);
  ASSERT_GE(drawing, 0);
  use_terminal_for_testing(drawing);
  bool loaded = load_words_from(path);
  use_terminal_for_testing(-1);
  close(drawing);
  ASSERT_TRUE(loaded);
  // This byte was a blank when written. Without the check the test would pass even if nothing had
  // been drawn.
  ASSERT_EQ('7', read_file(path)[1]) << "the drawing did not reach the file";
  EXPECT_EQ("Nouns=cat Plurals=cats Infinitives=run total=3", dump_store());
}

TEST_F(WordFileTest, SpinnerTurnsEvery256Records) {
  struct {
    int records;
    int accepted;
    const char* last_shown;
  } cases[] = {
      // The first pass turns at 256 records, the second shows only its
      // first stored word.
      {300, 10, "- = Words = -"},
      {300, 300, "/ = Words = /"},
      {600, 513, "| = Words = |"},
  };
  for (const auto& c : cases) {
    // Restarted for each case, so the last frame shown depends on that case's records alone.
    init_status_line();
    init_word_store(run.loading->words);
    std::string file;
    // Records past c.accepted carry mask 0: the first pass reads them, the second stores nothing
    // for them, so the two passes can turn the spinner a different number of times.
    for (int i = 0; i < c.records; ++i)
      file += i < c.accepted ? "1 w\r\n" : "0 w\r\n";
    ASSERT_TRUE(load_words(file));
    std::string shown;
    for (int i = 0; i < 13; ++i) shown += status_cell_for_testing(i, 0).character;
    EXPECT_EQ(c.last_shown, shown) << c.records << " " << c.accepted;
    EXPECT_EQ(0x1E, status_cell_for_testing(0, 0).attribute);
  }
}

}  // namespace
