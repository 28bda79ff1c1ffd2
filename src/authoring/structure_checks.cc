/*
 * Checks the templates of a loaded structure file and passes each finding, with its file line, to
 * a sink. For each template start_template_checks first gathers which variables are assigned and
 * used; then check_sentence_line and note_assignment take its lines in file order, sharing that
 * StructureChecks state, so that a use can be told from a use before its assignment.
 * check_template_count and check_forced_line look at the file as a whole. The last two functions
 * are plain lookups that help to word findings.
 */
#include "authoring/structure_checks.h"

#include "authoring/text_checks.h"
#include "structures/builtin.h"
#include "util/text.h"

namespace {

// Plain ASCII ranges, whatever the locale: a byte of an accented letter is no letter here.
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The end of the line reads as a blank, so callers may look one character ahead without a bounds
// test.
char at_or_blank(std::string_view text, size_t i) {
  return i < text.size() ? text[i] : ' ';
}

std::string_view record_text(const StructureTable& table,
                             const StoredLine& stored) {
  // A record is a length byte followed by its text. The view points into structure_store and
  // copies nothing, so it holds only while the store stays as it is.
  const unsigned char* record = table.structure_store + stored.position;
  return std::string_view(reinterpret_cast<const char*>(record + 1),
                          record[0]);
}

// A "#" that opens a line in a template that never assigns it is a
// comment in another style, not a use.
bool is_use(StructureChecks& state, std::string_view text, size_t i) {
  // This reads assigned_line, so the template's assignments must have been gathered before any use
  // is judged.
  if (i == 0 && text[0] == '#' &&
      state.facts[variable_index('#')].assigned_line == 0)
    return false;
  return !is_literal_variable(text, i);
}

// Offers the variables that are assigned but unused as what the author may have meant. With no
// such variable it writes nothing; the first opens the question, later ones join with "or", and
// the closing "?" comes only after at least one.
void put_orphans(StructureChecks& state, TextBuffer* b, int except) {
  bool first = true;
  for (int v = 0; v < k_variable_count; ++v) {
    const VariableFacts& f = state.facts[v];
    if (v == except || f.assigned_line == 0 || f.used) continue;
    put_all(b, first ? "; did you mean " : " or ", k_variable_chars[v],
            ", which line ", f.assigned_line, " assigns and no sentence "
            "line uses");
    first = false;
  }
  if (!first) put(b, '?');
}

void report_unassigned(StructureChecks& state, int32_t line, int v,
                       FindingSink sink) {
  Message m;
  put_all(&m.buffer, "variable ", k_variable_chars[v],
          " is used before this template assigns it; it stays empty");
  // An assignment further down explains the finding by itself; only without one is a mistyped
  // variable the likelier cause, and the unused ones are named.
  if (state.facts[v].assigned_line > line)
    put_all(&m.buffer, " (line ", state.facts[v].assigned_line,
            " assigns it later)");
  else
    put_orphans(state, &m.buffer, v);
  // The view points into `m`, which ends with this function: a sink that keeps the text has to
  // copy it.
  sink(line, true, std::string_view(m.bytes, m.buffer.used));
}

void report_literal(StructureChecks& state, int32_t line, std::string_view text,
                    char c, FindingSink sink) {
  // `c` is a parameter of its own, so the one-character view of it below stays valid until report
  // returns.
  int v = variable_index(c);
  report(sink, line, false, Quoted{std::string_view(&c, 1)}, " in ",
         Quoted{text}, " is variable ", c,
         ", not the character: it prints ",
         state.facts[v].assigned_line > 0
             ? "the variable's value there"
             : "nothing there (this template does not assign it)",
         "; no sentence line can hold it as text");
}

// Where the literal article "a" or "an" before text[at] begins (only
// blanks between them), or npos.
size_t literal_article_before(std::string_view text, size_t at) {
  // Walks back over blanks, then over letters. In "see a  @" with `at` on the "@", `end` stops
  // after the "a" and `start` on it, giving 4; in "banana @" the whole word is "banana", so there
  // is no article.
  size_t end = at;
  while (end > 0 && text[end - 1] == ' ') --end;
  // Without a blank between them the letters touch the variable and are no separate word.
  if (end == at) return std::string_view::npos;
  size_t start = end;
  while (start > 0 && is_letter(text[start - 1])) --start;
  std::string_view w = part_of(text, start, end - start);
  if (!equals_upper(w, "A") && !equals_upper(w, "AN"))
    return std::string_view::npos;
  return start;
}

bool is_keyword(StructureChecks& state, int v, ProducerId p) {
  return state.facts[v].keyword == static_cast<int8_t>(p);
}

// Whether the words before text[at] let a base form follow a singular
// subject: "does the @ #", "let @ #", "@ and & #".
bool base_form_fits(std::string_view text, size_t at) {
  // Looks at every word from the start of the line, not just the nearest, as the helper may stand
  // well before the subject. One match is enough to keep the agreement finding back.
  size_t start = 0;
  while (start < at) {
    size_t end = start;
    while (end < at && text[end] != ' ') ++end;
    // Trailing marks are dropped so that "why," still matches. A word of marks alone, or the empty
    // one between two blanks, becomes empty and matches nothing.
    std::string_view w = part_of(text, start, end - start);
    while (!w.empty() && !is_letter(w.back())) w.remove_suffix(1);
    ShortString upper = upper_case(ShortString(w));
    for (std::string_view helper :
         {"DOES",  "DO",     "DID",  "WILL",  "WOULD", "CAN",   "COULD",
          "SHALL", "SHOULD", "MAY",  "MIGHT", "MUST",  "LET",   "LETS",
          "MAKE",  "MAKES",  "MADE", "HELP",  "HELPS", "WATCH", "WATCHES",
          "SEE",   "SEES",   "SAW",  "HEAR",  "HEARS", "HEARD", "TO",
          "AND",   "OR",     "NOR",  "WHY",   "HOW"})
      if (upper.view() == helper) return true;
    // Steps over the blank; after the last word this passes `at` and ends the loop.
    start = end + 1;
  }
  return false;
}

// A subject variable right before a verb variable whose form is for the
// other number: "the teapots paints", "the teapot paint". Returns whether
// it reported.
bool check_agreement(StructureChecks& state, int32_t line,
                     std::string_view text, size_t at, FindingSink sink) {
  // The pattern takes exactly three characters: variable, one blank, variable. text[at] must
  // already be known as a variable, since `a` is used as an index without a test, while `b` is
  // tested below.
  if (at + 2 >= text.size() || text[at + 1] != ' ') return false;
  int a = variable_index(text[at]);
  int b = variable_index(text[at + 2]);
  if (b < 0 || state.facts[a].assigned_line == 0 ||
      state.facts[b].assigned_line == 0)
    return false;
  // Either case needs both keywords to be known ones, which is what makes the k_producers lookups
  // in the report valid.
  bool many_with_s = is_keyword(state, a, ProducerId::Plural) &&
                     is_keyword(state, b, ProducerId::Plverb);
  bool one_with_base = (is_keyword(state, a, ProducerId::Noun) ||
                        is_keyword(state, a, ProducerId::Name)) &&
                       is_keyword(state, b, ProducerId::Verb) &&
                       !base_form_fits(text, at);
  if (!many_with_s && !one_with_base) return false;
  // Told at the verb's assignment, where the fix goes.
  report(sink, state.facts[b].assigned_line, false,
         Quoted{part_of(text, at, 3)}, " in ", Quoted{text}, " (line ", line,
         ")",
         many_with_s ? " puts an -s form after a plural (\"the teapots "
                       "paints\"): "
                     : " puts a base form after one subject (\"the teapot "
                       "paint\"): ",
         text[at], " is ", k_producers[state.facts[a].keyword].keyword,
         " (line ", state.facts[a].assigned_line, ") and ", text[at + 2],
         " is ", k_producers[state.facts[b].keyword].keyword, " (line ",
         state.facts[b].assigned_line, "); make ", text[at + 2], " ",
         many_with_s ? "VERB" : "PLVERB");
  return true;
}

// A letter, a digit or a variable character at the end counts as unfinished, a variable because
// its value takes its place there. An empty text counts as ended, so it gives no finding.
bool ends_with_punctuation(std::string_view text) {
  if (text.empty()) return true;
  auto c = static_cast<unsigned char>(text.back());
  return !(is_letter(static_cast<char>(c)) || is_digit(static_cast<char>(c)) ||
           is_variable_char(static_cast<char>(c)));
}

}  // namespace

