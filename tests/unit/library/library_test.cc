// The C interface as a caller sees it, through the shared library: the
// text equals the command line's, errors come back as statuses, two sets
// open at once do not meet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "babblewright.h"
#include "support/temp_files.h"
#include "support/test_support.h"

namespace {

// A set is a pair of files with one base name, so the theme and the extension come apart: space
// with .dct gives the words, space with .sen the structures.
std::string shipped(const std::string& theme, const char* extension) {
  return source_path("data/" + theme + extension);
}

// The output callback that gathers the pieces in the string passed as context. It returns 0 to let
// the run go on; any other value would stop it, as stop_at_once does.
int append(void* context, const char* bytes, size_t n) {
  static_cast<std::string*>(context)->append(bytes, n);
  return 0;
}

// The status and the text travel together, since a run that fails may be expected and its text
// must then be checked as well.
struct TextRun {
  bw_status status;
  std::string text;
};

// Checks nothing itself, so that a test can expect a failure such as BW_E_NO_TEXT and the threads
// can call it without touching the test framework.
TextRun generate(bw_set* set, const bw_options& options) {
  TextRun run{BW_OK, ""};
  run.status = bw_generate_to(set, &options, append, &run.text);
  return run;
}

// Options as the command line names them and as the library sets them.
struct OptionCase {
  std::vector<std::string> arguments;
  std::vector<std::pair<const char*, const char*>> options;
};

// Both halves of an entry must ask for the same thing. Tests pick the first two entries by index,
// the defaults and the narrow layout of 30 lines, so new ones belong further down.
const OptionCase k_option_cases[] = {
    {{}, {}},
    {{"L=30", "W=50", "M=3", "I=0", "P=2"},
     {{"lines", "30"},
      {"width", "50"},
      {"margin", "3"},
      {"indent", "0"},
      {"paragraph_chance", "2"}}},
    {{"Q", "EOL=LF", "L=12"}, {{"quiet", "1"}, {"eol", "LF"}, {"L", "12"}}},
    {{"C=12", "H=3", "L=5"},
     {{"main_color", "12"}, {"header_color", "3"}, {"lines", "5"}}},
    {{"NOBUILTIN", "DO=1", "L=8"},
     {{"no_builtin", "yes"}, {"DO", "1"}, {"lines", "8"}}},
    // Choices the set's own load did not make: no reload makes them.
    {{"NOBUILTIN", "L=9"}, {{"no_builtin", "1"}, {"lines", "9"}}},
    {{"DO=380", "L=6"}, {{"forced_choice", "380"}, {"lines", "6"}}},
    {{"W=1", "L=3"}, {{"width", "1"}, {"lines", "3"}}},
    {{"FORMAT=HTML", "UNITS=SENTENCES", "L=7"},
     {{"format", "html"}, {"units", "sentences"}, {"lines", "7"}}},
    {{"FORMAT=TEXT", "W=40", "L=20"},
     {{"format", "text"}, {"width", "40"}, {"lines", "20"}}},
    {{"FORMAT=JSON", "UNITS=WORDS", "L=33"},
     {{"format", "JSON"}, {"units", "words"}, {"lines", "33"}}},
    {{"FORMAT=HTMLPAGE", "UNITS=PARAGRAPHS", "L=2"},
     {{"format", "htmlpage"}, {"units", "paragraphs"}, {"lines", "2"}}},
    {{"FORMAT=MARKDOWN"}, {{"format", "markdown"}}},
};

// The init call must come first, as it fills in the defaults the options then change. A seed of 0
// is a seed like any other, so seed_given has to say that one was set.
bw_options options_of(const OptionCase& c, uint32_t seed) {
  bw_options o;
  bw_options_init(&o);
  for (const auto& [name, value] : c.options)
    EXPECT_EQ(bw_options_set(&o, name, value), BW_OK) << name << "=" << value;
  o.seed_given = 1;
  o.seed = seed;
  return o;
}

// Owns what a test opens through it: open_files and open_texts note each set, and TearDown closes
// them before the temporary files go. A set opened by calling the library directly is not noted
// here.
class Library : public ::testing::Test {
 protected:
  void TearDown() override {
    for (bw_set* set : sets_) bw_close(set);
    if (!temp_.empty()) remove_temp_directory(temp_);
  }
  bw_set* open_files(const std::string& words, const std::string& structures) {
    bw_set* set = nullptr;
    bw_error error;
    bw_status status =
        bw_open_files(words.c_str(), structures.c_str(), &set, &error);
    EXPECT_EQ(status, BW_OK) << error.message;
    sets_.push_back(set);
    return set;
  }
  // The sizes are passed along with the pointers, so the library is told where each text ends and
  // need not look for a terminator.
  bw_set* open_texts(const std::string& words, const std::string& structures) {
    bw_set* set = nullptr;
    bw_error error;
    EXPECT_EQ(bw_open_texts(words.data(), words.size(), structures.data(),
                            structures.size(), &set, &error),
              BW_OK)
        << error.message;
    sets_.push_back(set);
    return set;
  }
  std::string file(const std::string& name, const std::string& contents) {
    // The directory is made on the first call and shared by the later ones. Until then temp_ is
    // empty, so a test that builds paths from temp_ itself has to call file first.
    if (temp_.empty()) temp_ = make_temp_directory();
    std::string path = temp_ + "/" + name;
    EXPECT_TRUE(write_file(path, contents));
    return path;
  }

