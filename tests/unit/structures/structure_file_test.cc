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
  void load(const std::string& contents) {
    load_file(write_temp_file("talk.sen", contents));
  }
  void load_file(const std::string& path) {
    mutable_settings().structure_file = ShortString(std::string_view(path));
    load_structure_file();
  }

  // Every record of the store, front to back.
  static std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    uint16_t cursor = 0;
    while (!store_exhausted(cursor))
      lines.push_back(std::string(next_stored_line(&cursor).view()));
    return lines;
  }

  static std::string status_text(int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
      text += status_cell_for_testing(i, 0).character;
    return text;
  }
};

using Lines = std::vector<std::string>;

TEST_F(StructureFileTest, EmptyFileHoldsOnlyTheEndRecord) {
  load("");
  const StructureTable& table = structure_table();
  EXPECT_TRUE(table.structures_loaded);
  EXPECT_EQ(0, table.template_count);
  EXPECT_EQ(5, table.store_used);
  EXPECT_EQ(Lines({":END"}), stored_lines());
  EXPECT_EQ("- Sentences -", status_text(13));
}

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
  EXPECT_EQ(Lines({":@=NOUN", "- first", ":#=  adj", "The @ sat.",
                   "\t; a tab is not trimmed, so this is a sentence line",
                   ":anything", "-second", "Two.", ":END"}),
            stored_lines());
  const StructureTable& table = structure_table();
  EXPECT_EQ(2, table.template_count);
  EXPECT_EQ(8, table.template_start[1]);  // after ":@=NOUN" and its length
  uint16_t cursor = table.template_start[2];
  EXPECT_EQ("-second", next_stored_line(&cursor));
  EXPECT_EQ(0, table.template_start[3]);
  EXPECT_EQ(0, table.forced_choice);
}

TEST_F(StructureFileTest, ForcedChoice) {
  struct {
    const char* file;
    int16_t expected;
  } cases[] = {
      {":DO-5\r\n", 5},
      {":do-7\r\n", 7},
      {"  :Do- 12  \r\n", 12},
      {":DO-$10\r\n", 16},
      {":DO-3x\r\n", 0},
      {":DO-\r\n", 0},
      {":DO-70000\r\n", 4464},
      {":DO-65535\r\n", -1},
      {":DO--4\r\n", -4},
      {":DO-2\r\n-a\r\n:DO-9\r\n", 9},  // the last one wins, also in a template
  };
  for (const auto& c : cases) {
    init_structure_file();
    load(c.file);
    EXPECT_EQ(c.expected, structure_table().forced_choice) << c.file;
  }
}

TEST_F(StructureFileTest, EndLineStopsReading) {
  struct {
    const char* file;
    Lines expected;
  } cases[] = {
      {"-a\r\nA.\r\n:end\r\n-b\r\nB.\r\n", {"-a", "A.", ":end", ":END"}},
      {"-a\r\n  :END  \r\n:DO-4\r\n", {"-a", ":END", ":END"}},
      {"-a\r\n:END more\r\n-b\r\n", {"-a", ":END more", "-b", ":END"}},
  };
  for (const auto& c : cases) {
    init_structure_file();
    load(c.file);
    EXPECT_EQ(c.expected, stored_lines()) << c.file;
    EXPECT_EQ(0, structure_table().forced_choice) << c.file;
  }
  EXPECT_EQ(2, structure_table().template_count);
}

TEST_F(StructureFileTest, LineEndsAndCtrlZ) {
  // CR alone, CR LF and LF alone each end a line; CR CR is an empty line
  // between; Ctrl-Z ends the file in the middle of a line.
  load_file(source_path("tests/data/structures_line_ends.sen"));
  EXPECT_EQ(Lines({"-cr only", "A.", "B.", "C.", "D.", ":END"}),
            stored_lines());
  EXPECT_EQ(1, structure_table().template_count);
}

