/*
 * Gathers lines in a fixed block and writes them out later; a line is kept whole or not at all.
 * The put functions append pieces, end_line commits or takes back the line, and write_lines
 * empties the block, expecting each line to have been ended.
 */
#include "authoring/text_buffer.h"

#include <cstring>

#include "output/line_output.h"
#include "util/text.h"

void put(TextBuffer* buffer, std::string_view text) {
  // Stays set until end_line, so a short later piece cannot land after a gap.
  if (buffer->dropping) return;
  if (text.size() > buffer->capacity - buffer->used) {
    buffer->dropping = true;
    return;
  }
  std::memcpy(buffer->bytes + buffer->used, text.data(), text.size());
  buffer->used += text.size();
}

void put(TextBuffer* buffer, char c) { put(buffer, std::string_view(&c, 1)); }

void put(TextBuffer* buffer, int32_t n) {
  ShortString digits = number_to_text(n);
  put(buffer, digits.view());
}

void end_line(TextBuffer* buffer) {
  // The line end may itself not fit, so dropping is tested only after it.
  put(buffer, '\n');
  if (buffer->dropping) {
    buffer->used = buffer->line_start;
    buffer->dropping = false;
    ++buffer->dropped_lines;
  }
  buffer->line_start = buffer->used;
}

void write_lines(Run& run, TextBuffer* buffer) {
  std::string_view text(buffer->bytes, buffer->used);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = part_of(text, 0, end);
    // A line may be longer than one ShortString.
    while (line.size() > static_cast<size_t>(ShortString::k_max_length)) {
      write_text(run, ShortString(part_of(line, 0, ShortString::k_max_length)));
      line.remove_prefix(ShortString::k_max_length);
    }
    write_line(run, ShortString(line));
    text.remove_prefix(end + 1);
  }
  if (buffer->dropped_lines > 0)
    write_line(run, ShortString(buffer->note_indent) + "(" +
                        number_to_text(buffer->dropped_lines) +
                        " more lines did not fit and are not shown)");
  // Reset together, so the buffer can be filled again.
  buffer->used = buffer->line_start = 0;
  buffer->dropped_lines = 0;
}