  std::vector<bw_set*> sets_;
  std::string temp_;
};

// Four sets, thirteen option cases and four seeds make 208 runs of the command line, each compared
// with the library byte for byte.
TEST_F(Library, TextEqualsTheCommandLinesForEverySetOptionAndSeed) {
  const std::pair<std::string, std::string> sets[] = {
      {shipped("babblewright", ".dct"), shipped("babblewright", ".sen")},
      {shipped("space", ".dct"), shipped("space", ".sen")},
      {shipped("gothic", ".dct"), shipped("gothic", ".sen")},
      // Laid out by characters, not bytes.
      {source_path("tests/data/utf8.dct"), source_path("tests/data/utf8.sen")},
  };
  for (const auto& [words, structures] : sets) {
    // Opened once for all 52 runs on these files, so an option that stuck to the set after one run
    // would spoil the text of the next.
    bw_set* set = open_files(words, structures);
    for (const OptionCase& c : k_option_cases) {
      for (uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("FW=" + words);
        arguments.push_back("FS=" + structures);
        // The command line gets the seed as a signed number: 0xFFFFFFFF goes out as SEED=-1, which
        // has the same 32 bits.
        arguments.push_back("SEED=" +
                            std::to_string(static_cast<int32_t>(seed)));
        RunResult cli = run_babblewright(arguments);
        // Stops the test here, since the output of a failed command line is nothing to compare
        // with.
        ASSERT_EQ(cli.exit_code, 0) << cli.err;
        TextRun run = generate(set, options_of(c, seed));
        EXPECT_EQ(run.status, BW_OK);
        EXPECT_EQ(run.text, cli.out) << words << " seed " << seed << " "
                                     << testing::PrintToString(arguments);
      }
    }
  }
}

TEST_F(Library, TextsInMemoryGiveWhatTheirFilesGive) {
  std::string words = read_file(shipped("kitchen", ".dct"));
  std::string structures = read_file(shipped("kitchen", ".sen"));
  bw_set* from_files =
      open_files(shipped("kitchen", ".dct"), shipped("kitchen", ".sen"));
  bw_set* from_texts = open_texts(words, structures);
  // The case with its own width, margin and indent, so the comparison covers the layout too and
  // not just the words.
  bw_options o = options_of(k_option_cases[1], 7);
  EXPECT_EQ(generate(from_texts, o).text, generate(from_files, o).text);
}

TEST_F(Library, TwoSetsOpenAtOnceGiveWhatTwoSeparateRunsGive) {
  bw_set* a = open_files(shipped("space", ".dct"), shipped("space", ".sen"));
  // The words hold one noun and one adjective, and @ is set to stand for an adjective, so the
  // template can only give the purple teapot looked for at the end.
  bw_set* b =
      open_texts("1 teapot\n16 purple\n", "- one\n:@=ADJ\nThe @ teapot.\n");
  bw_options o = options_of(k_option_cases[0], 3);
  // Both references are taken before the interleaved rounds, each from a run with the same options
  // and seed.
  std::string a_alone = generate(a, o).text;
  std::string b_alone = generate(b, o).text;
  // Interleaved, and each run twice: no run leaves anything for the next.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(generate(b, o).text, b_alone);
    EXPECT_EQ(generate(a, o).text, a_alone);
  }
  // Were the two texts equal, a mix-up of the sets would pass unseen above.
  EXPECT_NE(a_alone, b_alone);
  EXPECT_NE(b_alone.find("purple teapot"), std::string::npos);
}

