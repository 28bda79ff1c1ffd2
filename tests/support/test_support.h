// What the unit and end-to-end tests share: a fixture that gives every
// module its start values and captures standard output, temporary files,
// and a runner for the real binary.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run.h"
#include "util/random.h"

// The n of each random_below, in the order asked.
using Asked = std::vector<int>;

// Every module at its start values, a 1 MiB arena, standard output
// captured into output() and the diagnostic lines of standard error into
// diagnostics(), no terminal, the random seed at 0: all of the command
// line's run, `run`, which the tests hand the functions they call.
class ModuleTest : public ::testing::Test {
 protected:
  ::Run& run = command_line_run();

  void SetUp() override;
  void TearDown() override;

  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }
  const std::string& diagnostics() const { return diagnostics_; }

  // From here on random_below returns `values` in turn (0 once they run
  // out) and records what it was asked, until end_script() or the end of
  // the test.
  void script(std::vector<int> values);
  void end_script() { script_random_for_testing(run.random, nullptr); }
  Asked asked() const;  // the first 256
  int asked_count() const { return script_.asked_count; }
  int values_used() const { return script_.next; }

  // A file in a fresh temporary directory holding exactly `contents`.
  std::string write_temp_file(const std::string& name,
                              const std::string& contents);
  std::string temp_directory();

 private:
  std::string output_;
  std::string diagnostics_;
  std::string temp_directory_;
  std::vector<int> values_;
  RandomScript script_ = {};
};

struct RunResult {
  int exit_code = -1;    // the exit status, or 128 + signal number
  std::string out;       // standard output
  std::string err;       // standard error
};

// Runs the built program with the arguments, standard input from
// /dev/null, and collects both output streams.
RunResult run_babblewright(const std::vector<std::string>& arguments);

// In a forked child: replaces the process with the built program and the
// arguments; never returns.
[[noreturn]] void exec_babblewright(const std::vector<std::string>& arguments);

// The path of a file in the source tree, e.g. "tests/data/x.dct".
std::string source_path(const std::string& relative);

std::string read_file(const std::string& path);

// The lines of a text that hold more than blanks, tabs and a CR: the
// records of a word file without comments.
int nonblank_line_count(const std::string& text);

// The shipped data sets, the default first, as the build installs them.
std::vector<std::string> shipped_themes();
