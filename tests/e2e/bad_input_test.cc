// The real program against input it must survive: for each case the exit
// code, the first line of the message, and nothing written after a fatal
// error.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const char k_good_words[] = "1 teapot\n2 teapots\n4 paint\n16 old\n";
const char k_good_structures[] = "- one\n:@=NOUN\nThe @ waits.\n";

std::string first_line(const std::string& text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string random_bytes(size_t n) {
  std::string out(n, '\0');
  uint32_t seed = 99;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<char>(0x80 | (seed >> 16));  // never a digit
  }
  return out;
}

class BadInputTest : public ModuleTest {};

struct BadInput {
  const char* name;
  std::string words;
  std::string structures;
  int exit_code;
  // The first line of standard error for a run-time error, else empty.
  const char* error_start;
};

}  // namespace

TEST_F(BadInputTest, EveryCaseEndsAsExpected) {
  std::string exactly_full;
  {
    // Records of 1 + 31 bytes: 1023 of them fill the store to 32,736; the
    // last header brings it to 32,763, leaving just the end record's room.
    std::string line(30, 'x');
    for (int i = 0; i < 1023; ++i) exactly_full += "W" + line + "\n";
    exactly_full += "-" + std::string(25, 'y') + "\n";
  }
  const BadInput cases[] = {
      {"empty files", "", "", 1, "babblewright: "},
      {"NUL bytes", std::string(4096, '\0'), std::string(4096, '\0'), 1,
       "babblewright: "},
      {"random binary words", random_bytes(5000), k_good_structures, 106,
       "babblewright: runtime error 106: invalid numeric format"},
      {"random binary structures", k_good_words, random_bytes(50000), 1,
       "babblewright: "},
      {"10 MB line", "1 " + std::string(10 << 20, 'a') + "\n",
       "- x\n" + std::string(10 << 20, 'b') + "\n", 0, ""},
      {"100,000 blank lines", repeated("\n", 100000) + k_good_words,
       repeated("\r\n", 100000) + k_good_structures, 0, ""},
      {"255 and 256 characters",
       "1 " + std::string(253, 'c') + "\n1 " + std::string(254, 'd') + "\n",
       "- x\n" + std::string(255, 'e') + "\n" + std::string(256, 'f') + "\n", 0,
       ""},
      {"mask 32767", "32767 all\n", k_good_structures, 0, ""},
      // Each mask's low 16 bits name no category or are negative: no word.
      {"masks 32768 65535 65536 $FFFFFFFF",
       "32768 a\n65535 b\n65536 c\n$FFFFFFFF d\n", k_good_structures, 1,
       "babblewright: "},
      {"mask 2147483648", "2147483648 e\n", k_good_structures, 106,
       "babblewright: runtime error 106: invalid numeric format"},
      {"2,000 headers", k_good_words, repeated("-\n", 2000), 0, ""},
      {"store filled exactly", k_good_words, exactly_full, 0, ""},
      {"nouns that nest without end", "1 %\n1 big %\n16 old\n",
       "- x\n:@=NOUN\n:#=PLURAL\n@ and # and [@.\n", 0, ""},
      {"sixteen codes each", "65535 x\n16383 %~!@#$^&*+|?<{/(\n",
       "- x\n:@=NOUN\n:#=PHRASE\n:$=ADVERB\n@ # $\n", 0, ""},
      {"variables inside values", k_good_words,
       "- x\n:@=NOUN\n:#=NOUN\n@ # @@@ [# [[@ @#\n", 0, ""},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    std::string words = write_temp_file("w.dct", c.words);
    std::string structures = write_temp_file("s.sen", c.structures);
    RunResult run = run_babblewright(
        {"L=30", "SEED=7", "FW=" + words, "FS=" + structures});
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_EQ(c.error_start, first_line(run.err).substr(0, strlen(c.error_start)));
    if (c.exit_code == 1) {
      // No word, or no template (after the header): the run stops as for a
      // missing file.
      bool no_word = c.words.find_first_not_of(std::string(" \n\0", 3)) ==
                         std::string::npos ||
                     c.words.find("32768") == 0;
      EXPECT_NE(
          std::string::npos,
          run.out.find(no_word ? "\" has no word!\r\n"
                               : "\" structure file has no template!\r\n"));
    } else if (c.exit_code != 0) {
      // Nothing after the error: the output stops at the opening lines.
      EXPECT_EQ("\r\n\r\n", run.out);
    } else {
      EXPECT_EQ("", run.err);
      EXPECT_EQ("\r\n\r\nBabblewright:\r\n\r\n", run.out.substr(0, 21));
    }
  }
}

