#include "structures/sentence.h"

#include "output/line_output.h"

SentenceSink sentence_sink = write_sentence_line;

namespace {
struct SentenceState {
  int32_t pieces_passed = 0;
};
SentenceState state;
}  // namespace

void init_sentences() {
  state = SentenceState();
  sentence_sink = write_sentence_line;
}
void set_sentence_sink(SentenceSink sink) { sentence_sink = sink; }
void write_sentence_line(const ShortString& piece) { write_line(piece); }
void produce_sentence(int16_t) {}
int32_t pieces_passed() { return state.pieces_passed; }
ShortString capitalize_first(const ShortString& text) { return text; }
ShortString outburst_word() { return ShortString(); }
void pass_to_sink(const ShortString& piece) {
  ++state.pieces_passed;
  sentence_sink(piece);
}
