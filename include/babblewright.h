/* libbabblewright: random, grammatical-looking nonsense prose from a word
 * file and a structure file, as a library.
 *
 * A set is a loaded pair of data files (a word file and a structure file),
 * opened from file names, from texts in memory or by theme name. Each
 * generation from a set is one whole run of the command-line program: the
 * same set, options and seed give the same bytes as
 * `babblewright FW=... FS=... SEED=...` writes to standard output.
 *
 * Every call returns a status and nothing else ends, stops or interrupts
 * the calling process: no call exits, aborts, prints, reads or draws on a
 * terminal. An open loads its set once; every generation reuses that load.
 *
 * Threads: any number of threads may generate from one set, or from
 * different sets, at the same time (bw_generate, bw_generate_to and the
 * stream calls on different streams); each call is a run of its own and
 * gives the bytes it gives alone. bw_verify, the trace and samples calls
 * and the opens run in parallel too, each a run of its own; only the
 * search for a theme (bw_open_theme) takes turns. A set must not be closed
 * while a call on it is under way, and one stream serves one call at a time.
 *
 * Link with `pkg-config --cflags --libs babblewright`.
 */
#ifndef BABBLEWRIGHT_H
#define BABBLEWRIGHT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BW_VERSION_MAJOR 1
#define BW_VERSION_MINOR 0
#define BW_VERSION_STRING "1.0"

/* The library's version as built, "1.0": compare it with
 * BW_VERSION_STRING to find a header that does not match the library. */
const char* bw_version(void);

/* --- Status ------------------------------------------------------------- */

typedef enum bw_status {
  BW_OK = 0,
  BW_E_ARGUMENT = 1,     /* a null pointer, an unknown option, a bad value */
  BW_E_NOT_FOUND = 2,    /* no such data file, or no theme of that name */
  BW_E_OPEN = 3,         /* the file exists but cannot be opened */
  BW_E_READ = 4,         /* reading a data file failed */
  BW_E_BAD_MASK = 5,     /* a word-file mask that is not a number */
  BW_E_NO_MEMORY = 6,    /* the data or the text does not fit in memory */
  BW_E_TRUNCATED = 7,    /* the caller's buffer holds only the text's start */
  BW_E_STOPPED = 8,      /* the write callback asked to stop */
  BW_E_NO_TEXT = 9,      /* the set yields no sentence (no templates, and
                            built-ins off) */
  BW_E_UNSUPPORTED = 10, /* an option value this build does not have */
  BW_E_BUSY = 11         /* a call from inside a write callback, or on a
                            stream that is serving another call */
} bw_status;

/* A sentence of plain English for a status, never NULL ("unknown status"
 * for a number that is none of the above). */
const char* bw_status_message(bw_status status);

/* Where an open failed: the file as named or found (empty when no one file
 * is to blame), the line (0 when none), and a message that says what
 * happened in full, such as "words.dct:12: a mask that is not a number". */
#define BW_ERROR_TEXT_BYTES 512
typedef struct bw_error {
  bw_status status;
  int32_t line;
  char file[BW_ERROR_TEXT_BYTES];
  char message[BW_ERROR_TEXT_BYTES];
} bw_error;

/* --- Sets ---------------------------------------------------------------- */

typedef struct bw_set bw_set;

/* Opens a set from two file names. A relative name is taken from the
 * current directory, and a name is matched without regard to letter case
 * as the command line matches FW=./name; unlike the command line, no
 * extension is added and the program's directory is not searched. On
 * success *set is the new set; otherwise *set is NULL and `error`, when not
 * NULL, says why. */
bw_status bw_open_files(const char* word_file, const char* structure_file,
                        bw_set** set, bw_error* error);

/* Opens a set from two texts in memory, of the given sizes (they need not
 * end in NUL and may hold any bytes). The library keeps its own copy. */
bw_status bw_open_texts(const char* words, size_t words_size,
                        const char* structures, size_t structures_size,
                        bw_set** set, bw_error* error);

/* Opens the theme NAME as `babblewright THEME=NAME` finds it: in each
 * directory of BABBLEWRIGHT_PATH, then $XDG_DATA_HOME/babblewright (or
 * ~/.local/share/babblewright), then the data directory installed with the
 * library (share/babblewright beside its lib directory). "babblewright" is
 * the default set. BW_E_NOT_FOUND when no directory holds the theme;
 * BW_E_ARGUMENT for a name that is a path (a "/", "\\", ":" or "..") or
 * holds a control character: bw_open_files takes paths. */
