#include "output/paragraph.h"

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/settings.h"

namespace {

// A piece as the sentence sink receives it, with room to read in blocks.
void write_piece(::Run& run, const ShortString& piece) {
  write_sentence(run, piece.view());
}

// The same piece built in the formatter's room, `offset` bytes in (as a
// trimmed line is).
void write_piece_in_room(::Run& run, const char* piece, int offset) {
  char* room = sentence_room(run);
  ASSERT_NE(nullptr, room);
  int n = static_cast<int>(std::strlen(piece));
  std::memcpy(room + offset, piece, static_cast<size_t>(n));
  write_sentence_in_room(run, room, room + offset, n);
}

class ParagraphTest : public ModuleTest {
 protected:
  void use_layout(int width, const char* margin, const char* indent,
                  int paragraph_chance = 5, int line_target = 4) {
    Layout layout;
    layout.width = static_cast<int16_t>(width);
    layout.margin = margin;
    layout.indent = indent;
    layout.paragraph_chance = static_cast<int16_t>(paragraph_chance);
    layout.line_target = line_target;
    set_layout(run, layout);
  }
};

TEST_F(ParagraphTest, Layout) {
  struct {
    const char* what;
    int width;
    const char* margin;
    const char* indent;
    std::vector<const char*> sentences;
    const char* expected;
    int lines;  // line_number afterwards
  } cases[] = {
      {"width 1: a word per line, the first line only margin and indent", 1,
       "", "  ", {"ab cd. "}, "  \r\nab \r\ncd. ", 3},
      {"margin on every line, indent on the first", 10, "> ", " ",
       {"one two three four "}, ">  one two \r\n> three \r\n> four ", 3},
      {"the blank after the last word counts", 8, "", "", {"abc def gh "},
       "abc def \r\ngh ", 2},
      {"a word longer than the width runs past it on a line of its own", 5,
       "", "  ", {"abcdefgh ij "}, "  \r\nabcdefgh \r\nij ", 3},
      {"sentences are laid end to end", 79, "", "  ", {"One. ", "Two. "},
       "  One. Two. ", 1},
      {"without a blank a sentence runs into the next one", 79, "", "",
       {"abc", "def "}, "abcdef ", 1},
      {"two blanks make a word of one blank", 4, "", "", {"ab  cd "},
       "ab  \r\ncd ", 2},
      {"an empty sentence writes nothing", 79, "", "  ", {""}, "  ", 1},
  };
  // Written as a piece, and built in the room at its start or further in.
  for (int way = 0; way < 3; ++way) {
    for (const auto& c : cases) {
      init_paragraph(run);
      clear_output();
      use_layout(c.width, c.margin, c.indent);
      start_paragraph(run);
      for (const char* sentence : c.sentences) {
        if (way == 0)
          write_piece(run, sentence);
        else
          write_piece_in_room(run, sentence, way == 1 ? 0 : 3);
      }
      EXPECT_EQ(c.expected, output()) << c.what << ", way " << way;
      EXPECT_EQ(c.lines, run.paragraph.line_number)
          << c.what << ", way " << way;
    }
  }
}

// A piece built in the room that wraps once moves only its rest, which
// here takes more than one block, past the line end and the margin.
TEST_F(ParagraphTest, OneWrapInTheRoom) {
  use_layout(40, ">> ", "");
  start_paragraph(run);
  write_piece_in_room(run, "Alpha beta gamma delta. ", 0);
  write_piece_in_room(run, "one two three four five six seven eight nine ten. ",
                      0);
  EXPECT_EQ(
      ">> Alpha beta gamma delta. one two three \r\n"
      ">> four five six seven eight nine ten. ",
      output());
  EXPECT_EQ(2, run.paragraph.line_number);
}

// Valid UTF-8 in loaded text is counted in characters against the width;
// before any such text is loaded, and for text that is not UTF-8, a byte
// counts as a character.
TEST_F(ParagraphTest, Utf8IsCountedInCharacters) {
  const char* sentence = "caf\xc3\xa9 caf\xc3\xa9 caf\xc3\xa9 ";  // 5 + 5 + 5
  const char* latin1 = "caf\xe9 caf\xe9 caf\xe9 ";
  struct {
    const char* what;
    bool noted;
    const char* sentence;
    const char* expected;
  } cases[] = {
      {"characters", true, sentence,
       "caf\xc3\xa9 caf\xc3\xa9 \r\ncaf\xc3\xa9 "},
      {"bytes until multibyte text is loaded", false, sentence,
       "caf\xc3\xa9 \r\ncaf\xc3\xa9 \r\ncaf\xc3\xa9 "},
      {"bytes of Latin-1", true, latin1, "caf\xe9 caf\xe9 \r\ncaf\xe9 "},
  };
  for (const auto& c : cases) {
    init_paragraph(run);
    clear_output();
    if (c.noted) note_multibyte_text(run, *run.loading);
    use_layout(10, "", "");
    start_paragraph(run);
    write_piece(run, c.sentence);
    EXPECT_EQ(c.expected, output()) << c.what;
  }
  // The column carries over in characters to the next sentence.
  init_paragraph(run);
  clear_output();
  note_multibyte_text(run, *run.loading);
  use_layout(6, "", "");
  start_paragraph(run);
  write_piece(run, "\xc3\xbc\xc3\xbc ");
  write_piece(run, "ab ");
  write_piece(run, "c ");
  EXPECT_EQ(std::string("\xc3\xbc\xc3\xbc ab \r\nc "), output());
  EXPECT_EQ(2, column_for_testing(run.paragraph));
}

TEST_F(ParagraphTest, LinesLongerThanAShortString) {
  use_layout(32767, "", "");
  start_paragraph(run);
  // 128 words of 255 characters fill 32,640 columns; the next word passes
  // the width, which an int16 sum would hide by wrapping negative.
  std::string word(254, 'w');
  word += ' ';
  ShortString piece(std::string_view(word.data(), word.size()));
  for (int i = 0; i < 129; ++i) write_piece(run, piece);
  ASSERT_EQ(129u * 255 + 2, output().size());
  EXPECT_EQ(128u * 255, output().find("\r\n"));
  EXPECT_EQ(2, run.paragraph.line_number);
  EXPECT_EQ(255, column_for_testing(run.paragraph));
}

TEST_F(ParagraphTest, EveryWrapDrawsTheParagraphEnd) {
  use_layout(4, "", "", 7);
  script({1, 0, 1});
  start_paragraph(run);
  write_piece(run, "aa ");  // fits: no draw
  EXPECT_EQ(0, asked_count());
  write_piece(run, "bb cc dd ");
  EXPECT_EQ(Asked({7, 7, 7}), asked());
  EXPECT_TRUE(run.paragraph.paragraph_pending);
  EXPECT_EQ(4, run.paragraph.line_number);

  // A sentence that fits leaves the count and the flag alone.
  init_paragraph(run);
  use_layout(4, "", "", 7);
  script({});
  start_paragraph(run);
  write_piece(run, "ab ");
  EXPECT_FALSE(run.paragraph.paragraph_pending);
  EXPECT_EQ(1, run.paragraph.line_number);
  EXPECT_EQ(0, asked_count());
}

TEST_F(ParagraphTest, EndParagraphStopsAtTheLineTarget) {
  struct {
    int line_target;
    const char* expected;
    int lines;
  } cases[] = {
      {2, "\r\n", 2},                // reached by the line end
      {3, "\r\n\r\n", 3},            // reached by the empty line
      {4, "\r\n\r\n>   ", 3},       // a new paragraph with margin and indent
  };
  for (const auto& c : cases) {
    init_paragraph(run);
    clear_output();
    use_layout(79, "> ", "  ", 5, c.line_target);
    run.paragraph.line_number = 1;
    end_paragraph(run);
    EXPECT_EQ(c.expected, output()) << "line target " << c.line_target;
    EXPECT_EQ(c.lines, run.paragraph.line_number)
        << "line target " << c.line_target;
  }
  EXPECT_EQ(2, column_for_testing(run.paragraph));
}

TEST_F(ParagraphTest, WideMarginAndIndentAreWrittenWhole) {
  Layout wide;
  wide.margin = ShortString(std::string(128, ' '));
  wide.indent = ShortString(std::string(128, ' '));
  set_layout(run, wide);
  start_paragraph(run);
  EXPECT_EQ(256u, output().size());
  EXPECT_EQ(128, column_for_testing(run.paragraph));
  // The end of a paragraph writes them with its two line ends.
  clear_output();
  wide.line_target = 100;
  set_layout(run, wide);
  end_paragraph(run);
  EXPECT_EQ("\r\n\r\n" + std::string(256, ' '), output());
  EXPECT_EQ(128, column_for_testing(run.paragraph));
}

}  // namespace
