/*
 * Loads sentence structure texts, from memory or from a file, through load_structure_file and
 * checks what ends up in the structure table of the fixture's run. Two views of that table carry
 * most expectations: stored_lines() walks the index of records, and summary() puts the counters
 * into one string. Loads share the one table, so tests that load in a loop call
 * init_structure_file before each load. Sizes are exact: a record takes one length byte plus its
 * text, and a loaded table ends with the record ":END" of 5 bytes.
 */
#include "structures/structure_file.h"


#include <string>
#include <vector>

#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "support/test_support.h"
#include "util/settings.h"

namespace {

class StructureFileTest : public ModuleTest {
 protected:
  // A failed ASSERT_TRUE returns from this helper only; the calling test goes on, and its
  // expectations then run on a table that may not be loaded.
  void load(const std::string& contents) {
    ASSERT_TRUE(load_structure_file(run, data_text_source(contents)).loaded());
  }
  void load_file(const std::string& path) {
    ASSERT_TRUE(load_structure_file(
                    run, data_file_source(ShortString(std::string_view(path))))
                    .loaded());
  }

  // Every record of the store, front to back, as the index of stored lines
  // finds them; a header as "k:" and its text, k the template it starts.
  std::vector<std::string> stored_lines() {
    const StructureTable& table = run.set->structures.table;
    std::vector<std::string> lines;
    int header = 0;
    // The loop has no end condition of its own: the return inside stops it at the record that
    // reaches store_used. For "-a" and "A." the records start at 0, 3 and 6, and ":END" gives 6 +
    // 1 + 4 = 11, the bytes used. It needs a loaded table, which holds at least the end record.
    for (const StoredLine* line = table.stored_lines;; ++line) {
      const unsigned char* at = table.structure_store + line->position;
      std::string text(reinterpret_cast<const char*>(at + 1), at[0]);
      if (line->kind == LineKind::Header) {
        // Raised before use because templates count from 1: template_line[1] is the index entry of
        // the first header.
        ++header;
        EXPECT_EQ(line - table.stored_lines, table.template_line[header]);
        text = std::to_string(header) + ":" + text;
      }
      lines.push_back(text);
      if (line->position + 1 + at[0] >= table.store_used) return lines;
    }
  }

  // What the loader found besides the records.
  std::string summary() {
    const StructureTable& table = run.set->structures.table;
    if (!table.structures_loaded) return "not loaded";
    return "templates=" + std::to_string(table.template_count) +
           " forced=" + std::to_string(table.forced_choice) +
           " choices=" + std::to_string(table.choice_count) +
           " used=" + std::to_string(table.store_used);
  }

  static std::string status_text(int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
      text += status_cell_for_testing(i, 0).character;
    return text;
  }
};

using Lines = std::vector<std::string>;

// The end record does not come from the file, and the 13 choices are the builtins, which count
// even when no template is read.
TEST_F(StructureFileTest, EmptyFileHoldsOnlyTheEndRecord) {
  load("");
  EXPECT_EQ("templates=0 forced=0 choices=13 used=5", summary());
  EXPECT_EQ(Lines({":END"}), stored_lines());
  EXPECT_EQ("- Sentences -", status_text(13));
}

// Spaces and backspaces go from both ends, but the blanks inside ":#=  adj" stay. A leading "-"
// makes a header; a ":" line is stored even when its text means nothing, like ":anything". Each
// header adds one choice: 13 + 2 = 15.
TEST_F(StructureFileTest, KindsOfLine) {
  load(
      "; a comment is not stored\r\n"
      "\r\n"
      "   \b \r\n"
      ":@=NOUN\r\n"  // before the first header: stored, in no template
      "  - first  \r\n"
      ":#=  adj \r\n"
      "  The @ sat.\r\n"
      "\t; a tab is not trimmed, so this is a sentence line\r\n"
      ":anything\r\n"
      "-second\r\n"
      "Two.\r\n");
  EXPECT_EQ(Lines({":@=NOUN", "1:- first", ":#=  adj", "The @ sat.",
                   "\t; a tab is not trimmed, so this is a sentence line",
                   ":anything", "2:-second", "Two.", ":END"}),
            stored_lines());
  EXPECT_EQ("templates=2 forced=0 choices=15 used=116", summary());
}

// The number keeps its low 16 bits as a signed value: 70000 - 65536 = 4464, and 65535 becomes -1.
// Text that is not a number, as in ":DO-3x", leaves 0, the same as a file without such a line. The
// line is stored either way and counts in the bytes used: 6 for ":DO-5" and 5 for the end record
// make 11.
TEST_F(StructureFileTest, ForcedChoice) {
  struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {":DO-5\r\n", "templates=0 forced=5 choices=13 used=11"},
      {":do-7\r\n", "templates=0 forced=7 choices=13 used=11"},
      {"  :Do- 12  \r\n", "templates=0 forced=12 choices=13 used=13"},
      {":DO-$10\r\n", "templates=0 forced=16 choices=13 used=13"},
      {":DO-3x\r\n", "templates=0 forced=0 choices=13 used=12"},
      {":DO-\r\n", "templates=0 forced=0 choices=13 used=10"},
      {":DO-70000\r\n", "templates=0 forced=4464 choices=13 used=15"},
      {":DO-65535\r\n", "templates=0 forced=-1 choices=13 used=15"},
      {":DO--4\r\n", "templates=0 forced=-4 choices=13 used=12"},
      // The last one wins, also in a template.
      {":DO-2\r\n-a\r\n:DO-9\r\n", "templates=1 forced=9 choices=14 used=20"},
  };
  for (const auto& c : cases) {
    // The cases share one run, so each starts from a reset table rather than from what the
    // previous case left.
    init_structure_file(run.loading->structures);
    load(c.file);
    EXPECT_EQ(c.expected, summary()) << c.file;
  }
}

