// Splits the input at its first NUL byte into a word file and a structure
// file, loads both and runs a bounded generation through the real
// paragraph formatter into a discarded buffer.
#include <string.h>

#include "driver/driver.h"
#include "output/paragraph.h"
#include "structures/sentence.h"
#include "fuzz_support.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_program_state();
  const uint8_t* split =
      static_cast<const uint8_t*>(memchr(data, 0, size));
  size_t word_size = split != nullptr ? static_cast<size_t>(split - data) : size;
  std::string words = write_fuzz_file(".dct", data, word_size);
  const uint8_t* rest = split != nullptr ? split + 1 : data + size;
  std::string structures =
      write_fuzz_file(".sen", rest, static_cast<size_t>(data + size - rest));
  Settings& s = mutable_settings();
  s.structure_file = ShortString(structures.c_str());
  s.line_target = 40;
  s.width = 40;
  s.paragraph_chance = 3;
  set_sentence_sink(write_sentence);
  if (setjmp(fuzz_exit_point) == 0) {
    if (load_word_file(ShortString(words.c_str()), false)) generate_text();
  }
  return 0;
}
