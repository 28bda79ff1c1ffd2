#include "structures/sentence.h"

#include <cstring>
#include <new>
#include <string_view>

#include "engine/run.h"
#include "forms/compound.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "structures/builtin.h"
#include "structures/structure_file.h"
#include "structures/substitution.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

static_assert(k_joined_line_bytes <= k_sentence_room);

// Every category but Transitions.
constexpr int k_fallback_categories = 13;

// The producer of each keyword number from -1 (an unknown keyword: none)
// on, so that a colon line finds it with one load.
struct KeywordProducers {
  Producer of[k_producer_count + 1] = {};
};
constexpr KeywordProducers make_keyword_producers() {
  KeywordProducers table;
  for (int p = 0; p < k_producer_count; ++p)
    table.of[p + 1] = k_producers[p].produce;
  return table;
}
constexpr KeywordProducers k_keyword_producers = make_keyword_producers();

// A colon line: the fallback word of a random category is drawn for every
// one of them, also when the keyword's producer then replaces it. The
// template tests once whether a tool listens, not three times a line.
template <bool k_listening>
void assign_from_line(Run& run, const StoredLine& line, Variables* variables) {
  if constexpr (k_listening) {
    ToolEvent start(SentenceEvent::AssignmentStart);
    start.line =
        static_cast<int32_t>(&line - run.set->structures.table.stored_lines);
    start.number = line.variable;
    start.detail = line.keyword;
    report_to_tool(run, start);
  }
  Producer producer = k_keyword_producers.of[line.keyword + 1];
  auto category = static_cast<WordCategory>(
      random_below(run.random, k_fallback_categories));
  int v = line.variable;
  if (v < 0) {
    if (producer == nullptr) {
      draw_word(run, category);  // a tool hears the word that is lost
    } else {
      skip_word(run, category);
      if constexpr (k_listening)
        tell_tool(run, SentenceEvent::FallbackDrawn, 0);
      producer(run);
    }
    if constexpr (k_listening) tell_tool(run, SentenceEvent::AssignmentDone, 0);
    return;
  }
  // The value is made in its variable's place (a ShortString has nothing to
  // destroy), not copied there.
  ShortString* slot = &variables->value[v];
  if (producer == nullptr) {
    ::new (slot) ShortString(draw_word(run, category));
  } else {
    skip_word(run, category);
    if constexpr (k_listening) tell_tool(run, SentenceEvent::FallbackDrawn, 0);
    ::new (slot) ShortString(producer(run));
  }
  variables->note_assigned(v);
  if constexpr (k_listening)
    tell_tool(run, SentenceEvent::AssignmentDone, 0, 0, slot->view());
  settle_variable(variables, v);
}

bool is_end_line(std::string_view text) { return equals_upper(text, ":END"); }

// The rarer way of a sentence line: an empty value or a cut at 255
// characters. Out of line, so that its text takes stack room only here.
[[gnu::noinline]] int put_in_by_passes(Run& run, std::string_view stored,
                                       Variables* variables, char* out) {
  const StructureTable& table = run.set->structures.table;
  size_t first = static_cast<size_t>(
      stored.data() - reinterpret_cast<const char*>(table.structure_store));
  ShortString line;
  put_in_variables(stored, table.variable_bits, first, variables, &line);
  std::memcpy(out, line.data(), static_cast<size_t>(line.length()));
  return line.length();
}

// A sentence line of the store, joined where the formatter writes it when
// the formatter is the sink, else in a buffer the sink reads from.
void expand_sentence_line(Run& run, const StoredLine& stored_line,
                          Variables* variables, int* pieces) {
  const StructureTable& table = run.set->structures.table;
  const unsigned char* at = table.structure_store + stored_line.position;
  std::string_view stored(reinterpret_cast<const char*>(at + 1), at[0]);
  SentenceState& state = run.sentence;
  bool to_formatter =
      state.sink == write_sentence || state.sink == state.room_sink;
  char* room = to_formatter ? sentence_room(run) : nullptr;
  // Room past the longest line for the closing blank and block reads.
  char buffer[k_joined_line_bytes];
  char* joined = room != nullptr ? room : buffer;
  const LineSlot* slots = table.line_slots + stored_line.first_slot;
  int count = stored_line.slot_count;
  int n = join_values(stored, slots, count, *variables, joined);
  // The stored line is trimmed: only a value at either end can bring a
  // blank there.
  bool value_at_an_end =
      count > 0 && (slots[0].position == 0 ||
                    slots[count - 1].position + 1u == stored.size());
  if (n < 0) [[unlikely]] {
    n = put_in_by_passes(run, stored, variables, joined);
    value_at_an_end = true;
  }
  std::string_view line(joined, static_cast<size_t>(n));
  if (value_at_an_end) line = trim_view(line);
  if ((!line.empty() && line[0] == '-') || is_end_line(line)) return;
  ++*pieces;
  char* text = joined + (line.data() - joined);
  if (*pieces == 1 && !line.empty()) {
    // A letter of several bytes has its own rule.
    if (static_cast<unsigned char>(text[0]) < 0x80)
      text[0] = upper_char(text[0]);
    else
      capitalize_in_place(text, static_cast<int>(line.size()));
  }
  text[line.size()] = ' ';
  ++state.pieces_passed;
  if (room != nullptr) {
    if (state.sink != write_sentence)
      state.room_tap(run, std::string_view(text, line.size() + 1));
    write_sentence_in_room(run, room, text, static_cast<int>(line.size()) + 1);
    return;
  }
  state.sink(run, std::string_view(text, line.size() + 1));
}

