/*
 * Checks that opening a set loads the words before the structures, stops at the first part that
 * fails and tells which one it was, and that a run with nothing being loaded is refused. Each case
 * builds its two sources from text in memory or from a path, opens them into the fixture's run and
 * then reads the counts of words and templates left in the set.
 */
#include "engine/open_set.h"

#include "engine/run.h"
#include "structures/structure_file.h"
#include "support/test_support.h"
#include "vocabulary/word_store.h"

class OpenSetTest : public ModuleTest {};

// Words first; the first part that does not load stops the open, and the
// record says which file it was.
TEST_F(OpenSetTest, LoadsThePartsInTurnAndNamesTheOneThatStopped) {
  std::string missing = temp_directory() + "/missing.sen";
  struct Case {
    SetSources sources;
    SetParts parts;
    LoadStatus status;
    bool of_words;
    int words;
    int templates;
  } cases[] = {
      {{data_text_source("1 cat\r\n2 cats\r\n"),
        data_text_source("-\r\nA $1.\r\n")},
       SetParts::Both,
       LoadStatus::Loaded,
       false,
       2,
       1},
      {{data_text_source("x cat\r\n"), data_text_source("-\r\nA $1.\r\n")},
       SetParts::Both,
       LoadStatus::BadMask,
       true,
       0,
       0},
      {{data_text_source("1 cat\r\n"),
        data_file_source(ShortString(missing.c_str()))},
       SetParts::Both,
       LoadStatus::NotFound,
       false,
       1,
       0},
      {{data_text_source("1 cat\r\n"), data_text_source("-\r\nA $1.\r\n")},
       SetParts::Structures,
       LoadStatus::Loaded,
       false,
       0,
       1},
  };
  for (const Case& c : cases) {
    // The cases share one run: without this the last one, which loads structures alone, would
    // still count the word loaded before it.
    empty_loading_set(run);
    SetOpening opening = open_set(
        run, c.sources, set_load_options_of(run.settings, false), c.parts);
    EXPECT_EQ(c.status, opening.result.status);
    EXPECT_EQ(c.of_words, opening.of_words);
    EXPECT_EQ(c.words, run.set->words.total_words);
    EXPECT_EQ(c.templates, run.set->structures.table.template_count);
  }
}

TEST_F(OpenSetTest, RefusesARunThatLoadsNoSet) {
  ::Run other;
  EXPECT_FALSE(open_set(other, {data_text_source("1 cat\r\n"), {}},
                        SetLoadOptions(), SetParts::Words)
                   .opened());
  // The refused open must not have filled the fixture's run instead.
  EXPECT_EQ(0, run.set->words.total_words);
}
