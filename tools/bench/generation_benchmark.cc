// The generation run on one core: sentences into a sink that discards them,
// and the whole run (formatter and line output) into /dev/null and into a
// file. Uses the shipped data when it loads, else a small generated pair of
// data files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "driver/driver.h"
#include "engine/run.h"
#include "output/paragraph.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "support/console_capture.h"
#include "support/temp_files.h"
#include "util/random.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

// The command line's run, which every benchmark hands the core.
Run& run = command_line_run();

constexpr int32_t k_lines = 1000000;
constexpr uint32_t k_seed = 12345;

// A few words of every category and a handful of templates.
void write_generated_data(std::string* words, std::string* structures) {
  // Each entry is a category mask, a space and the word. The masks are single bits from 1 to 8192,
  // so each word here belongs to exactly one of the fourteen categories.
  const char* k_words[] = {
      "1 teapot",     "1 lighthouse keeper", "1 umbrella",  "2 teapots",
      "2 kettles",    "2 owls",              "4 paint",     "4 juggle",
      "4 carry",      "8 sadly",             "8 at dawn",   "8 quietly",
      "16 purple",    "16 enormous",         "16 tired",    "32 swimming",
      "32 humming",   "64 despair",          "64 glee",     "128 old mill",
      "128 cellar",   "256 kindness",        "512 watches", "512 wobbles",
      "1024 Aunt Mabel", "1024 the vicar",   "2048 beneath", "2048 behind",
      "4096 Good heavens", "4096 Crikey",    "8192 Meanwhile",
      "8192 Nevertheless",
  };
  std::string dct;
  for (const char* w : k_words) dct += std::string(w) + "\n";
  std::string sen;
  // The eight templates differ only in the number on their first line.
  for (int k = 0; k < 8; ++k) {
    sen += "- template " + std::to_string(k) + "\n";
    sen += ":@=NAME\n:#=ADJ\n:$=NOUN\n:%=PLVERB\n:&=PHRASE\n";
    sen += "@ took [# $ and % & every morning.\n";
    sen += "Nobody ever saw the $ again.\n";
  }
  *words = write_process_file("words.dct", dct);
  *structures = write_process_file("structures.sen", sen);
}

bool loaded = false;

// Loads the data once; every benchmark then starts from the same seed.
void prepare() {
  if (loaded) return;
  loaded = true;
  init_all_modules(run);
  init_arena(run.loading->arena, k_default_arena_bytes);
  use_terminal_for_testing(-1);
  init_console(run);
  std::string words = BABBLEWRIGHT_SOURCE_DIR "/data/babblewright.dct";
  std::string structures = BABBLEWRIGHT_SOURCE_DIR "/data/babblewright.sen";
  // Keep the loaders' own lines (none on success) off the benchmark's table.
  std::string discarded;
  capture_console_for_testing(run, &discarded);
  bool shipped =
      load_word_file(run,
                     data_file_source(ShortString(std::string_view(words))))
          .loaded() &&
      run.set->words.total_words > 0;
  if (shipped) {
    load_structure_file(
        run, data_file_source(ShortString(std::string_view(structures))));
    shipped = run.set->structures.table.template_count > 0;
  }
  if (!shipped) {
    init_all_modules(run);
    init_arena(run.loading->arena, k_default_arena_bytes);
    write_generated_data(&words, &structures);
    load_word_file(run, data_file_source(ShortString(std::string_view(words))));
    load_structure_file(
        run, data_file_source(ShortString(std::string_view(structures))));
  }
  capture_console_for_testing(run, nullptr);
  fprintf(stderr, "data: %s, %d words, %d templates\n",
          shipped ? "shipped" : "generated", run.set->words.total_words,
          run.set->structures.table.template_count);
}

int64_t sink_bytes = 0;
void discard(Run&, std::string_view piece) { sink_bytes += piece.size(); }

void BM_SentencesIntoDiscardingSink(benchmark::State& state) {
  prepare();
  set_random_seed(run.random, k_seed);
  set_sentence_sink(run, discard);
  sink_bytes = 0;
  int64_t sentences = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) produce_sentence(run, 0);
    sentences += 1000;
  }
  state.SetBytesProcessed(sink_bytes);
  state.SetItemsProcessed(sentences);
}
BENCHMARK(BM_SentencesIntoDiscardingSink);

// The whole run of a million 79-column lines with standard output on fd.
void run_generation(int fd) {
  Settings& s = run.settings;
  s.line_target = k_lines;
  s.width = 79;
  fflush(stdout);
  int saved_stdout = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  init_console(run);
  set_random_seed(run.random, k_seed);
  set_sentence_sink(run, write_sentence);
  generate_text(run);
  console_flush(run);
  dup2(saved_stdout, STDOUT_FILENO);
  close(saved_stdout);
  init_console(run);
}

// Every run writes the same text, the seed being fixed; measured once.
int64_t bytes_of_one_run() {
  static int64_t bytes = -1;
  if (bytes < 0) {
    std::string path = write_process_file("size.txt", "");
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    run_generation(fd);
    // The offset at the end of the file is its size, and so the byte count of the run.
    bytes = lseek(fd, 0, SEEK_END);
    close(fd);
    unlink(path.c_str());
  }
  return bytes;
}

void generate_into(benchmark::State& state, int fd, bool truncate) {
  prepare();
  int64_t bytes = bytes_of_one_run();
  for (auto _ : state) {
    if (truncate) {
      state.PauseTiming();
      if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        state.SkipWithError("cannot truncate the output file");
      state.ResumeTiming();
    }
    run_generation(fd);
  }
  state.SetBytesProcessed(bytes * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(run.paragraph.line_number) *
                          state.iterations());
}

void BM_GenerationIntoDevNull(benchmark::State& state) {
  int fd = open("/dev/null", O_WRONLY);
  generate_into(state, fd, false);
  close(fd);
}
BENCHMARK(BM_GenerationIntoDevNull)->Unit(benchmark::kMillisecond);

void BM_GenerationIntoFile(benchmark::State& state) {
  std::string path = write_process_file("out.txt", "");
  // No O_CREAT is needed, as write_process_file has already made the file.
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  generate_into(state, fd, true);
  close(fd);
  unlink(path.c_str());
}
BENCHMARK(BM_GenerationIntoFile)->Unit(benchmark::kMillisecond);

}  // namespace
