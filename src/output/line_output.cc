#include "output/line_output.h"

#include "engine/run.h"
#include "output/color.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "util/settings.h"

namespace {

LineOutputState& line_state() { return current_run().lines; }

const char k_line_end[] = "\r\n";
const char k_prompt[] = "[PAUSE]";
const char k_erase[] = "\r       \r";

// Rare: the colour may come from the settings, as set_color's own does.
[[gnu::noinline]] void pause_for_a_key() {
  LineOutputState& state = line_state();
  // A run that has ended waits for nobody.
  if (current_run().console.closed) return;
  const Settings& s = settings();
  set_color(s.main_color != 5 ? 5 : 9);
  console_write(k_prompt, sizeof(k_prompt) - 1);
  // The prompt must be visible while the program waits.
  console_flush();
  terminal_flush_input();
  while (!terminal_key_waiting()) {
  }
  terminal_flush_input();
  restore_terminal_mode();
  console_write(k_erase, sizeof(k_erase) - 1);
  set_color(s.main_color);
  state.lines_since_pause = 0;
}

}  // namespace

LineOptions line_options_of(const Settings& s) {
  return LineOptions{.lf_line_ends = s.lf_line_ends,
                     .pause_rate = s.pause_rate};
}

void init_line_output() { line_state() = LineOutputState(); }

void set_line_options(const LineOptions& options) {
  line_state().options = options;
}

// A text's room past its last character covers the console's blocks.
static_assert(ShortString::k_block >= static_cast<int>(k_console_block));

void write_text(const ShortString& text) {
  if (!text.empty()) console_write_padded(text.data(), text.length());
}

void write_bytes(const char* text, size_t n) { console_write_padded(text, n); }

void write_line(const ShortString& text) {
  LineOutputState& state = line_state();
  write_text(text);
  // Each write of a fixed size, as copies of a known size cost least.
  if (state.options.lf_line_ends) {
    console_write(k_line_end + 1, 1);
  } else {
    console_write(k_line_end, 2);
  }
  int16_t rate = state.options.pause_rate;
  if (rate > 0) {
    ++state.lines_since_pause;
    if (state.lines_since_pause >= rate) pause_for_a_key();
  }
}

std::string_view line_end() {
  LineOutputState& state = line_state();
  return state.options.lf_line_ends ? std::string_view(k_line_end + 1, 1)
                                    : std::string_view(k_line_end, 2);
}

bool lines_pause() { return line_state().options.pause_rate > 0; }

void write_raw(const char* bytes, int n) { console_write(bytes, n); }

int lines_since_pause_for_testing() { return line_state().lines_since_pause; }