bw_status bw_open_theme(const char* name, bw_set** set, bw_error* error);

/* Frees the set; NULL is allowed. */
void bw_close(bw_set* set);

/* What a set holds once loaded: the words stored and the templates. */
typedef struct bw_set_info {
  int32_t words;
  int32_t templates;
} bw_set_info;
bw_status bw_set_describe(bw_set* set, bw_set_info* info);

/* The word categories, numbered by their bit in a word-file mask (0 to
 * BW_CATEGORY_COUNT - 1): their names as the words report gives them
 * ("Nouns", "Plurals", ...; NULL past the last), and how many words of a
 * set each holds (-1 for no such category or a NULL set). */
#define BW_CATEGORY_COUNT 14
const char* bw_category_name(int32_t category);
int32_t bw_set_category_words(bw_set* set, int32_t category);

/* --- Options ------------------------------------------------------------ */

/* The output form, as the command line's FORMAT= gives it:
 * BW_FORMAT_CONSOLE is the command line's own form (header, wrapped
 * paragraphs, two empty lines before and after); the others are
 * FORMAT=TEXT, MARKDOWN, HTML, JSON and HTMLPAGE (a whole HTML page). */
typedef enum bw_format {
  BW_FORMAT_CONSOLE = 0,
  BW_FORMAT_TEXT = 1,
  BW_FORMAT_MARKDOWN = 2,
  BW_FORMAT_HTML = 3,
  BW_FORMAT_JSON = 4,
  BW_FORMAT_HTML_PAGE = 5
} bw_format;

/* What `lines` counts, as the command line's UNITS= gives it: about that
 * many lines (the default), or exactly that many sentences, paragraphs or
 * words. */
typedef enum bw_units {
  BW_UNITS_LINES = 0,
  BW_UNITS_SENTENCES = 1,
  BW_UNITS_PARAGRAPHS = 2,
  BW_UNITS_WORDS = 3
} bw_units;

/* The command-line options that make sense in a library, with the
 * command line's defaults after bw_options_init. Each field names its
 * option and its range; a value outside it gives BW_E_ARGUMENT. The pause
 * (PR=) and the reports (INFO, THEMES, FORMS, the usage screen) are not
 * options here. */
typedef struct bw_options {
  uint32_t size;            /* sizeof(bw_options), set by bw_options_init */
  int32_t lines;            /* L: about this many lines, 1 to 2147483647 */
  int32_t width;            /* W: characters after the margin, 1 to 32767 */
  int32_t margin;           /* M: blanks before every line, 0 to 128 */
  int32_t indent;           /* I: blanks opening a paragraph, 0 to 128 */
  int32_t paragraph_chance; /* P: a wrap ends the paragraph 1 in N */
  int32_t quiet;            /* Q: no "Babblewright:" header line */
  int32_t lf_line_ends;     /* EOL=LF: lines end in LF, not CR LF */
  int32_t seed_given;       /* SEED: 0 draws a fresh seed each call */
  uint32_t seed;            /* SEED: any 32-bit value */
  int32_t colors;           /* C or H given: colour sequences in the text */
  int32_t main_color;       /* C: 0 to 15 */
  int32_t header_color;     /* H: -1 to 15, 0 or less derived from C */
  int32_t forced_choice;    /* DO: 0 forces nothing (the file's :DO- may) */
  int32_t no_builtin;       /* NOBUILTIN: sentences from templates only */
  int32_t format;           /* a bw_format */
  int32_t units;            /* a bw_units */
  int32_t width_given;      /* TEXT and MARKDOWN wrap at width, as W= asks */
  int32_t reserved[7];      /* 0: room for options to come */
} bw_options;

/* The defaults: L=4 W=79 M=0 I=2 P=5, CR LF, a fresh seed for every call,
 * no colours (C=14 when switched on), the header shown. `size` is the
 * caller's sizeof(bw_options): only that many bytes are written, and size
 * is set to it, so that a program built with an older, smaller struct
 * keeps working with a newer library. The macro passes the size for you;
 * bw_options_init itself (for callers that cannot use the macro) writes
 * this header's whole struct. */