// Eight threads at once, on one shared set and on sets of their own, with
// every kind of output and the tools: each text is the one the same call
// gives alone.
TEST_F(Library, ThreadsGiveWhatEachCallGivesAlone) {
  constexpr int k_threads = 8;
  constexpr int k_calls = 12;
  bw_set* shared = open_files(shipped("babblewright", ".dct"),
                              shipped("babblewright", ".sen"));
  const char* themes[] = {"space", "gothic", "kitchen", "corporate"};
  std::vector<bw_set*> own;
  for (int t = 0; t < k_threads; ++t) {
    std::string theme = themes[t % 4];
    // The first four threads get sets read from files, the last four the same themes from memory,
    // so both ways of opening are run in parallel.
    own.push_back(
        t < 4 ? open_files(shipped(theme, ".dct"), shipped(theme, ".sen"))
              : open_texts(read_file(shipped(theme, ".dct")),
                           read_file(shipped(theme, ".sen"))));
  }
  // One generation with its inputs and both results: alone is filled before any thread starts,
  // together by the one thread that owns the row.
  struct Call {
    bw_set* set;
    bw_options options;
    std::string alone;
    std::string together;
  };
  std::vector<std::vector<Call>> calls(k_threads);
  for (int t = 0; t < k_threads; ++t) {
    for (int i = 0; i < k_calls; ++i) {
      // Shifting by the thread number makes the threads use different options at the same step: at
      // i = 0 thread 0 takes entry 0 and thread 5 takes entry 5.
      const OptionCase& c = k_option_cases[(t + i) % std::size(k_option_cases)];
      bw_options o = options_of(c, static_cast<uint32_t>(t * 1000 + i));
      // Even calls go to the shared set and odd ones to the thread's own, so each thread makes six
      // of both and switches between them.
      calls[t].push_back(Call{i % 2 == 0 ? shared : own[t], o, "", ""});
    }
  }
  // The tools load and check sets of their own, each call apart.
  auto tools = [](bw_set* set, uint32_t seed) {
    bw_options o;
    bw_options_init(&o);
    o.seed = seed;
    o.seed_given = 1;
    o.lines = 3;
    std::string text;
    // A failure becomes part of the text, so a tool that fails only when run beside others shows
    // up as a difference.
    if (bw_trace_to(set, &o, append, &text) != BW_OK) text += "[trace failed]";
    bw_report* report = nullptr;
    if (bw_verify(set, &o, &report) != BW_OK) return text + "[verify failed]";
    for (size_t i = 0; i < report->count; ++i)
      text += std::string(report->findings[i].message) + "\n";
    // The messages were copied into text above, so nothing refers to the report once it is freed.
    bw_report_free(report);
    return text;
  };
  std::vector<std::string> tools_alone(k_threads), tools_together(k_threads);
  // All single results must be complete before the first thread starts, otherwise they would not
  // be results of a call alone.
  for (auto& list : calls)
    for (Call& call : list) call.alone = generate(call.set, call.options).text;
  for (int t = 0; t < k_threads; ++t) tools_alone[t] = tools(own[t], t + 1);
  // Opens and closes of their own meet the generations too.
  std::vector<std::thread> threads;
  // Filled with an error beforehand, so a thread that never stores its status cannot pass for a
  // successful open. Each thread writes its own element and no lock is needed.
  std::vector<bw_status> opened(k_threads, BW_E_ARGUMENT);
  for (int t = 0; t < k_threads; ++t) {
    // The thread number is captured by value because the loop changes it while the threads run;
    // the vectors are captured by reference and outlive them through the joins below.
    threads.emplace_back([&, t] {
      bw_set* theme = nullptr;
      opened[t] = bw_open_theme(themes[t % 4], &theme, nullptr);
      for (Call& call : calls[t])
        call.together = generate(call.set, call.options).text;
      tools_together[t] = tools(own[t], t + 1);
      bw_close(theme);
    });
  }
  // No result may be read before its thread has ended, so all checks wait until after the joins.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < k_threads; ++t) {
    EXPECT_EQ(opened[t], BW_OK);
    EXPECT_FALSE(tools_alone[t].empty());
    EXPECT_EQ(tools_together[t], tools_alone[t]) << "thread " << t << " tools";
    for (int i = 0; i < k_calls; ++i) {
      const Call& call = calls[t][i];
      // Two empty texts would be equal too, so the reference has to hold something for the next
      // check to mean anything.
      EXPECT_FALSE(call.alone.empty());
      EXPECT_EQ(call.together, call.alone) << "thread " << t << " call " << i;
    }
  }
}

TEST_F(Library, FailedOpensSayWhyAndLeaveNoSet) {
  // These calls also create temp_, from which the missing paths in the table are built.
  std::string bad_mask = file("bad.dct", "1 teapot\nx12 kettle\n");
  std::string good = file("good.sen", "- a\nA sentence.\n");
  std::string words = file("good.dct", "1 teapot\n");
  // The text in in_message has to occur somewhere in the error message. An empty one is found in
  // any string, so those cases check the status and the pointer alone.
  struct Case {
    const char* what;
    std::string words, structures;
    bw_status status;
    const char* in_message;
  } cases[] = {
      {"missing word file", temp_ + "/none.dct", good, BW_E_NOT_FOUND,
       "none.dct"},
      {"missing structure file", words, temp_ + "/none.sen", BW_E_NOT_FOUND,
       "none.sen"},
      {"a directory", temp_, good, BW_E_OPEN, ""},
      {"a bad mask", bad_mask, good, BW_E_BAD_MASK, "bad.dct:2: a mask"},
      {"an empty name", "", good, BW_E_ARGUMENT, ""},
      {"a name too long", std::string(300, 'a'), good, BW_E_ARGUMENT, ""},
  };
  for (const Case& c : cases) {
    // Starts as a pointer that is not null, so the check below proves that the failed open cleared
    // it. The value is only compared and never followed.
    bw_set* set = reinterpret_cast<bw_set*>(1);
    bw_error error;
    EXPECT_EQ(
        bw_open_files(c.words.c_str(), c.structures.c_str(), &set, &error),
        c.status)
        << c.what;
    EXPECT_EQ(set, nullptr) << c.what;
    EXPECT_EQ(error.status, c.status) << c.what;
    EXPECT_NE(std::string(error.message).find(c.in_message), std::string::npos)
        << c.what << ": " << error.message;
  }
  bw_set* set = nullptr;
  EXPECT_EQ(bw_open_theme("no-such-theme", &set, nullptr), BW_E_NOT_FOUND);
  // A theme is looked up by name in the theme directories only.
  file("c.dct", "1 secret\n");
  file("c.sen", "- a\nSecret.\n");
  for (const std::string& name :
       {std::string("../c"), temp_ + "/c", std::string(".."),
        std::string("c\x1b]0;x\x07")}) {
    bw_error error;
    EXPECT_EQ(bw_open_theme(name.c_str(), &set, &error), BW_E_ARGUMENT) << name;
    EXPECT_NE(std::string(error.message).find("bw_open_files takes paths"),
              std::string::npos)
        << error.message;
  }
  // Eight bytes reach just past $zz and its blank, so the bad mask is inside the text even though
  // the word after it is cut off.
  EXPECT_EQ(bw_open_texts("1 a\n$zz b\n", 8, "", 0, &set, nullptr),
            BW_E_BAD_MASK);
  EXPECT_EQ(bw_open_files(nullptr, "x", &set, nullptr), BW_E_ARGUMENT);
  // The place for the set is required, unlike the one for the error, which the calls above leave
  // null.
  EXPECT_EQ(bw_open_files("x", "y", nullptr, nullptr), BW_E_ARGUMENT);
}

