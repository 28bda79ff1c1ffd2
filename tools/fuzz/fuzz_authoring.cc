// Splits the input at its first NUL byte into a word file and a structure
// file, and runs VERIFY and FORMS over them, output discarded.
#include <string.h>

#include "authoring/forms.h"
#include "authoring/verify.h"
#include "fuzz_support.h"
#include "util/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_program_state();
  const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0, size));
  size_t word_size =
      split != nullptr ? static_cast<size_t>(split - data) : size;
  std::string words = write_fuzz_file(".dct", data, word_size);
  const uint8_t* rest = split != nullptr ? split + 1 : data + size;
  std::string structures =
      write_fuzz_file(".sen", rest, static_cast<size_t>(data + size - rest));
  Settings& s = mutable_settings();
  s.word_file = ShortString(words.c_str());
  s.structure_file = ShortString(structures.c_str());
  s.no_builtin = size % 2 == 1;
  if (setjmp(fuzz_exit_point) == 0) verify_data_files();
  reset_program_state();
  mutable_settings() = s;
  if (setjmp(fuzz_exit_point) == 0) list_word_forms();
  return 0;
}