// The end line is matched after trimming and in either case, but only as a whole line, so ":END
// more" is an ordinary one. The matched line is itself stored and the loader still adds its own
// ":END", hence two end records. A ":DO-4" after it forces nothing.
TEST_F(StructureFileTest, EndLineStopsReading) {
  struct {
    const char* file;
    Lines expected;
    const char* summary;
  } cases[] = {
      {"-a\r\nA.\r\n:end\r\n-b\r\nB.\r\n",
       {"1:-a", "A.", ":end", ":END"},
       "templates=1 forced=0 choices=14 used=16"},
      {"-a\r\n  :END  \r\n:DO-4\r\n",
       {"1:-a", ":END", ":END"},
       "templates=1 forced=0 choices=14 used=13"},
      {"-a\r\n:END more\r\n-b\r\n",
       {"1:-a", ":END more", "2:-b", ":END"},
       "templates=2 forced=0 choices=15 used=21"},
  };
  for (const auto& c : cases) {
    init_structure_file(run.loading->structures);
    load(c.file);
    EXPECT_EQ(c.expected, stored_lines()) << c.file;
    EXPECT_EQ(c.summary, summary()) << c.file;
  }
}

TEST_F(StructureFileTest, LineEndsAndCtrlZ) {
  // CR alone, CR LF and LF alone each end a line; CR CR is an empty line
  // between; Ctrl-Z ends the file in the middle of a line.
  load_file(source_path("tests/data/structures_line_ends.sen"));
  EXPECT_EQ(Lines({"1:-cr only", "A.", "B.", "C.", "D.", ":END"}),
            stored_lines());
}

// Left in place, the three bytes would stand before the "-" and the first line would not be a
// header. Only the start of the file is special: the same bytes after the second "-" are kept.
TEST_F(StructureFileTest, ByteOrderMarkIsSkipped) {
  load("\xEF\xBB\xBF- first\r\nOne.\r\n-\xEF\xBB\xBF\r\n");
  EXPECT_EQ(Lines({"1:- first", "One.", "2:-\xEF\xBB\xBF", ":END"}),
            stored_lines());
}

TEST_F(StructureFileTest, LongLinesAreCut) {
  // The 45 characters past 255 are dropped, not carried into a line of their own.
  load("-\n" + std::string(300, 'x') + "\nnext\n");
  EXPECT_EQ(Lines({"1:-", std::string(255, 'x'), "next", ":END"}),
            stored_lines());
  init_structure_file(run.loading->structures);
  // The three-byte character would take bytes 254 to 256, so the cut at 255 drops it whole, and
  // the "." after it does not move up into the two free bytes.
  load("-\n" + std::string(253, 'x') + "\xe2\x82\xac.\nnext\n");
  EXPECT_EQ(Lines({"1:-", std::string(253, 'x'), "next", ":END"}),
            stored_lines());
}

// Reading ends right at that header, so template 1023 has no sentence line and its header stands
// directly before ":END". The headers take 6054 bytes, the 1022 "Line." records 6132 and the end
// record 5, together 12191.
TEST_F(StructureFileTest, ReadingStopsAtThe1023rdHeader) {
  std::string file;
  for (int k = 1; k <= 1030; ++k)
    file += "-t" + std::to_string(k) + "\r\nLine.\r\n";
  load(file);
  EXPECT_EQ("templates=1023 forced=0 choices=1036 used=12191", summary());
  Lines lines = stored_lines();
  // 1022 pairs of header and "Line.", then the last header and the end record.
  ASSERT_EQ(2 * 1022 + 2u, lines.size());
  EXPECT_EQ("1022:-t1022", lines[lines.size() - 4]);
  EXPECT_EQ("1023:-t1023", lines[lines.size() - 2]);
  EXPECT_EQ(":END", lines.back());
}