// Judges by the neighbours whether the author meant the character itself. A digit on either side
// or a letter before it is enough; a letter after it is not, since "@s" may well be a variable
// with an ending.
bool is_literal_variable(std::string_view text, size_t at) {
  char c = text[at];
  char before = at > 0 ? text[at - 1] : ' ';
  char after = at_or_blank(text, at + 1);
  if (is_digit(before) || is_digit(after) || is_letter(before)) return true;
  // A pair around a word: "*sigh*", the second right after a letter.
  if (is_letter(after)) {
    // In "*sigh*" the search from the first "*" reaches the second right after the "h" and answers
    // true; "*sigh" finds no partner and stays a use. A blank ends the search, so a pair has to
    // enclose a single word.
    for (size_t j = at + 2; j < text.size(); ++j) {
      if (text[j] == ' ') break;
      if (text[j] == c && is_letter(text[j - 1])) return true;
    }
  }
  return false;
}

// Takes the stored index of a header line and resets what belongs to one template. keyword_line is
// left alone, because it gathers over the whole file.
void start_template_checks(StructureChecks& state, const StructureTable& table,
                           const LoadIndex& index, int header) {
  for (VariableFacts& f : state.facts) f = VariableFacts();
  for (bool& a : state.assigned) a = false;
  for (bool& r : state.reported) r = false;
  // First pass, assignments only: the second pass asks is_use, whose answer for a leading "#"
  // depends on them. It leaves `end` at the next header or at the end of the stored lines; with
  // headers at 4 and 7 the template's lines are 5 and 6.
  int end = header + 1;
  for (; end < index.structure_count; ++end) {
    const StoredLine& stored = table.stored_lines[end];
    if (stored.kind == LineKind::Header) break;
    if (stored.kind == LineKind::Sentence || stored.variable < 0) continue;
    VariableFacts& f = state.facts[stored.variable];
    // The first assignment gives the line and keyword that later findings quote; a second one to
    // the same variable changes neither.
    if (f.assigned_line == 0) {
      f.assigned_line = index.structure_line[end];
      f.keyword = stored.keyword;
    }
  }
  state.unassigned_use = false;
  state.has_sentence = false;
  state.last_sentence_line = 0;
  for (int i = header + 1; i < end; ++i) {
    const StoredLine& stored = table.stored_lines[i];
    if (stored.kind != LineKind::Sentence) continue;
    state.has_sentence = true;
    state.last_sentence_line = index.structure_line[i];
    std::string_view text = record_text(table, stored);
    for (size_t at = 0; at < text.size(); ++at) {
      int v = variable_index(text[at]);
      if (v < 0 || !is_use(state, text, at)) continue;
      state.facts[v].used = true;
      // Remembered for the whole template, so that note_assignment can leave an unused variable to
      // the report of this use.
      if (state.facts[v].assigned_line == 0) state.unassigned_use = true;
    }
  }
}

