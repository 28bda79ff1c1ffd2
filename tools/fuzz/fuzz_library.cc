// The library's C interface on texts in memory: the first byte sets the
// options, the rest is a word file, a NUL byte and a structure file. Every
// input is opened, generated from into a fixed buffer, then again by three
// threads at once (each must give the same text, and one continues a
// stream), for half of them checked by VERIFY and for a quarter sampled,
// then closed; any status is fine, a crash, a leak, a race, an exit or a
// thread's text that differs is not.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <cstdlib>
#include <thread>

#include "babblewright.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t knobs = 0;
  if (size > 0) {
    knobs = data[0];
    ++data;
    --size;
  }
  const char* text = reinterpret_cast<const char*>(data);
  const char* split = static_cast<const char*>(memchr(text, 0, size));
  size_t words_size =
      split != nullptr ? static_cast<size_t>(split - text) : size;
  const char* structures = split != nullptr ? split + 1 : text + size;
  size_t structures_size = static_cast<size_t>(text + size - structures);

  bw_set* set = nullptr;
  if (bw_open_texts(text, words_size, structures, structures_size, &set,
                    nullptr) != BW_OK)
    return 0;
  bw_options options;
  bw_options_init(&options);
  options.seed_given = 1;
  options.seed = 12345u + knobs;
  options.lines = 1 + (knobs & 7);
  options.width = 1 + ((knobs >> 3) & 7) * 11;
  options.no_builtin = (knobs >> 6) & 1;
  options.lf_line_ends = knobs & 1;
  static char buffer[1 << 16];
  size_t length = 0;
  bw_status alone = bw_generate(set, &options, buffer, sizeof buffer, &length);
  struct Together {
    bw_status status;
    size_t length;
    char text[1 << 12];
  };
  static Together together[3];
  auto generate = [&](Together* t) {
    t->status = bw_generate(set, &options, t->text, sizeof t->text, &t->length);
  };
  auto stream = [&] {
    bw_stream* s = nullptr;
    if (bw_stream_open(set, &options, &s) != BW_OK) return;
    char text[1 << 10];
    for (int i = 0; i < 3; ++i)
      bw_stream_next(s, BW_UNITS_SENTENCES, 1 + i, text, sizeof text, nullptr);
    bw_stream_close(s);
  };
  std::thread threads[] = {std::thread(generate, &together[0]),
                           std::thread(generate, &together[1]),
                           std::thread(stream)};
  generate(&together[2]);
  for (std::thread& thread : threads) thread.join();
  for (const Together& t : together) {
    size_t shown = length < sizeof t.text - 1 ? length : sizeof t.text - 1;
    if ((t.status != alone && t.status != BW_E_TRUNCATED) ||
        t.length != length || memcmp(t.text, buffer, shown) != 0)
      abort();
  }
  if (knobs & 0x80) {
    bw_report* report = nullptr;
    if (bw_verify(set, &options, &report) == BW_OK) bw_report_free(report);
  }
  if ((knobs & 0x30) == 0x30) {
    bw_samples* samples = nullptr;
    if (bw_samples_get(set, &options, 1, &samples) == BW_OK)
      bw_samples_free(samples);
  }
  bw_close(set);
  return 0;
}