// Without templates the command line stops with exit 1; the library writes
// nothing and says so.
TEST_F(Library, ASetWithoutTemplatesSaysItHasNoText) {
  std::string words = file("w.dct", "1 teapot\n16 purple\n");
  std::string structures = file("none.sen", "; no templates at all\n");
  RunResult cli =
      run_babblewright({"FW=" + words, "FS=" + structures, "SEED=5"});
  bw_set* set = open_files(words, structures);
  bw_set_info info;
  // The open itself succeeds: a set with two words and no template is a valid set, and only
  // generating from it fails.
  ASSERT_EQ(bw_set_describe(set, &info), BW_OK);
  EXPECT_EQ(info.words, 2);
  EXPECT_EQ(info.templates, 0);
  bw_options o = options_of(k_option_cases[0], 5);
  TextRun run = generate(set, o);
  EXPECT_EQ(run.status, BW_E_NO_TEXT);
  EXPECT_EQ(run.text, "");
  EXPECT_EQ(cli.exit_code, 1);
  // Templates that yield nothing, with the built-ins left out, likewise.
  bw_set* empty = open_texts("1 teapot\n", "- a\n- b\n");
  // With the built-in templates allowed, they could supply a text and the two empty ones would go
  // unnoticed.
  o.no_builtin = 1;
  char buffer[256];
  EXPECT_EQ(bw_generate(empty, &o, buffer, sizeof buffer, nullptr),
            BW_E_NO_TEXT);
  // A word file without a word, as the command line's exit 1.
  bw_set* wordless = open_texts("; nothing\n0 zero\n", "- a\nHello.\n");
  // Put back so that the next failure comes from the missing words and not from this option.
  o.no_builtin = 0;
  EXPECT_EQ(bw_generate(wordless, &o, buffer, sizeof buffer, nullptr),
            BW_E_NO_TEXT);
}

TEST_F(Library, TheBufferHoldsTheTextOrItsStartAndItsLength) {
  bw_set* set = open_files(shipped("babblewright", ".dct"),
                           shipped("babblewright", ".sen"));
  bw_options o = options_of(k_option_cases[0], 11);
  std::string whole = generate(set, o).text;
  // One place more than the text, for the NUL. The x filling means the terminator is there only if
  // the call wrote it.
  std::vector<char> buffer(whole.size() + 1, 'x');
  size_t length = 0;
  EXPECT_EQ(bw_generate(set, &o, buffer.data(), buffer.size(), &length), BW_OK);
  EXPECT_EQ(length, whole.size());
  EXPECT_EQ(std::string(buffer.data()), whole);
  // One byte short: the NUL takes the last place.
  EXPECT_EQ(bw_generate(set, &o, buffer.data(), whole.size(), &length),
            BW_E_TRUNCATED);
  // The length is that of the whole text and not of the part that fitted, so a caller can make a
  // buffer of length + 1 and call again.
  EXPECT_EQ(length, whole.size());
  EXPECT_EQ(std::string(buffer.data()), whole.substr(0, whole.size() - 1));
  // A null buffer of size 0 is a way to ask for the length alone; the status is still
  // BW_E_TRUNCATED.
  EXPECT_EQ(bw_generate(set, &o, nullptr, 0, &length), BW_E_TRUNCATED);
  EXPECT_EQ(length, whole.size());
}

int stop_at_once(void*, const char*, size_t) { return 1; }

// Tries to use the set from inside its own run. It returns 0 only if that is refused with
// BW_E_BUSY; any other answer stops the outer run, which then ends with BW_E_STOPPED in place of
// the expected BW_OK.
int call_back_in(void* context, const char*, size_t) {
  auto* set = static_cast<bw_set*>(context);
  char buffer[8];
  return bw_generate(set, nullptr, buffer, sizeof buffer, nullptr) == BW_E_BUSY
             ? 0
             : 1;
}

TEST_F(Library, ACallbackMayStopTheRunButNotCallIn) {
  bw_set* set = open_files(shipped("babblewright", ".dct"),
                           shipped("babblewright", ".sen"));
  bw_options o = options_of(k_option_cases[0], 1);
  o.lines = 2000000000;  // stopped long before
  EXPECT_EQ(bw_generate_to(set, &o, stop_at_once, nullptr), BW_E_STOPPED);
  o.lines = 4;
  // The set is passed twice, once to run and once as the context the callback calls back into.
  EXPECT_EQ(bw_generate_to(set, &o, call_back_in, set), BW_OK);
  // The set works on after both.
  EXPECT_EQ(generate(set, o).status, BW_OK);
}