// A structure file with no template would write nothing: the run, traced
// or not, ends as a missing file does, and THEMES marks the set.
TEST_F(BadInputTest, NoTemplateEndsAsAMissingFile) {
  std::string words = write_temp_file("w.dct", k_good_words);
  const struct {
    const char* what;
    const char* structures;
  } cases[] = {
      {"empty", ""},
      {"only comments", "; a crew\n;- not a header\n"},
      {"no header", "The crew sings.\nThe ship sails.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string structures = write_temp_file("none.sen", c.structures);
    std::string upper = structures;
    for (char& ch : upper) ch = static_cast<char>(toupper(ch));
    for (bool trace : {false, true}) {
      std::vector<std::string> options = {"SEED=3", "FW=" + words,
                                          "FS=" + structures};
      if (trace) options.push_back("TRACE");
      RunResult run = run_babblewright(options);
      EXPECT_EQ(1, run.exit_code);
      std::string end = "\"" + upper + "\" structure file has no template!" +
                        (trace ? "\n\n" : "\r\n\r\n");
      ASSERT_GE(run.out.size(), end.size());
      EXPECT_EQ(end, run.out.substr(run.out.size() - end.size()));
      EXPECT_EQ("babblewright: " + structures +
                    ": no template: a template starts with a line that begins "
                    "with -\n",
                run.err);
    }
  }
  std::string themes = temp_directory() + "/themes";
  mkdir(themes.c_str(), 0700);
  write_temp_file("themes/bare.dct", k_good_words);
  write_temp_file("themes/bare.sen", "; nothing yet\n");
  setenv("BABBLEWRIGHT_PATH", themes.c_str(), 1);
  RunResult run = run_babblewright({"THEMES", "SEED=1"});
  unsetenv("BABBLEWRIGHT_PATH");
  EXPECT_NE(std::string::npos,
            run.out.find(" 0 templates\n      (no template: a run stops at "
                         "once; VERIFY THEME=bare says why)\n"))
      << run.out;
}

TEST_F(BadInputTest, ErrorNamesTheFileAndLine) {
  std::string words = write_temp_file("w.dct", "1 cat\n\n2 dogs\nfish 1\n");
  RunResult run = run_babblewright({"FW=" + words});
  EXPECT_EQ(106, run.exit_code);
  EXPECT_EQ("babblewright: runtime error 106: invalid numeric format in " +
                temp_directory() + "/w.dct, line 4\n",
            run.err);
}

TEST_F(BadInputTest, WhatIsNotARegularFileIsMissing) {
  std::string directory = temp_directory();
  mkdir((directory + "/folder.dct").c_str(), 0700);
  ASSERT_EQ(0, mkfifo((directory + "/pipe.dct").c_str(), 0600));
  std::string structures = write_temp_file("s.sen", k_good_structures);
  for (const char* name : {"folder.dct", "pipe.dct", "none.dct"}) {
    SCOPED_TRACE(name);
    std::string path = directory + "/" + name;
    RunResult run = run_babblewright({"FW=" + path, "FS=" + structures});
    EXPECT_EQ(1, run.exit_code);
    std::string upper = path;
    for (char& ch : upper) ch = static_cast<char>(toupper(ch));
    EXPECT_EQ("\r\n\r\nWord file \"" + upper + "\" not found!\r\n", run.out);
  }
  std::string words = write_temp_file("w.dct", k_good_words);
  RunResult run = run_babblewright(
      {"FW=" + words, "FS=" + directory + "/folder.dct"});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos,
            run.out.find("\" structure file missing!\r\n\r\n"));
}

