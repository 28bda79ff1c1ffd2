// A test fixture from C++: a fixed paragraph of nonsense for a parser's
// test, made once from a set held in the test itself, through the C
// header and a lambda that gathers the text.
#include <babblewright.h>

#include <cstdio>
#include <string>

int main() {
  const std::string words =
      "1 teapot\n1 walrus\n16 purple\n16 solemn\n4 juggle\n4 whistle\n";
  const std::string templates =
      "- fixture\n:@=ADJ\n:#=NOUN\n:$=VERB\nThe @ # likes to $.\n";
  bw_set* set = nullptr;
  bw_error error;
  if (bw_open_texts(words.data(), words.size(), templates.data(),
                    templates.size(), &set, &error) != BW_OK) {
    std::fprintf(stderr, "%s\n", error.message);
    return 1;
  }
  bw_options options;
  bw_options_init(&options);
  options.lines = 3;
  options.width = 40;
  options.quiet = 1;
  options.no_builtin = 1;
  options.lf_line_ends = 1;
  options.seed_given = 1;
  options.seed = 7;
  std::string text;
  auto gather = [](void* context, const char* bytes, size_t n) {
    static_cast<std::string*>(context)->append(bytes, n);
    return 0;
  };
  bw_status status = bw_generate_to(set, &options, gather, &text);
  bw_close(set);
  if (status != BW_OK) {
    std::fprintf(stderr, "%s\n", bw_status_message(status));
    return 1;
  }
  std::fputs(text.c_str(), stdout);
  return 0;
}