// Needs start_template_checks to have run for this template, and the assignments above this line
// to have gone through note_assignment.
void check_sentence_line(StructureChecks& state, int32_t line,
                         std::string_view text, FindingSink sink) {
  bool hash_assigned = state.facts[variable_index('#')].assigned_line > 0;
  // A finding about the line's look ends its checks here; one about its shape, below, only holds
  // back the finding on closing punctuation.
  if (check_line_look(line, text, hash_assigned, sink)) return;
  bool shaped = check_line_shape(line, text, hash_assigned, sink);
  // A line cut at its limit is told as cut.
  if (!shaped && line == state.last_sentence_line &&
      text.size() < ShortString::k_max_length && !ends_with_punctuation(text))
    report(sink, line, false, "the template's last line ", Quoted{text},
           " ends with no punctuation, so the next sentence runs on from it "
           "(\"... sings The dog ...\"); end it with \".\", \"!\" or \"?\"");
  // Each flag limits its kind of finding to one a line. literal_told serves both the stray "[" and
  // the variable meant as text, so whichever comes first silences the other.
  bool literal_told = false;
  bool article_told = false;
  bool agreement_told = false;
  for (size_t at = 0; at < text.size(); ++at) {
    // "[" works only right before a variable; with its "]" after it, it
    // is a bracket meant as text.
    if (text[at] == k_article_mark && !literal_told &&
        !is_variable_char(at_or_blank(text, at + 1)) &&
        text.find(']', at) == std::string_view::npos) {
      report(sink, line, false, "\"[\" in ", Quoted{text},
             " stands before no variable, so it prints \"[\" as it stands; "
             "\"a \" or \"an \" comes only from \"[\" right before a "
             "variable");
      literal_told = true;
    }
    int v = variable_index(text[at]);
    if (v < 0) continue;
    // A character meant as text is not checked further, so it is not also reported as an
    // unassigned variable.
    if (!is_use(state, text, at)) {
      if (!literal_told) report_literal(state, line, text, text[at], sink);
      literal_told = true;
      continue;
    }
    const VariableFacts& f = state.facts[v];
    if (!agreement_told)
      agreement_told = check_agreement(state, line, text, at, sink);
    // With a "[" before the variable the search for a written article starts at the bracket. In "a
    // [@" the variable is at 3, the search starts from 2 and finds the "a" at 0.
    bool marked = at > 0 && text[at - 1] == k_article_mark;
    if (size_t a = literal_article_before(text, marked ? at - 1 : at);
        a != std::string_view::npos && !article_told) {
      // Quotes from the article through the variable: with "an @" at 0 and the variable at 3 that
      // is 4 characters.
      std::string_view article = part_of(text, a, at + 1 - a);
      if (marked)
        report(sink, line, false, Quoted{article}, " in ", Quoted{text},
               " puts two articles before ", text[at],
               " (\"a an icy evening\"); drop the first");
      else if (f.keyword == static_cast<int8_t>(ProducerId::Plural))
        report(sink, line, false, Quoted{article}, " in ", Quoted{text},
               " puts an article before a plural: ", text[at],
               " is PLURAL, so it prints \"a teapots\"; drop the article");
      else
        report(sink, line, false, Quoted{article}, " in ", Quoted{text},
               " is a literal article: it stays as written whatever ", text[at],
               " holds (\"a icy evening\", \"an cold one\"); write \"[",
               text[at], "\" for \"a\" or \"an\" to fit the value");
      article_told = true;
    }
    // The plural is tested first because article_misfit has no sample for it. The test for a
    // keyword of 0 or more comes before the lookup, as a negative one names no producer. No flag
    // limits this finding, so each marked variable in the line can have its own.
    if (at > 0 && text[at - 1] == k_article_mark &&
        f.keyword == static_cast<int8_t>(ProducerId::Plural))
      report(sink, line, false, Quoted{part_of(text, at - 1, 2)},
             " puts \"a \" or \"an \" before a plural: ", text[at],
             " is PLURAL (line ", f.assigned_line,
             "), so it prints \"a teapots\"; drop the \"[\"");
    else if (std::string_view shown =
                 at > 0 && text[at - 1] == k_article_mark && f.keyword >= 0
                     ? article_misfit(f.keyword)
                     : std::string_view();
             !shown.empty())
      report(sink, line, false, Quoted{part_of(text, at - 1, 2)},
             " puts \"a \" or \"an \" before ", text[at], ", which is ",
             k_producers[f.keyword].keyword, " (line ", f.assigned_line,
             "), a word that takes no article: it prints \"", shown,
             "\"; drop the \"[\"");
    // `assigned` holds only what note_assignment has seen so far, so an assignment further down
    // does not count yet. `reported` limits this to one finding a variable in each template, at
    // its first use.
    if (state.assigned[v] || state.reported[v]) continue;
    state.reported[v] = true;
    report_unassigned(state, line, v, sink);
  }
}

