/* A test fixture from C: three reproducible paragraphs of nonsense from
 * the shipped default set, then the findings VERIFY has about a small set
 * held in memory. Build it with
 *   cc example.c $(pkg-config --cflags --libs babblewright)
 * Exit code 0 when every call did what it should. */
#include <babblewright.h>
#include <stdio.h>
#include <string.h>

static int fail(const char* what, bw_status status) {
  fprintf(stderr, "example: %s: %s\n", what, bw_status_message(status));
  return 1;
}

int main(void) {
  bw_error error;
  bw_set* set = NULL;
  bw_status status = bw_open_theme("babblewright", &set, &error);
  if (status != BW_OK) return fail(error.message, status);

  bw_options options;
  bw_options_init(&options);
  options.lines = 6;
  options.width = 60;
  options.quiet = 1;
  options.lf_line_ends = 1;
  options.seed_given = 1;
  options.seed = 42;

  char text[4096];
  size_t length = 0;
  status = bw_generate(set, &options, text, sizeof text, &length);
  if (status != BW_OK) return fail("generate", status);
  fputs(text, stdout);
  bw_close(set);

  /* A noun, an adjective and a template that asks for a verb there is
   * none of. */
  static const char words[] = "1 teapot\n16 purple\n";
  static const char structures[] =
      "- the only template\n:@=ADJ\n:#=VERB\n"
      "The @ teapot likes to #.\n";
  status = bw_open_texts(words, strlen(words), structures, strlen(structures),
                         &set, &error);
  if (status != BW_OK) return fail(error.message, status);
  bw_report* report = NULL;
  status = bw_verify(set, NULL, &report);
  if (status != BW_OK) return fail("verify", status);
  for (size_t i = 0; i < report->count; ++i) {
    const bw_finding* f = &report->findings[i];
    if (f->line > 0)
      printf("%s:%d: ", f->file, (int)f->line);
    else
      printf("%s: ", f->file);
    printf("%s: %s\n", f->severity == BW_SEVERITY_ERROR ? "error" : "warning",
           f->message);
  }
  printf("%d errors, %d warnings\n", (int)report->errors,
         (int)report->warnings);
  int ok = report->errors > 0;
  bw_report_free(report);
  bw_close(set);
  return ok ? 0 : 1;
}
