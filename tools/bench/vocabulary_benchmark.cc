// The vocabulary on one core: loading a word file of 32,767 words spread
// over every category, and producer calls over a realistic store (the
// shipped word file when it loads, else a generated one).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "driver/driver.h"
#include "engine/run.h"
#include "forms/compound.h"
#include "forms/inflection.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "support/console_capture.h"
#include "support/temp_files.h"
#include "util/random.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

// The command line's run, which every benchmark hands the core.
Run& run = command_line_run();

constexpr uint32_t k_seed = 12345;
constexpr int k_calls_per_round = 1000000;

// 32,767 lines of 3 to 14 letters: one category each in turn, every
// seventh word in two, every 97th holding a slot code, so that no category
// reaches its limit.
std::string largest_word_file() {
  static std::string path;
  if (!path.empty()) return path;
  std::string text;
  uint32_t x = 1;
  for (int i = 0; i < k_max_total_words; ++i) {
    int category = i % k_category_count;
    int mask = 1 << category;
    if (i % 7 == 0) mask |= 1 << ((category + 5) % k_category_count);
    text += std::to_string(mask);
    text += ' ';
    x = x * 1103515245u + 12345u;
    int length = 3 + static_cast<int>((x >> 16) % 12);
    for (int c = 0; c < length; ++c) {
      x = x * 1103515245u + 12345u;
      text += static_cast<char>('a' + (x >> 16) % 26);
    }
    if (i % 97 == 0) text += " ^";
    text += "\r\n";
  }
  path = write_process_file("largest.dct", text);
  return path;
}

void start_modules() {
  init_all_modules(run);
  init_arena(run.loading->arena, k_default_arena_bytes);
  use_terminal_for_testing(-1);
  init_console(run);
}

void BM_LoadLargestWordFile(benchmark::State& state) {
  ShortString name{std::string_view(largest_word_file())};
  start_modules();
  for (auto _ : state) {
    state.PauseTiming();
    init_arena(run.loading->arena, k_default_arena_bytes);
    state.ResumeTiming();
    load_word_file(run, data_file_source(name));
  }
  if (run.set->words.total_words != k_max_total_words)
    state.SkipWithError("the file did not load whole");
  state.SetItemsProcessed(state.iterations() * k_max_total_words);
}
BENCHMARK(BM_LoadLargestWordFile)->Unit(benchmark::kMillisecond);

// A few words of every category with some slot codes, for a machine
// without the shipped data.
std::string generated_word_file() {
  const char* words[] = {
      "1 teapot", "1 lighthouse keeper", "1 umbrella", "1 ^ kettle",
      "2 teapots", "2 kettles", "2 owls", "4 paint", "4 juggle", "4 carry",
      "8 sadly", "8 at dawn", "8 quietly", "16 purple", "16 enormous",
      "16 tired", "32 swimming", "32 humming", "64 despair", "64 glee",
      "128 old mill", "128 cellar", "256 kindness", "512 watches",
      "512 wobbles", "1024 Aunt Mabel", "1024 the vicar", "2048 beneath",
      "2048 behind", "4096 Good heavens", "4096 Crikey", "8192 Meanwhile",
      "8192 Nevertheless",
  };
  std::string text;
  for (const char* w : words) text += std::string(w) + "\r\n";
  return write_process_file("generated.dct", text);
}

void load_realistic_store() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  start_modules();
  std::string discarded;
  capture_console_for_testing(run, &discarded);
  bool shipped = load_word_file(run, data_file_source(BABBLEWRIGHT_SOURCE_DIR
                                                      "/data/babblewright.dct"))
                     .loaded() &&
                 run.set->words.total_words > 0;
  if (!shipped) {
    start_modules();
    load_word_file(
        run,
        data_file_source(ShortString(std::string_view(generated_word_file()))));
  }
  capture_console_for_testing(run, nullptr);
  fprintf(stderr, "store: %s, %d words\n", shipped ? "shipped" : "generated",
          run.set->words.total_words);
}

// A sentence restarts the budget; so does every call here, as if each
// were a sentence of its own.
void BM_ProduceNoun(benchmark::State& state) {
  load_realistic_store();
  set_random_seed(run.random, k_seed);
  for (auto _ : state) {
    for (int i = 0; i < k_calls_per_round; ++i) {
      restart_producer_budget(run);
      benchmark::DoNotOptimize(produce_noun(run));
    }
  }
  state.SetItemsProcessed(state.iterations() * k_calls_per_round);
}
BENCHMARK(BM_ProduceNoun)->Unit(benchmark::kMillisecond);

// The sixteen producers in turn, a million calls per round.
void BM_EveryProducer(benchmark::State& state) {
  using Producer = ShortString (*)(Run&);
  const Producer producers[16] = {
      produce_noun,   produce_prep,   produce_exclam, produce_plural,
      produce_verb,   produce_adverb, produce_adj,    produce_name,
      produce_pverb,  produce_snoun,  produce_place,  produce_trans,
      produce_obj,    produce_ness,   produce_phrase, produce_plverb,
  };
  load_realistic_store();
  set_random_seed(run.random, k_seed);
  for (auto _ : state) {
    for (int i = 0; i < k_calls_per_round; ++i) {
      restart_producer_budget(run);
      benchmark::DoNotOptimize(producers[i % 16](run));
    }
  }
  state.SetItemsProcessed(state.iterations() * k_calls_per_round);
}
BENCHMARK(BM_EveryProducer)->Unit(benchmark::kMillisecond);

}  // namespace