// A program built against an older header has a smaller struct: nothing
// past its size is written (AddressSanitizer sees the heap block's end).
TEST_F(Library, OptionsKeepToTheCallersStructSize) {
  // The struct is cut off just before format, so format and what follows it do not exist for this
  // caller.
  constexpr size_t k_old_size = offsetof(bw_options, format);
  auto* old = static_cast<bw_options*>(malloc(k_old_size));
  // The size has to be given here, as the pointer's type stands for the full struct and not for
  // the shorter block behind it.
  bw_options_init_size(old, k_old_size);
  EXPECT_EQ(old->size, k_old_size);
  EXPECT_EQ(old->lines, 4);
  // lines lies before the cut and can still be set.
  EXPECT_EQ(bw_options_set(old, "lines", "9"), BW_OK);
  EXPECT_EQ(old->lines, 9);
  // Each of these writes a field the old struct lacks.
  for (const char* name : {"format", "units", "width"})
    EXPECT_EQ(bw_options_set(old, name, "1"), BW_E_ARGUMENT) << name;
  bw_set* set = open_texts("1 teapot\n", "- a\nA %.\n");
  char text[4096];
  // Reading has to respect the size as well as writing: the run must do without the fields the
  // block does not hold.
  EXPECT_EQ(bw_generate(set, old, text, sizeof text, nullptr), BW_OK);
  free(old);
}

// A stream goes on with one random sequence: its first call is the plain
// call's, the next ones continue it, and the same seed repeats them all.
TEST_F(Library, AStreamContinuesOneSequence) {
  bw_set* set = open_files(shipped("babblewright", ".dct"),
                           shipped("babblewright", ".sen"));
  bw_options o = options_of(k_option_cases[0], 11);
  o.format = BW_FORMAT_TEXT;
  // Opens a new stream from the same options each time and makes four calls on it, so calling this
  // twice shows whether the whole sequence repeats.
  auto next_calls = [&] {
    bw_stream* stream = nullptr;
    EXPECT_EQ(bw_stream_open(set, &o, &stream), BW_OK);
    std::vector<std::string> texts;
    const std::pair<bw_units, int32_t> calls[] = {{BW_UNITS_SENTENCES, 1},
                                                  {BW_UNITS_SENTENCES, 3},
                                                  {BW_UNITS_WORDS, 7},
                                                  {BW_UNITS_PARAGRAPHS, 2}};
    for (auto [units, count] : calls) {
      std::string text;
      EXPECT_EQ(bw_stream_next_to(stream, units, count, append, &text), BW_OK);
      texts.push_back(text);
    }
    bw_stream_close(stream);
    return texts;
  };
  std::vector<std::string> texts = next_calls();
  // The plain calls to compare with: the same seed and format, with the unit and the count put
  // into the options and not passed to the call.
  bw_options one = o;
  one.units = BW_UNITS_SENTENCES;
  one.lines = 1;
  EXPECT_EQ(texts[0], generate(set, one).text);
  one.lines = 3;
  // The plain call for three sentences starts the sequence anew, while the stream's second call
  // goes on after the first sentence, so the texts differ.
  EXPECT_NE(texts[1], generate(set, one).text);
  // Counts the marks that end a sentence: three sentences asked for must give three marks in
  // total.
  EXPECT_EQ(std::count(texts[1].begin(), texts[1].end(), '.') +
                std::count(texts[1].begin(), texts[1].end(), '!') +
                std::count(texts[1].begin(), texts[1].end(), '?'),
            3)
      << texts[1];
  EXPECT_EQ(next_calls(), texts);
  // A buffer too small for the text keeps its start, and says so.
  bw_stream* stream = nullptr;
  ASSERT_EQ(bw_stream_open(set, &o, &stream), BW_OK);
  // Room for seven characters and the NUL, which is why the first seven of the sentence are
  // expected below.
  char small[8];
  size_t length = 0;
  EXPECT_EQ(bw_stream_next(stream, BW_UNITS_SENTENCES, 1, small, sizeof small,
                           &length),
            BW_E_TRUNCATED);
  EXPECT_EQ(length, texts[0].size());
  EXPECT_EQ(std::string(small), texts[0].substr(0, 7));
  // A count of 0 is refused as a bad argument and not answered with an empty text.
  EXPECT_EQ(bw_stream_next(stream, BW_UNITS_SENTENCES, 0, small, sizeof small,
                           &length),
            BW_E_ARGUMENT);
  bw_stream_close(stream);
}

