#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Standard output sent to a temporary file while a test writes, so that
// the console buffers as it does for a redirected run.
class RedirectedOutput {
  ::Run& run = command_line_run();

 public:
  RedirectedOutput() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    std::FILE* file = std::tmpfile();
    file_ = dup(fileno(file));
    std::fclose(file);
    dup2(file_, STDOUT_FILENO);
    init_console(run);
  }
  ~RedirectedOutput() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(file_);
    init_console(run);
  }
  std::string contents() {
    console_flush(run);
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
  ::Run& run = command_line_run();
  std::string expected;
  {
    RedirectedOutput output;
    std::string source(100 + k_console_block, '\0');
    for (int round = 0; expected.size() < (3u << 20); ++round) {
      for (size_t n = 0; n <= 100; ++n) {
        for (size_t i = 0; i < n; ++i)
          source[i] = static_cast<char>('a' + (round + n + i) % 26);
        if ((round + n) % 3 == 0)
          console_write(run, source.data(), n);
        else
          console_write_padded(run, source.data(), n);
        expected.append(source.data(), n);
      }
    }
    std::string written = output.contents();
    ASSERT_EQ(expected.size(), written.size());
    EXPECT_TRUE(expected == written);
  }
}

// While discarding, console writes of every size are dropped and only
// console_write_past_discard reaches standard output, in order.
TEST(Console, DiscardDropsAllButWhatIsWrittenPastIt) {
  ::Run& run = command_line_run();
  RedirectedOutput output;
  console_write(run, "before ", 7);
  begin_console_discard(run);
  std::string big(3 * k_console_buffer_bytes, 'x');
  for (size_t n : {size_t{1}, size_t{100}, big.size()}) {
    console_write(run, big.data(), n);
    char* room = console_room(run, 64);
    std::memset(room, 'y', 64);
    console_commit(run, room + 64);
    console_write_past_discard(run, "kept ", 5);
  }
  console_flush(run);
  end_console_discard(run);
  console_write(run, "after", 5);
  EXPECT_EQ("before kept kept kept after", output.contents());
}

// A pipe is grown to the system's limit (or 1 MiB, whichever is less) and
// written in blocks of its size.
TEST(Console, PipeIsGrownAndFilledByEachWrite) {
  ::Run& run = command_line_run();
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  dup2(ends[1], STDOUT_FILENO);
  init_console(run);
  int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  size_t block = console_block_bytes();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(ends[0]);
  close(ends[1]);
  init_console(run);
  long limit = 0;
  if (std::FILE* f = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
    if (std::fscanf(f, "%ld", &limit) != 1) limit = 0;
    std::fclose(f);
  }
  if (limit >= static_cast<long>(k_console_pipe_bytes)) {
    EXPECT_EQ(static_cast<int>(k_console_pipe_bytes), size);
  }
  // A pipe the system would not grow past a console room keeps the
  // buffer's own block.
  if (static_cast<size_t>(size) >= k_console_room + k_console_block) {
    EXPECT_EQ(static_cast<size_t>(size), block);
  } else {
    EXPECT_EQ(k_console_buffer_bytes, block);
  }
}

// A failed allocation ends the run as the program's error 203.
TEST(ConsoleDeathTest, FailedAllocationIsRuntimeError203) {
  ::Run& run = command_line_run();
  EXPECT_EXIT(
      {
        init_console(run);
        std::get_new_handler()();
      },
      testing::ExitedWithCode(203), "runtime error 203");
}