// Called for a template's lines in turn with the sentence checks; it records the assignment first
// and then reports it if nothing uses it.
void note_assignment(StructureChecks& state, int32_t line,
                     const StoredLine& stored, FindingSink sink) {
  // Keeps the first line for each keyword over all templates, with 0 meaning none yet. It comes
  // before the test of the variable, so a keyword counts even on a line without one.
  if (stored.keyword >= 0 && state.keyword_line[stored.keyword] == 0)
    state.keyword_line[stored.keyword] = line;
  int v = stored.variable;
  if (v < 0) return;
  // Set before any early return below, because check_sentence_line relies on it even when there is
  // nothing to report here.
  state.assigned[v] = true;
  // Only the first assignment is reported, so a variable assigned twice gives one finding. A
  // template without a sentence line gives none, as every variable in it would be unused.
  const VariableFacts& f = state.facts[v];
  // Beside a use without an assignment, the report of that use names it.
  if (f.used || f.assigned_line != line || state.unassigned_use ||
      !state.has_sentence)
    return;
  report(sink, line, false, "variable ", k_variable_chars[v],
         " is assigned but no sentence line of this template uses it; its "
         "draw is made all the same");
}

// Gives 0 while no noted line has used the producer, so it answers for the whole file only after
// all lines are noted.
int32_t assignment_line_of(const StructureChecks& state, int producer) {
  return state.keyword_line[producer];
}

