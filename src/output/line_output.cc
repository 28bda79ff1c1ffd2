#include "output/line_output.h"

#include "engine/run.h"
#include "output/color.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "util/settings.h"

namespace {

const char k_line_end[] = "\r\n";
const char k_prompt[] = "[PAUSE]";
const char k_erase[] = "\r       \r";

// Rare: the colour may come from the settings, as set_color's own does.
[[gnu::noinline]] void pause_for_a_key(Run& run) {
  LineOutputState& state = run.lines;
  // A run that has ended waits for nobody.
  if (run.console.closed) return;
  const Settings& s = run.settings;
  set_color(run, s.main_color != 5 ? 5 : 9);
  console_write(run, k_prompt, sizeof(k_prompt) - 1);
  // The prompt must be visible while the program waits.
  console_flush(run);
  terminal_flush_input();
  while (!terminal_key_waiting()) {
  }
  terminal_flush_input();
  restore_terminal_mode();
  console_write(run, k_erase, sizeof(k_erase) - 1);
  set_color(run, s.main_color);
  state.lines_since_pause = 0;
}

}  // namespace

LineOptions line_options_of(const Settings& s) {
  return LineOptions{.lf_line_ends = s.lf_line_ends,
                     .pause_rate = s.pause_rate};
}

void init_line_output(Run& run) { run.lines = LineOutputState(); }

void set_line_options(Run& run, const LineOptions& options) {
  run.lines.options = options;
}

// A text's room past its last character covers the console's blocks.
static_assert(ShortString::k_block >= static_cast<int>(k_console_block));

void write_text(Run& run, const ShortString& text) {
  if (!text.empty()) console_write_padded(run, text.data(), text.length());
}

void write_bytes(Run& run, const char* text, size_t n) {
  console_write_padded(run, text, n);
}

void write_line(Run& run, const ShortString& text) {
  LineOutputState& state = run.lines;
  write_text(run, text);
  // Each write of a fixed size, as copies of a known size cost least.
  if (state.options.lf_line_ends) {
    console_write(run, k_line_end + 1, 1);
  } else {
    console_write(run, k_line_end, 2);
  }
  int16_t rate = state.options.pause_rate;
  if (rate > 0) {
    ++state.lines_since_pause;
    if (state.lines_since_pause >= rate) pause_for_a_key(run);
  }
}

std::string_view line_end(const Run& run) {
  const LineOutputState& state = run.lines;
  return state.options.lf_line_ends ? std::string_view(k_line_end + 1, 1)
                                    : std::string_view(k_line_end, 2);
}

bool lines_pause(const Run& run) { return run.lines.options.pause_rate > 0; }

void write_raw(Run& run, const char* bytes, int n) {
  console_write(run, bytes, n);
}

int lines_since_pause_for_testing(const Run& run) {
  return run.lines.lines_since_pause;
}
