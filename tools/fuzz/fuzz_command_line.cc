// Reads arbitrary parameters (one per line of the input) and writes the
// usage screen with the settings they leave.
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "support/temp_files.h"

namespace {

// A small installed layout of the program's own, made once: the data
// directory holds two names for its word file that differ in letter case
// only, and a list beside it, so that the lookups of the file options
// find names in any case while reading directories of a few entries.
const std::string& installed_program() {
  static const std::string program = [] {
    const std::string& root = process_temp_directory();
    for (const char* directory : {"/bin", "/share", "/share/babblewright",
                                  "/share/lists"})
      mkdir((root + directory).c_str(), 0755);
    for (const char* file :
         {"share/babblewright/babblewright.dct",
          "share/babblewright/Babblewright.DCT",
          "share/babblewright/babblewright.sen", "share/lists/a.txt"})
      write_process_file(file, "1 word\r\n");
    return root + "/bin/babblewright";
  }();
  return program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = command_line_run();
  reset_program_state();
  set_default_settings(run, ShortString(std::string_view(installed_program())));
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
  read_command_line(run, static_cast<int>(argv.size()), argv.data());
  write_usage_screen(run);
  return 0;
}