bool check_template_count(const StructureTable& table, const LoadIndex& index,
                          FindingSink sink) {
  // True means that the finding was made, not that the count is right.
  if (table.template_count > 0) return false;
  int32_t before = 0;
  for (int i = 0; i < index.structure_count; ++i) {
    std::string_view text = record_text(table, table.stored_lines[i]);
    // Without a template no stored line is a header, so all of them stand before one; :DO- lines
    // and the end line are left out as they are no template text.
    if (!starts_with_upper(text, ":DO-") &&
        table.stored_lines[i].kind != LineKind::End)
      ++before;
  }
  Message m;
  put(&m.buffer,
      "no template: a template starts with a line that begins with -");
  if (before > 0)
    put_all(&m.buffer, "; the ", before,
            before == 1 ? " line of the file stands" : " lines of the file stand",
            " before any header and ", before == 1 ? "is" : "are",
            " never used");
  else
    put(&m.buffer, "; the file holds only blank lines and comments");
  sink(0, true, std::string_view(m.bytes, m.buffer.used));
  return true;
}

void check_forced_line(const StructureTable& table, const LoadIndex& index,
                       int32_t do_line, FindingSink sink) {
  // Choices are numbered from 1 in one row: templates, outbursts, built-in patterns, then those
  // drawn at random. With, say, 5 templates and 2 outburst choices, 3 is template 3, 6 and 7 are
  // outbursts and 8 is built-in pattern 1.
  int32_t k = table.forced_choice;
  // A `do_line` of 0 means there is no such line to point at, and a choice outside the row forces
  // nothing that could be named.
  if (do_line == 0 || k < 1 || k > table.choice_count) return;
  Message m;
  put(&m.buffer, "every sentence will be ");
  if (k <= table.template_count) {
    // template_line gives a stored index, not a file line; the index's structure_line turns it
    // into one.
    int header = table.template_line[k];
    put_all(&m.buffer, "template ", k, " ",
            Quoted{record_text(table, table.stored_lines[header])}, " (line ",
            index.structure_line[header], ")");
  } else if (k <= table.template_count + k_outburst_choices) {
    put(&m.buffer, "an outburst");
  } else if (int p = k - table.template_count - k_outburst_choices;
             p <= k_builtin_patterns) {
    put_all(&m.buffer, "built-in pattern ", p);
  } else {
    put(&m.buffer, "a built-in pattern drawn at random");
  }
  put(&m.buffer,
      ": a :DO- line is for trying a template; remove it when done (DO= on "
      "the command line does the same without editing the file)");
  sink(do_line, false, std::string_view(m.bytes, m.buffer.used));
}