TEST_F(Library, OptionsAreReadOrRefused) {
  // Several values lie just past a bound: 32768 for the width, 129 for the margin, 16 for a colour
  // and 4294967296, which is 2 to the power 32, for the seed. LINES and W show that case does not
  // matter and that short names work.
  struct Case {
    const char* name;
    const char* value;
    bw_status status;
  } cases[] = {
      {"lines", "0", BW_E_ARGUMENT},
      {"LINES", "2147483647", BW_OK},
      {"width", "32768", BW_E_ARGUMENT},
      {"W", "$40", BW_OK},
      {"margin", "129", BW_E_ARGUMENT},
      {"indent", "-1", BW_E_ARGUMENT},
      {"header_color", "-1", BW_OK},
      {"main_color", "16", BW_E_ARGUMENT},
      {"seed", "-1", BW_OK},
      {"seed", "0xFFFFFFFF", BW_OK},
      {"seed", "4294967296", BW_E_ARGUMENT},
      {"seed", "12x", BW_E_ARGUMENT},
      {"quiet", "maybe", BW_E_ARGUMENT},
      {"eol", "lf", BW_OK},
      {"eol", "CR", BW_E_ARGUMENT},
      {"format", "html", BW_OK},
      {"units", "furlongs", BW_E_ARGUMENT},
      {"pause", "3", BW_E_ARGUMENT},
      {"", "1", BW_E_ARGUMENT},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so an accepted value does not carry over into the next one.
    bw_options o;
    bw_options_init(&o);
    EXPECT_EQ(bw_options_set(&o, c.name, c.value), c.status)
        << c.name << "=" << c.value;
  }
  bw_options o;
  bw_options_init(&o);
  ASSERT_EQ(bw_options_set(&o, "seed", "-1"), BW_OK);
  // A negative seed is kept as its 32 bits, so -1 and 0xFFFFFFFF are the same seed.
  EXPECT_EQ(o.seed, 0xFFFFFFFFu);
  EXPECT_EQ(o.seed_given, 1);

  bw_set* set = open_texts("1 teapot\n", "- a\nThe teapot.\n");
  // These values are stored straight into the struct, past the checks of bw_options_set, so
  // bw_generate has to test the ranges itself.
  struct Field {
    int32_t bw_options::*field;
    int32_t value;
    bw_status status;
  } fields[] = {
      {&bw_options::width, 0, BW_E_ARGUMENT},
      {&bw_options::paragraph_chance, 0, BW_E_ARGUMENT},
      {&bw_options::format, BW_FORMAT_HTML, BW_OK},
      {&bw_options::format, 6, BW_E_ARGUMENT},
      {&bw_options::units, BW_UNITS_WORDS, BW_OK},
      {&bw_options::units, 17, BW_E_ARGUMENT},
  };
  for (const Field& f : fields) {
    // Resets the field the case before changed, so just one field differs from its default in each
    // run.
    bw_options_init(&o);
    o.*f.field = f.value;
    char buffer[4096];
    EXPECT_EQ(bw_generate(set, &o, buffer, sizeof buffer, nullptr), f.status);
  }
}

// Each option of the table, set to the default the table gives, leaves
// the options as bw_options_init made them, but for the marks a set
// leaves (colours on, a width or a seed given).
TEST_F(Library, EveryOptionOfTheTableTakesItsOwnDefault) {
  size_t count = 0;
  // The table has no count of its own to ask for here: the loop ends when bw_option_at returns
  // null for an index past the end.
  for (size_t i = 0; const bw_option_info* info = bw_option_at(i); ++i) {
    ++count;
    std::string value = std::to_string(info->default_value);
    // For an option with named values the default is an index into a list parted by bars. With
    // a|b|c and a default of 1, one pass leaves b|c and the cut at the next bar gives b. For the
    // last name there is no bar and the rest is taken whole.
    if (info->values != nullptr) {
      std::string words = info->values;
      for (int64_t k = 0; k < info->default_value; ++k)
        words = words.substr(words.find('|') + 1);
      value = words.substr(0, words.find('|'));
    }
    bw_options fresh;
    bw_options_init(&fresh);
    bw_options o = fresh;
    ASSERT_EQ(bw_options_set(&o, info->name, value.c_str()), BW_OK)
        << info->name << "=" << value;
    o.colors = fresh.colors;
    o.width_given = fresh.width_given;
    o.seed_given = fresh.seed_given;
    // Comparing the whole struct also catches an option that writes its value into a field
    // belonging to another.
    EXPECT_EQ(0, memcmp(&o, &fresh, sizeof o)) << info->name << "=" << value;
    EXPECT_TRUE(std::string_view("number|choice|flag").find(info->type) !=
                std::string_view::npos)
        << info->name;
  }
  // Has to be changed along with the table whenever an option is added or removed.
  EXPECT_EQ(15u, count);
}

TEST_F(Library, VerifyGivesTheCommandLinesFindings) {
  std::string words = file("w.dct", "1 teapot\n16 purple\n0 nothing\n");
  std::string structures = file(
      "s.sen", "- one\n:@=ADJ\n:#=VERB\n:%=NOSUCH\nThe @ teapot likes to #.\n");
  RunResult cli =
      run_babblewright({"VERIFY", "FW=" + words, "FS=" + structures});
  bw_set* set = open_files(words, structures);
  bw_report* report = nullptr;
  ASSERT_EQ(bw_verify(set, nullptr, &report), BW_OK);
  std::string lines;
  for (size_t i = 0; i < report->count; ++i) {
    const bw_finding& f = report->findings[i];
    // Rebuilds the command line's form, such as s.sen:4: error: and the message. The line number
    // is left out when it is 0.
    lines += std::string(f.file) +
             (f.line > 0 ? ":" + std::to_string(f.line) : "") +
             (f.severity == BW_SEVERITY_ERROR ? ": error: " : ": warning: ") +
             f.message + "\n";
  }
  EXPECT_GT(report->errors, 0);
  // Searched for and not compared as a whole, because the output also holds a summary. The
  // findings must still stand there in one piece and in the same order.
  EXPECT_NE(cli.out.find(lines), std::string::npos) << lines << "\n---\n"
                                                    << cli.out;
  EXPECT_EQ(static_cast<size_t>(report->errors + report->warnings),
            report->count);
  // The text stops at warning without an s, so it matches one warning as well as several.
  EXPECT_NE(cli.out.find(std::to_string(report->errors) + " errors, " +
                         std::to_string(report->warnings) + " warning"),
            std::string::npos);
  bw_report_free(report);

  // Texts in memory are named for what they are, in messages too.
  bw_set* texts = open_texts(read_file(words), read_file(structures));
  // The same contents as the files above, so the findings are the same and only the names in them
  // change, to words and structures.
  ASSERT_EQ(bw_verify(texts, nullptr, &report), BW_OK);
  std::string named;
  for (size_t i = 0; i < report->count; ++i)
    named += std::string(report->findings[i].file) + ": " +
             report->findings[i].message + "\n";
  bw_report_free(report);
  EXPECT_NE(named.find("words: the -ly form"), std::string::npos) << named;
  EXPECT_NE(named.find("structures: unknown keyword"), std::string::npos)
      << named;
  EXPECT_NE(named.find("(needed by structures:3)"), std::string::npos) << named;
}