// Goes through the template's lines as the loader classified them, reading
// sentence lines in place (the loader keeps lines trimmed). The header that
// ends a template would expand to a line starting with "-", which is never
// passed, so it is not expanded. The store ends with the end record, so
// every template ends at a header or an end line.
template <bool k_listening>
[[gnu::always_inline]] inline void expand_template_lines(Run& run, int k) {
  const StructureTable& table = run.set->structures.table;
  Variables variables;
  int pieces = 0;
  for (const StoredLine* line = table.stored_lines + table.template_line[k] + 1;
       line->kind != LineKind::Header; ++line) {
    if (line->kind == LineKind::Sentence) {
      expand_sentence_line(run, *line, &variables, &pieces);
      continue;
    }
    assign_from_line<k_listening>(run, *line, &variables);
    if (line->kind == LineKind::End) break;
  }
}

// Kept out of line: inlined into the run's loop it would leave its own
// helpers out of line.
[[gnu::noinline]] void expand_reported_template(Run& run, int k) {
  expand_template_lines<true>(run, k);
}

[[gnu::noinline]] void expand_template(Run& run, int k) {
  if (tool_listening(run)) [[unlikely]] {
    expand_reported_template(run, k);
    return;
  }
  expand_template_lines<false>(run, k);
}

void pass_shout(Run& run, ShortString text) {
  capitalize_in_place(&text);
  text += '!';
  pass_to_sink(run, &text);
}

void make_outburst(Run& run) {
  if (!run.draw.catchphrase.empty()) {
    pass_shout(run, outburst_word(run));
    if (random_below(run.random, 3) == 0) pass_shout(run, outburst_word(run));
    return;
  }
  ShortString x = random_below(run.random, 2) == 0
                      ? capitalize_first(produce_exclam(run))
                      : capitalize_first(produce_adverb(run));
  pass_shout(run, x);
  run.draw.catchphrase = x;
  if (random_below(run.random, 3) == 0) pass_shout(run, outburst_word(run));
}

}  // namespace

void init_sentences(Run& run) { run.sentence = SentenceState(); }

void set_sentence_sink(Run& run, SentenceSink sink) {
  run.sentence.sink = sink;
}

SentenceSink sentence_sink(Run& run) { return run.sentence.sink; }

void write_sentence_line(Run& run, std::string_view piece) {
  write_bytes(run, piece.data(), piece.size());
  write_line(run, ShortString());
}

void produce_sentence(Run& run, int16_t choice) {
  restart_producer_budget(run);
  if (choice < 0) return;
  const StructureTable& table = run.set->structures.table;
  const SentenceState& choices = run.sentence;
  int templates = table.template_count;
  int last = choices.choice_count;
  int forced = choices.forced_choice;
  // The run's loop asks for a drawn choice; SAMPLES names one.
  int k = choice;
  if (choice == 0) [[likely]]
    k = random_below(run.random, last) + 1;
  if (k > last) k = last;
  if (templates == 0) return;
  if (forced > 0) k = forced;
  // Templates only: a forced choice past them passes nothing.
  if (k > last && last == templates) return;
  if (tool_listening(run)) [[unlikely]] {
    SentenceKind kind = k <= templates ? SentenceKind::Template
                        : k <= templates + k_outburst_choices
                            ? SentenceKind::Outburst
                            : SentenceKind::Builtin;
    tell_tool(run, SentenceEvent::Choice, k, static_cast<int32_t>(kind));
  }
  if (k <= templates) {
    expand_template(run, k);
  } else if (k <= templates + k_outburst_choices) {
    make_outburst(run);
  } else {
    // A forced choice names its pattern: T + 4 the first, T + 9 the sixth.
    int pattern = k - templates - k_outburst_choices - 1;
    bool named = forced > 0 && pattern < k_builtin_patterns;
    produce_builtin_sentence(run, named ? pattern : -1);
  }
}

int32_t pieces_passed(Run& run) {
  return static_cast<int32_t>(run.sentence.pieces_passed);
}

ShortString capitalize_first(const ShortString& text) {
  ShortString result = text;
  capitalize_in_place(&result);
  return result;
}

ShortString outburst_word(Run& run) {
  if (random_below(run.random, 5) != 0) return run.draw.catchphrase;
  if (random_below(run.random, 2) == 0) return produce_adverb(run);
  return produce_exclam(run) + "!";
}

void pass_to_sink(Run& run, ShortString* text) {
  SentenceState& state = run.sentence;
  ++state.pieces_passed;
  state.sink(run, text->view_with_blank());
}