// Gives a sample of the wrong output for the finding to quote. An empty result means no finding
// from here: the producer either takes an article or, like Plural, has a message of its own in
// check_sentence_line.
std::string_view article_misfit(int p) {
  switch (static_cast<ProducerId>(p)) {
    case ProducerId::Name:
      return "a Alice";
    case ProducerId::Verb:
      return "a paint";
    case ProducerId::Plverb:
      return "a paints";
    case ProducerId::Adverb:
      return "a sadly";
    case ProducerId::Prep:
      return "a beneath";
    case ProducerId::Exclam:
      return "a Good heavens";
    case ProducerId::Trans:
      return "a Meanwhile";
    case ProducerId::Phrase:
      return "a under the teapots";
    default:
      return std::string_view();
  }
}

// Expects the name in upper case already and compares it whole: "STATES" gives "SNOUN", "States"
// gives the empty view. The keywords are literals, so the result stays valid after the call.
std::string_view keyword_for_category_name(std::string_view upper) {
  struct Name {
    std::string_view name;
    std::string_view keyword;
  };
  // Names of the categories and of what they hold, singular and plural;
  // the plain plural of a keyword ("NOUNS") is found by its likeness.
  static constexpr Name k_names[] = {
      {"STATE", "SNOUN"},         {"STATES", "SNOUN"},
      {"STATENOUN", "SNOUN"},     {"STATENOUNS", "SNOUN"},
      {"ADJECTIVE", "ADJ"},       {"ADJECTIVES", "ADJ"},
      {"INFINITIVE", "VERB"},     {"INFINITIVES", "VERB"},
      {"PRESENTVERB", "PVERB"},   {"PRESENTVERBS", "PVERB"},
      {"INGVERB", "PVERB"},       {"ING", "PVERB"},
      {"PLURALVERB", "PLVERB"},   {"PLURALVERBS", "PLVERB"},
      {"SVERB", "PLVERB"},        {"TRANSITION", "TRANS"},
      {"TRANSITIONS", "TRANS"},   {"EXCLAMATION", "EXCLAM"},
      {"EXCLAMATIONS", "EXCLAM"}, {"PREPOSITION", "PREP"},
      {"PREPOSITIONS", "PREP"},   {"OBJECT", "OBJ"},
      {"OBJECTS", "OBJ"},         {"-NESS", "NESS"},
      {"-NESS'S", "NESS"},        {"NESSNOUN", "NESS"},
      {"NESSNOUNS", "NESS"},      {"PHRASES", "PHRASE"},
      {"PLACES", "PLACE"},        {"NAMES", "NAME"},
      {"NOUNS", "NOUN"},          {"PLURALS", "PLURAL"},
      {"ADVERBS", "ADVERB"},      {"VERBS", "VERB"},
      {"ADV", "ADVERB"},          {"ADJECTIV", "ADJ"},
      {"PLVERBS", "PLVERB"},
  };
  for (const Name& n : k_names)
    if (n.name == upper) return n.keyword;
  return std::string_view();
}