// Standard output may be a file nobody looks at: the failure is named on
// standard error too, as the user wrote it, with the system's reason.
TEST_F(BadInputTest, MissingDataFileIsNamedOnStandardError) {
  std::string directory = temp_directory();
  mkdir((directory + "/Folder.dct").c_str(), 0700);
  std::string words = write_temp_file("w.dct", k_good_words);
  std::string structures = write_temp_file("s.sen", k_good_structures);
  // Root reads any file; a write-only attribute refuses everyone.
  bool denied = symlink("/sys/bus/pci/rescan",
                        (directory + "/Denied.dct").c_str()) == 0 &&
                access("/sys/bus/pci/rescan", F_OK) == 0;
  const struct {
    std::string option;
    const char* stdout_end;
    const char* reason;
  } cases[] = {
      {"FW=" + directory + "/NoSuch", "NOSUCH.DCT\" not found!\r\n",
       "/NoSuch.DCT: No such file or directory"},
      {"FW=" + directory + "/Folder.dct", "FOLDER.DCT\" not found!\r\n",
       "/Folder.dct: Is a directory"},
      {"FS=" + directory + "/Gone",
       "GONE.SEN\" structure file missing!\r\n\r\n",
       "/Gone.SEN: No such file or directory"},
      {"FW=" + directory + "/Denied.dct", "DENIED.DCT\" not found!\r\n",
       "/Denied.dct: Permission denied"},
  };
  // The tools load the files through the same loaders and say it alike;
  // FORMS reads no structure file.
  for (const char* tool : {"", "VERIFY", "FORMS"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(tool) + " " + c.option);
      if (!denied && c.option.find("Denied") != std::string::npos) continue;
      if (tool == std::string("FORMS") && c.option.starts_with("FS=")) continue;
      RunResult run =
          run_babblewright({"FW=" + words, "FS=" + structures, c.option, tool});
      EXPECT_EQ(1, run.exit_code);
      std::string end = c.stdout_end;
      // A tool's report ends its lines with LF alone.
      if (*tool != '\0')
        for (size_t at; (at = end.find('\r')) != std::string::npos;)
          end.erase(at, 1);
      ASSERT_GE(run.out.size(), end.size());
      EXPECT_EQ(end, run.out.substr(run.out.size() - end.size()));
      EXPECT_EQ("babblewright: " + directory + c.reason + "\n", run.err);
    }
  }
}

TEST_F(BadInputTest, UnreadableFileIsAReadError) {
  // Reading /proc/self/mem from its start fails for everyone, root too.
  std::string link = temp_directory() + "/unreadable.dct";
  ASSERT_EQ(0, symlink("/proc/self/mem", link.c_str()));
  RunResult run = run_babblewright({"FW=" + link});
  EXPECT_EQ(100, run.exit_code);
  EXPECT_EQ("babblewright: runtime error 100: disk read error in ",
            run.err.substr(0, 52));
}

TEST_F(BadInputTest, OverlongFileNameIsMissing) {
  std::string name = "FW=" + std::string(300, 'n');
  RunResult run = run_babblewright({name});
  EXPECT_EQ(1, run.exit_code);
  // The parameter keeps 255 characters, its name 252; ".DCT" is cut to fit.
  EXPECT_EQ("\r\n\r\nWord file \"" + std::string(252, 'N') +
                ".DC\" not found!\r\n",
            run.out);
}