void bw_options_init_size(bw_options* options, size_t size);
void bw_options_init(bw_options* options);
#define bw_options_init(options) \
  bw_options_init_size((options), sizeof *(options))

/* Sets one option by name, the value as text, for callers that hold
 * options as names (the Python module): lines, width, margin, indent,
 * paragraph_chance, quiet, eol ("LF" or "CRLF"), seed (decimal, or "$" or
 * "0x" and hexadecimal; negative values wrap as on the command line),
 * main_color, header_color (either switches colours on), colors,
 * forced_choice, no_builtin, format ("console", "text", "markdown",
 * "html", "json", "htmlpage") and units ("lines", "sentences",
 * "paragraphs", "words"). Setting "width" sets width_given too.
 * Names and word values are case-insensitive; a switch takes "1", "0",
 * "true", "false", "yes" or "no". BW_E_ARGUMENT for an unknown name, a
 * value that does not read or is out of range, or a field past the
 * struct's `size`; the options are then as they were. */
bw_status bw_options_set(bw_options* options, const char* name,
                         const char* value);

/* The options bw_options_set takes, one by one from index 0 (NULL past the
 * last): for callers that list or check them (the Python module and the
 * playground page read theirs from here). `values` lists the words a
 * choice takes, separated by "|", and is NULL for numbers and switches;
 * low and high bound a number (a switch: 0 and 1; a choice: 0 and 0).
 * `type` is "number", "choice" or "flag"; `default_value` is a number's
 * default, or the place of a choice's default word among its values. */
typedef struct bw_option_info {
  const char* name;
  const char* letter; /* as the command line names it */
  const char* values;
  int64_t low;
  int64_t high;
  const char* meaning;
  const char* type;
  int64_t default_value;
} bw_option_info;
const bw_option_info* bw_option_at(size_t index);

/* --- Generation --------------------------------------------------------- */

/* One run into the caller's buffer: the text and a NUL after it.
 * *length (when not NULL) is the whole text's length without the NUL, also
 * when it did not fit: BW_E_TRUNCATED then, with the buffer holding the
 * text's first capacity - 1 bytes and the NUL (nothing when capacity is 0).
 * `options` NULL means the defaults. Without a seed each call draws a
 * fresh one from the system's random source, so a call to learn the length
 * is followed by a different text. */
bw_status bw_generate(bw_set* set, const bw_options* options, char* buffer,
                      size_t capacity, size_t* length);

/* Receives the text in order, in pieces of up to 64 KiB; returns 0 to go
 * on, anything else to stop the run with BW_E_STOPPED. It must not call
 * the library (such a call returns BW_E_BUSY). */
typedef int (*bw_write_fn)(void* context, const char* bytes, size_t size);

/* One run through a callback. */
bw_status bw_generate_to(bw_set* set, const bw_options* options,
                         bw_write_fn write, void* context);

/* --- VERIFY: findings about the data ------------------------------------- */

typedef enum bw_severity {
  BW_SEVERITY_ERROR = 0,
  BW_SEVERITY_WARNING = 1
} bw_severity;

/* One finding of VERIFY. file is the word file or the structure file as
 * the set was opened ("words" and "structures" for texts); line is 0 when
 * no one line is to blame. */
typedef struct bw_finding {
  const char* file;
  int32_t line;
  int32_t severity; /* a bw_severity */
  const char* message;
} bw_finding;

typedef struct bw_report {
  size_t count;
  const bw_finding* findings;
  int32_t errors;
  int32_t warnings;
} bw_report;

/* Checks both data files as `babblewright VERIFY` does, into a report that
 * the caller frees with bw_report_free. Of the options only forced_choice
 * and no_builtin matter. A set with errors is still BW_OK: the report says
 * so. The findings keep the command line's order. */
bw_status bw_verify(bw_set* set, const bw_options* options, bw_report** report);
void bw_report_free(bw_report* report);

/* --- TRACE: where each sentence came from -------------------------------- */

/* The command line's TRACE report for a run with these options (each
 * sentence on a line, followed by indented lines that say where its
 * template, values and words came from), written through the callback.
 * Its lines end in LF, as the command line's report does. */
bw_status bw_trace_to(bw_set* set, const bw_options* options, bw_write_fn write,
                      void* context);

