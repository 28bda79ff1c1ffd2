#include "output/paragraph.h"

namespace {
struct ParagraphState {
  int16_t column = 0;
  int32_t line_number = 1;
  bool paragraph_pending = false;
};
ParagraphState state;
}  // namespace

void init_paragraph() { state = ParagraphState(); }
void start_paragraph() {}
void write_sentence(const ShortString&) {}
void end_paragraph() {}
int16_t column() { return state.column; }
int32_t line_number() { return state.line_number; }
void set_line_number(int32_t n) { state.line_number = n; }
bool paragraph_pending() { return state.paragraph_pending; }
void clear_paragraph_pending() { state.paragraph_pending = false; }