TEST_F(StructureFileTest, FullStore) {
  // One header (2 bytes) and 127 lines of 255 characters (256 bytes each)
  // leave 249 bytes before the end record's five: a line of 248 fits
  // exactly, one of 249 does not and has no effect at all.
  std::string filled = "-\r\n";
  for (int i = 0; i < 127; ++i) filled += std::string(255, 'x') + "\r\n";
  struct {
    std::string last_line;
    bool stored;
  } cases[] = {
      {std::string(248, 'y'), true},
      {std::string(249, 'y'), false},
      {"-" + std::string(248, 'h'), false},  // not counted as a template
      {":DO-" + std::string(244, '0') + "7", false},  // forces nothing
  };
  for (const auto& c : cases) {
    init_structure_file(run.loading->structures);
    // "-after" needs only 7 bytes and would fit where a line of 249 did not, so its absence shows
    // that reading stops at the first line that does not fit.
    load(filled + c.last_line + "\r\n-after\r\nMore.\r\n");
    Lines lines = stored_lines();
    EXPECT_EQ(":END", lines.back()) << c.last_line.size();
    if (c.stored) {
      // 32514 bytes of filling, 249 for this line and 5 for the end record fill the store to its
      // last byte. The records are the header, 127 long lines, this line and ":END", 130 in all.
      EXPECT_EQ("templates=1 forced=0 choices=14 used=32768", summary());
      ASSERT_EQ(130u, lines.size());
      EXPECT_EQ(c.last_line, lines[128]);
    } else {
      EXPECT_EQ("templates=1 forced=0 choices=14 used=32519", summary())
          << c.last_line.size();
      EXPECT_EQ(129u, lines.size());
    }
  }
}

// Comment lines are not stored but still count for the spinner: 300 lines pass 256 once, which
// turns "-" into "/".
TEST_F(StructureFileTest, SpinnerTurnsEvery256Lines) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += "; comment\r\n";
  load(file);
  EXPECT_EQ("/ Sentences /", status_text(13));
  EXPECT_EQ(0x1E, status_cell_for_testing(0, 0).attribute);
}

// A forced choice from the options replaces the file's ":DO-3", even when it is 0, and is reduced
// to 16 bits too: 70001 - 65536 = 4465. Without the builtins only the file's own template is left
// to choose, 1 instead of 13 + 1.
TEST_F(StructureFileTest, OptionsChooseTheBuiltinsAndTheForcedChoice) {
  struct {
    StructureOptions options;
    const char* expected;
  } cases[] = {
      {{}, "templates=1 forced=3 choices=14 used=16"},
      {{.builtins = false}, "templates=1 forced=3 choices=1 used=16"},
      {{.force_choice = true, .forced_choice = 70001},
       "templates=1 forced=4465 choices=14 used=16"},
      {{.force_choice = true, .forced_choice = 0},
       "templates=1 forced=0 choices=14 used=16"},
  };
  for (const auto& c : cases) {
    init_structure_file(run.loading->structures);
    load_structure_file(run, data_text_source(":DO-3\r\n-\r\nA.\r\n"),
                        c.options);
    EXPECT_EQ(c.expected, summary());
  }
}

// The loader writes nothing: what went wrong is its status, and the table
// is left unloaded.
TEST_F(StructureFileTest, FailuresComeBackAsStatuses) {
  LoadResult missing = load_structure_file(
      run, data_file_source(ShortString(
               std::string_view(temp_directory() + "/no such file.sen"))));
  EXPECT_EQ(LoadStatus::NotFound, missing.status);
  EXPECT_EQ("not loaded", summary());

  // One byte less than a load needs. The free count checked below shows that the failed load keeps
  // nothing of the arena.
  init_arena(run.loading->arena, 32767);
  EXPECT_EQ(LoadStatus::NoMemory,
            load_structure_file(run, data_text_source("-\r\nA.\r\n")).status);
  EXPECT_EQ("not loaded", summary());
  EXPECT_EQ(32767u, arena_free_bytes(run.loading->arena));
  init_arena(run.loading->arena, 32768);
  std::string path = write_temp_file("talk.sen", "-\r\nA.\r\n");
  LoadResult loaded = load_structure_file(
      run, data_file_source(ShortString(std::string_view(path))));
  EXPECT_EQ(LoadStatus::Loaded, loaded.status);
  EXPECT_EQ(path, std::string(loaded.file.view()));
  EXPECT_EQ("templates=1 forced=0 choices=14 used=10", summary());
  EXPECT_EQ("", output());
}

}  // namespace