TEST_F(StructureFileTest, ByteOrderMarkIsSkipped) {
  load("\xEF\xBB\xBF- first\r\nOne.\r\n-\xEF\xBB\xBF\r\n");
  EXPECT_EQ(Lines({"- first", "One.", "-\xEF\xBB\xBF", ":END"}),
            stored_lines());
  EXPECT_EQ(2, structure_table().template_count);
}

TEST_F(StructureFileTest, LongLinesAreCut) {
  load("-\n" + std::string(300, 'x') + "\nnext\n");
  EXPECT_EQ(Lines({"-", std::string(255, 'x'), "next", ":END"}),
            stored_lines());
  init_structure_file();
  load("-\n" + std::string(253, 'x') + "\xe2\x82\xac.\nnext\n");
  EXPECT_EQ(Lines({"-", std::string(253, 'x'), "next", ":END"}),
            stored_lines());
}

TEST_F(StructureFileTest, ReadingStopsAtThe1023rdHeader) {
  std::string file;
  for (int k = 1; k <= 1030; ++k)
    file += "-t" + std::to_string(k) + "\r\nLine.\r\n";
  load(file);
  const StructureTable& table = structure_table();
  EXPECT_EQ(1023, table.template_count);
  Lines lines = stored_lines();
  ASSERT_EQ(2 * 1022 + 2u, lines.size());
  EXPECT_EQ("-t1023", lines[lines.size() - 2]);
  uint16_t cursor = table.template_start[1023];
  EXPECT_EQ("-t1023", next_stored_line(&cursor));
  EXPECT_EQ(":END", next_stored_line(&cursor));
  EXPECT_TRUE(store_exhausted(cursor));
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
    init_structure_file();
    load(filled + c.last_line + "\r\n-after\r\nMore.\r\n");
    const StructureTable& table = structure_table();
    Lines lines = stored_lines();
    EXPECT_EQ(1, table.template_count) << c.last_line.size();
    EXPECT_EQ(0, table.forced_choice) << c.last_line.size();
    EXPECT_EQ(":END", lines.back()) << c.last_line.size();
    if (c.stored) {
      EXPECT_EQ(k_structure_store_bytes, table.store_used);
      ASSERT_EQ(130u, lines.size());
      EXPECT_EQ(c.last_line, lines[128]);
    } else {
      EXPECT_EQ(k_structure_store_bytes - 249, table.store_used);
      EXPECT_EQ(129u, lines.size());
    }
  }
}

TEST_F(StructureFileTest, SpinnerTurnsEvery256Lines) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += "; comment\r\n";
  load(file);
  EXPECT_EQ("/ Sentences /", status_text(13));
  EXPECT_EQ(0x1E, status_cell_for_testing(0, 0).attribute);
}

TEST_F(StructureFileTest, MissingFileIsReported) {
  mutable_settings().structure_file = ShortString(
      std::string_view(temp_directory() + "/no such file.sen"));
  std::string name = temp_directory() + "/NO SUCH FILE.SEN";
  for (char& c : name) c = static_cast<char>(toupper(c));
  EXPECT_EQ(StructureLoad::NotFound, load_structure_file());
  EXPECT_EQ("\r\n\"" + name + "\" structure file missing!\r\n\r\n", output());
  EXPECT_FALSE(structure_table().structures_loaded);
}

TEST_F(StructureFileTest, InsufficientMemoryIsReported) {
  mutable_settings().structure_file =
      ShortString(std::string_view(write_temp_file("talk.sen", "-\r\nA.\r\n")));
  init_arena(32767);
  EXPECT_EQ(StructureLoad::OutOfMemory, load_structure_file());
  EXPECT_EQ("Insufficient memory. [32767/32768]\r\n", output());

  init_arena(32768);
  EXPECT_EQ(StructureLoad::Loaded, load_structure_file());
  EXPECT_EQ(1, structure_table().template_count);
}

}  // namespace