TEST_F(Library, TraceIsTheCommandLinesTrace) {
  std::string words = shipped("fantasy", ".dct");
  std::string structures = shipped("fantasy", ".sen");
  RunResult cli = run_babblewright(
      {"TRACE", "SEED=9", "L=6", "FW=" + words, "FS=" + structures});
  bw_set* set = open_files(words, structures);
  bw_options o = options_of(k_option_cases[0], 9);
  o.lines = 6;
  std::string trace;
  ASSERT_EQ(bw_trace_to(set, &o, append, &trace), BW_OK);
  // The whole output is compared, including the empty lines the report begins with.
  EXPECT_EQ(trace, cli.out);
}

// A trace's records, written out as the command line writes its lines.
struct TraceRecords {
  std::string text;
  std::vector<std::string> heads;  // "LINE: template K[: TITLE]"
  // Left at -1, the trace runs to its end.
  int lines_left = -1;             // stop after this many lines, if >= 0
  bool stopped = false;
  int after_stop = 0;  // records passed after the stop
};

int record_sentence(void* context, const char* text) {
  auto* r = static_cast<TraceRecords*>(context);
  // Once a stop was asked for, a further record is counted and not written. The count is returned
  // and is not 0, so it asks to stop again.
  if (r->stopped) return ++r->after_stop;
  r->text += std::string(text) + "\n";
  return 0;
}

int record_line(void* context, const bw_trace_line* line) {
  auto* r = static_cast<TraceRecords*>(context);
  if (r->stopped) return ++r->after_stop;
  // Two blanks for each level: a line of depth 2 starts with four.
  r->text +=
      std::string(2 * static_cast<size_t>(line->depth), ' ') + line->text;
  // The place is optional in two steps: without a file nothing is added, and with a file but no
  // line number above 0 the file stands alone.
  if (line->file != nullptr)
    r->text += std::string(" (") + line->file +
               (line->line > 0 ? ":" + std::to_string(line->line) : "") + ")";
  r->text += "\n";
  // The count is tested before it falls: with 3 the first three lines leave 2, 1 and 0, and the
  // fourth, already written above, asks to stop. A negative count fails the first test and is left
  // as it is.
  r->stopped = r->lines_left >= 0 && r->lines_left-- == 0;
  return r->stopped ? 1 : 0;
}

// Builds heads like 12: template 3: greeting. An empty title, not a null one, means there is none,
// and the last colon is then dropped.
int record_sample(void* context, int32_t k, int32_t line, const char* title) {
  static_cast<TraceRecords*>(context)->heads.push_back(
      std::to_string(line) + ": template " + std::to_string(k) +
      (title[0] != '\0' ? std::string(": ") + title : ""));
  return 0;
}

// The entries go by position, so their order has to be that of the struct: sentence, line, sample.
constexpr bw_trace_callbacks k_record_trace = {record_sentence, record_line,
                                               record_sample};

TEST_F(Library, TraceRecordsAreTheTracesLines) {
  for (const char* theme : {"fantasy", "noir"}) {
    bw_set* set = open_files(shipped(theme, ".dct"), shipped(theme, ".sen"));
    bw_options o = options_of(k_option_cases[0], 9);
    o.lines = 12;
    std::string trace;
    ASSERT_EQ(bw_trace_to(set, &o, append, &trace), BW_OK);
    TraceRecords records;
    ASSERT_EQ(bw_trace_records(set, &o, &k_record_trace, &records), BW_OK);
    // The report's two empty lines before the first sentence are no record.
    EXPECT_EQ("\n\n" + records.text, trace) << theme;

    // A callback that asks to stop gets nothing more.
    TraceRecords stopped;
    // Stops in the middle of the trace, after some text has come and with more to follow.
    stopped.lines_left = 3;
    EXPECT_EQ(bw_trace_records(set, &o, &k_record_trace, &stopped),
              BW_E_STOPPED);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.after_stop, 0);
    // What came before the stop has to be the beginning of the full trace, so stopping changes
    // nothing in the records already passed.
    EXPECT_EQ(stopped.text, records.text.substr(0, stopped.text.size()));
  }
}