// A file saved as UTF-16 reads as garbled bytes: the run ends naming the
// encoding rather than with advice that fits no such file.
TEST_F(BadInputTest, FilesInUtf16AreNamedSo) {
  auto utf16 = [](const std::string& text, bool mark) {
    std::string out = mark ? "\xFF\xFE" : "";
    for (char c : text) out += std::string(1, c) + '\0';
    return out;
  };
  const std::string words = "1 cat\r\n16 red\r\n", structures = "-t\r\nHi.\r\n";
  const struct {
    const char* what;
    std::string words, structures;
    int exit_code;
    const char* out_line;  // on standard output, or empty
    const char* file;      // the file the error line names
  } cases[] = {
      {"structures with a mark", words, utf16(structures, true), 1,
       "\" structure file is UTF-16 (little-endian): save it as UTF-8!\r\n",
       "s.sen"},
      {"structures without a mark", words, utf16(structures, false), 1,
       "\" structure file is UTF-16 (little-endian): save it as UTF-8!\r\n",
       "s.sen"},
      {"words without a mark", utf16(words, false), structures, 1,
       "\" is UTF-16 (little-endian): save it as UTF-8!\r\n", "w.dct"},
      // The mark reads as a mask that is no number.
      {"words with a mark", utf16(words, true), structures, 106, "", "w.dct"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string w = write_temp_file("w.dct", c.words);
    std::string s = write_temp_file("s.sen", c.structures);
    RunResult run = run_babblewright({"L=3", "FW=" + w, "FS=" + s});
    EXPECT_EQ(c.exit_code, run.exit_code);
    if (*c.out_line) {
      EXPECT_NE(std::string::npos, run.out.find(c.out_line));
    }
    EXPECT_EQ(std::string("babblewright: ") + (c.file[0] == 'w' ? w : s) +
                  ": the file is UTF-16 (little-endian), which the program "
                  "does not read; save it as UTF-8",
              first_line(run.err));
  }
}

TEST_F(BadInputTest, WordFileWithoutAWordEndsTheRun) {
  std::string w = write_temp_file("w.dct", "; only a comment\n0 zero\n");
  std::string s = write_temp_file("s.sen", "-t\nThe cat.\n");
  RunResult run = run_babblewright({"L=3", "FW=" + w, "FS=" + s});
  EXPECT_EQ(1, run.exit_code);
  std::string upper = w;
  for (char& ch : upper) ch = static_cast<char>(toupper(ch));
  EXPECT_EQ("\r\n\r\nWord file \"" + upper + "\" has no word!\r\n", run.out);
  EXPECT_EQ("babblewright: " + w +
                ": no word: a word line is a mask and a word, as \"1 "
                "teapot\"",
            first_line(run.err));
}

// A document's standard output holds the document or nothing: what went
// wrong is said on standard error, and the exit code says it too.
TEST_F(BadInputTest, ADocumentRunThatFailsSaysSoOnStandardError) {
  std::string words = write_temp_file("w.dct", k_good_words);
  std::string structures = write_temp_file("s.sen", k_good_structures);
  // A template of assignments alone writes nothing.
  std::string silent = write_temp_file("silent.sen", "- quiet\n:@=NOUN\n");
  std::string bare = write_temp_file("bare.sen", "; nothing yet\n");
  const struct {
    std::vector<std::string> options;
    int exit_code;
    const char* said;     // in standard error
    const char* written;  // in standard output, or nullptr for nothing
  } cases[] = {
      {{"FORMAT=PDF", "UNITS=PARAGRAPHS", "L=1", "Q"},
       64,
       "babblewright: FORMAT=PDF: no such format; the formats are TEXT, "
       "MARKDOWN, HTML, HTMLPAGE and JSON\n",
       nullptr},
      {{"UNITS=MILES"},
       64,
       "babblewright: UNITS=MILES: no such units; the units are LINES, "
       "SENTENCES, PARAGRAPHS and WORDS\n",
       nullptr},
      {{"FORMAT=HTML", "FW=nosuch"},
       1,
       "Word file \"NOSUCH.DCT\" not found!",
       nullptr},
      {{"FORMAT=JSON", "FS=" + bare},
       1,
       "structure file has no template!",
       nullptr},
      {{"FORMAT=JSON", "NOBUILTIN", "UNITS=WORDS", "L=5", "FS=" + silent},
       65,
       "babblewright: the templates write no more text: the run stops short "
       "of its count of 5 words\n",
       "\"target\": 5"},
      {{"NOBUILTIN", "UNITS=SENTENCES", "L=3", "Q", "FS=" + silent},
       65,
       "of its count of 3 sentences\n",
       ""},
      // Reached, as before.
      {{"FORMAT=JSON", "UNITS=WORDS", "L=5", "FS=" + structures},
       0,
       "",
       "\"target\": 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options.back());
    std::vector<std::string> options = {"SEED=1", "FW=" + words};
    options.insert(options.end(), c.options.begin(), c.options.end());
    RunResult run = run_babblewright(options);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(c.said)) << run.err;
    if (c.written == nullptr) {
      EXPECT_EQ("", run.out);
    } else {
      EXPECT_NE(std::string::npos, run.out.find(c.written)) << run.out;
    }
  }
}
