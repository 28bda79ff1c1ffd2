#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Standard output sent to a temporary file while a test writes, so that
// the console buffers as it does for a redirected run.
class RedirectedOutput {
 public:
  RedirectedOutput() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    std::FILE* file = std::tmpfile();
    file_ = dup(fileno(file));
    std::fclose(file);
    dup2(file_, STDOUT_FILENO);
    init_console();
  }
  ~RedirectedOutput() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(file_);
    init_console();
  }
  std::string contents() {
    console_flush();
    std::string text;
    char chunk[65536];
    ssize_t n;
    for (off_t at = 0; (n = pread(file_, chunk, sizeof chunk, at)) > 0; at += n)
      text.append(chunk, static_cast<size_t>(n));
    return text;
  }

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace

// Pieces of every length from 0 to 100, by both writes, over several
// buffers' worth: nothing lost, doubled or reordered where a buffer fills.
TEST(Console, BufferedWritesKeepEveryByteInOrder) {
  std::string expected;
  {
    RedirectedOutput output;
    std::string source(100 + k_console_block, '\0');
    for (int round = 0; expected.size() < (3u << 20); ++round) {
      for (size_t n = 0; n <= 100; ++n) {
        for (size_t i = 0; i < n; ++i)
          source[i] = static_cast<char>('a' + (round + n + i) % 26);
        if ((round + n) % 3 == 0)
          console_write(source.data(), n);
        else
          console_write_padded(source.data(), n);
        expected.append(source.data(), n);
      }
    }
    std::string written = output.contents();
    ASSERT_EQ(expected.size(), written.size());
    EXPECT_TRUE(expected == written);
  }
}