// Each template's head as a record before its sentences, which are the
// report's lines but for the heading, the heads and the empty lines.
TEST_F(Library, TracedSampleRecordsAreTheReportsLines) {
  bw_set* set =
      open_files(shipped("kitchen", ".dct"), shipped("kitchen", ".sen"));
  bw_options o = options_of(k_option_cases[0], 5);
  std::string text;
  ASSERT_EQ(bw_samples_trace_to(set, &o, 2, append, &text), BW_OK);
  TraceRecords records;
  ASSERT_EQ(bw_samples_trace_records(set, &o, 2, &k_record_trace, &records),
            BW_OK);
  bw_set_info info;
  bw_set_describe(set, &info);
  // One head for each template of the set, even for one that writes nothing.
  ASSERT_EQ(records.heads.size(), static_cast<size_t>(info.templates));
  std::istringstream lines(text);
  std::string line, expected;
  std::getline(lines, line);  // "Samples of ..."
  // The index of the next head expected. Heads are looked for in order and one at a time, so each
  // is taken out of the report once.
  size_t head = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // Compared by the end of the line, because the report puts the file name before the line
    // number and the record has no file name.
    if (head < records.heads.size() && line.ends_with(records.heads[head])) {
      ++head;
      continue;
    }
    expected += line + "\n";
  }
  // If a head were missing from the report, the count would stop there and the later ones would
  // not be matched either.
  EXPECT_EQ(head, records.heads.size());
  EXPECT_EQ(records.text, expected);
}

TEST_F(Library, TracedSamplesAreTheCommandLinesReport) {
  for (const char* theme : {"kitchen", "gothic"}) {
    std::string words = shipped(theme, ".dct");
    std::string structures = shipped(theme, ".sen");
    bw_set* set = open_files(words, structures);
    RunResult cli = run_babblewright(
        {"FW=" + words, "FS=" + structures, "SAMPLES=2", "TRACE", "SEED=5"});
    ASSERT_EQ(cli.exit_code, 0) << cli.err;
    bw_options o = options_of(k_option_cases[0], 5);
    std::string text;
    EXPECT_EQ(bw_samples_trace_to(set, &o, 2, append, &text), BW_OK);
    // Here the heading and the heads are compared too, which the test of the records has to leave
    // out.
    EXPECT_EQ(text, cli.out) << theme;
  }
}

TEST_F(Library, SamplesAreTheCommandLinesAsData) {
  std::string words = shipped("corporate", ".dct");
  std::string structures = shipped("corporate", ".sen");
  RunResult cli = run_babblewright(
      {"SAMPLES=2", "SEED=4", "FW=" + words, "FS=" + structures});
  bw_set* set = open_files(words, structures);
  bw_options o = options_of(k_option_cases[0], 4);
  bw_samples* samples = nullptr;
  ASSERT_EQ(bw_samples_get(set, &o, 2, &samples), BW_OK);
  bw_set_info info;
  bw_set_describe(set, &info);
  ASSERT_EQ(samples->count, static_cast<size_t>(info.templates));
  // Written out again as the command line writes them.
  std::string again;
  for (size_t i = 0; i < samples->count; ++i) {
    const bw_sample& sample = samples->samples[i];
    // Templates are numbered from 1 while the array starts at 0.
    EXPECT_EQ(sample.template_number, static_cast<int32_t>(i + 1));
    again += std::string(samples->file) + ":" + std::to_string(sample.line) +
             ": template " + std::to_string(sample.template_number) +
             (sample.title[0] != '\0' ? std::string(": ") + sample.title : "") +
             "\n";
    ASSERT_EQ(sample.count, 2u);
    // A template that wrote nothing has an empty sentence in the data, where the command line
    // prints a note in its place.
    for (size_t k = 0; k < sample.count; ++k)
      again +=
          (sample.sentences[k][0] != '\0' ? std::string(sample.sentences[k])
                                          : "  (writes nothing)") +
          "\n";
    again += "\n";
  }
  bw_samples_free(samples);
  // A search is enough, as the command line's output may hold more than the samples; they still
  // have to be there as one block.
  EXPECT_NE(cli.out.find(again), std::string::npos) << again;

  bw_set* none = open_texts("1 teapot\n", "; none\n");
  // The pointer still has the address of the freed samples, so the null expected next shows that a
  // failed call clears it.
  EXPECT_EQ(bw_samples_get(none, &o, 1, &samples), BW_E_NO_TEXT);
  EXPECT_EQ(samples, nullptr);
  // The set has no templates here either, so this status shows that the count is checked before
  // the set is looked at.
  EXPECT_EQ(bw_samples_get(none, &o, 0, &samples), BW_E_ARGUMENT);
}

TEST_F(Library, StatusesHaveMessagesAndTheVersionIsTheHeaders) {
  EXPECT_STREQ(bw_version(), BW_VERSION_STRING);
  // Relies on the statuses being numbered without a gap and on BW_E_BUSY being the last: one added
  // after it needs a new bound here.
  for (int s = BW_OK; s <= BW_E_BUSY; ++s)
    EXPECT_STRNE(bw_status_message(static_cast<bw_status>(s)),
                 "unknown status");
  EXPECT_STREQ(bw_status_message(static_cast<bw_status>(99)), "unknown status");
}

}  // namespace
