// Reads arbitrary parameters (one per line of the input) and writes the
// usage screen with the settings they leave.
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "support/temp_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_program_state();
  // As if installed under bin/ in a directory that holds next to nothing:
  // the lookups for the data stay short.
  set_default_settings(ShortString(
      std::string_view(process_temp_directory() + "/bin/babblewright")));
  std::vector<std::string> words = {"babblewright"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      words.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  words.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  if (setjmp(fuzz_exit_point) == 0) {
    read_command_line(static_cast<int>(argv.size()), argv.data());
    write_usage_screen();
  }
  return 0;
}