/* One line of a sentence's derivation, as a record: its depth (the report
 * indents it by two blanks for each), its text without the indentation and
 * without the place it cites, and that place: file is the data file's name
 * as the report shows it ("words" and "structures" for texts), NULL when
 * the line cites none; line is 0 when it cites the file as a whole. */
typedef struct bw_trace_line {
  int32_t depth;
  const char* text;
  const char* file;
  int32_t line;
} bw_trace_line;

/* Receives a trace as records: each sentence as its report line shows it
 * (in quotes when it starts with a blank), then its derivation lines in
 * order. The texts are valid during the call only. Each returns 0 to go
 * on, anything else to stop the run with BW_E_STOPPED; like bw_write_fn,
 * none may call the library. sample, for bw_samples_trace_records only
 * (may be NULL), comes before each template's sentences with what
 * bw_sample holds. */
typedef struct bw_trace_callbacks {
  int (*sentence)(void* context, const char* text);
  int (*line)(void* context, const bw_trace_line* line);
  int (*sample)(void* context, int32_t template_number, int32_t line,
                const char* title);
} bw_trace_callbacks;

/* bw_trace_to's report as records instead of text. */
bw_status bw_trace_records(bw_set* set, const bw_options* options,
                           const bw_trace_callbacks* callbacks, void* context);

/* --- SAMPLES: what each template writes ---------------------------------- */

/* One template of the structure file with its sentences: its number (1 for
 * the first), the line of its header (0 when unknown) and the title after
 * its "-" (may be empty). A sentence that writes nothing is "". */
typedef struct bw_sample {
  int32_t template_number;
  int32_t line;
  const char* title;
  size_t count;
  const char* const* sentences;
} bw_sample;

typedef struct bw_samples {
  const char* file; /* the structure file as the set was opened */
  size_t count;
  const bw_sample* samples;
} bw_samples;

/* Every template in file order, `per_template` sentences each (1 to
 * 1000), as `babblewright SAMPLES=N` writes them; the draws follow the
 * options' seed. The caller frees the result with bw_samples_free.
 * BW_E_NO_TEXT when the structure file holds no template, BW_E_BAD_MASK
 * when the word file would stop a run. */
bw_status bw_samples_get(bw_set* set, const bw_options* options,
                         int32_t per_template, bw_samples** samples);
void bw_samples_free(bw_samples* samples);

/* The command line's `SAMPLES=N TRACE` report through the callback: each
 * template's head line, then each of its N sentences (1 to 1000) with its
 * derivation as bw_trace_to writes it. Its lines end in LF. */
bw_status bw_samples_trace_to(bw_set* set, const bw_options* options,
                              int32_t per_template, bw_write_fn write,
                              void* context);

/* bw_samples_trace_to's report as records: each template through sample,
 * then each of its sentences and their derivations as bw_trace_records
 * gives them. */
bw_status bw_samples_trace_records(bw_set* set, const bw_options* options,
                                   int32_t per_template,
                                   const bw_trace_callbacks* callbacks,
                                   void* context);

/* --- Streams: one random sequence across calls --------------------------- */

/* A stream continues one run's random sequence, topic noun and
 * catchphrase from call to call, as placeholder and fixture libraries
 * hand out "the next sentence". Its first call writes what bw_generate
 * writes with the stream's options and that call's units and count; each
 * later call goes on from where the one before left off. The options
 * (NULL for the defaults, copied at the open) give the format, layout and
 * seed: with a seed the whole sequence of calls repeats. */
typedef struct bw_stream bw_stream;

bw_status bw_stream_open(bw_set* set, const bw_options* options,
                         bw_stream** stream);

/* The next `count` (at least 1) sentences, words or paragraphs
 * (BW_UNITS_LINES: about that many lines) in the stream's format, through
 * the callback or into the caller's buffer as bw_generate fills it. A
 * stream whose call was stopped or failed goes on from where it stood
 * before that call. */
bw_status bw_stream_next_to(bw_stream* stream, bw_units units, int32_t count,
                            bw_write_fn write, void* context);
bw_status bw_stream_next(bw_stream* stream, bw_units units, int32_t count,
                         char* buffer, size_t capacity, size_t* length);

/* The set must stay open while its streams are. */
void bw_stream_close(bw_stream* stream);

#ifdef __cplusplus
}
#endif

#endif /* BABBLEWRIGHT_H */
