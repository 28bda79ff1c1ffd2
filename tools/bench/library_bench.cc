// The library's figures, measured as a caller meets them: one sentence a
// call on the default set, opening the default set, and N threads
// generating from one shared set against one thread alone.
//
//   library_bench DATA_DIRECTORY
//
// A tool, run by hand or by tools/bench/run; nothing here is a test.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "babblewright.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bw_options one_sentence(uint32_t seed) {
  bw_options o;
  bw_options_init(&o);
  o.format = BW_FORMAT_TEXT;
  o.units = BW_UNITS_SENTENCES;
  o.lines = 1;
  o.seed_given = 1;
  o.seed = seed;
  return o;
}

// Calls a second for `seconds`, each one sentence into a buffer.
double sentence_calls(bw_set* set, double seconds, uint32_t first_seed) {
  char text[4096];
  int64_t calls = 0;
  Clock::time_point start = Clock::now();
  while (seconds_since(start) < seconds) {
    for (int i = 0; i < 1000; ++i) {
      bw_options o = one_sentence(first_seed + static_cast<uint32_t>(calls++));
      bw_generate(set, &o, text, sizeof text, nullptr);
    }
  }
  return static_cast<double>(calls) / seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: library_bench DATA_DIRECTORY\n");
    return 2;
  }
  std::string words = std::string(argv[1]) + "/babblewright.dct";
  std::string structures = std::string(argv[1]) + "/babblewright.sen";
  bw_set* set = nullptr;
  constexpr int k_opens = 200;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < k_opens; ++i) {
    if (set != nullptr) bw_close(set);
    if (bw_open_files(words.c_str(), structures.c_str(), &set, nullptr) !=
        BW_OK) {
      std::fprintf(stderr, "library_bench: cannot open %s\n", words.c_str());
      return 1;
    }
  }
  std::printf("open of the default set        %.3f ms\n",
              seconds_since(start) * 1000 / k_opens);
  double alone = sentence_calls(set, 1.0, 1);
  std::printf("one sentence a call, 1 thread  %.0f calls/s, %.2f us a call\n",
              alone, 1e6 / alone);
  for (int n : {2, 4, 8}) {
    std::vector<double> rates(static_cast<size_t>(n));
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
      threads.emplace_back([&, t] {
        rates[static_cast<size_t>(t)] =
            sentence_calls(set, 1.0, static_cast<uint32_t>(t) << 24);
      });
    for (std::thread& thread : threads) thread.join();
    double total = 0;
    for (double r : rates) total += r;
    std::printf(
        "%d threads on one set           %.0f calls/s, %.2f x one thread\n", n,
        total, total / alone);
  }
  bw_close(set);
  return 0;
}
