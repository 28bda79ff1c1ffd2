#include "platform/file_watch.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/temp_files.h"
#include "support/test_support.h"

namespace {

// The events of a save are queued before the wait starts, so a wait that
// should see one returns at once; this bounds it only if it does not.
constexpr int k_long_wait = 5000;
// How long a wait that should see nothing looks.
constexpr int k_short_wait = 100;
constexpr int k_quiet = 20;

class FileWatchTest : public ModuleTest {
 protected:
  void TearDown() override {
    end_file_watch();
    ModuleTest::TearDown();
  }

  void watch(const std::vector<std::string>& files) {
    ShortString names[k_max_watched_files];
    for (size_t i = 0; i < files.size(); ++i)
      names[i] = ShortString(std::string_view(files[i]));
    ShortString directory;
    ASSERT_EQ(nullptr, start_file_watch(names, static_cast<int>(files.size()),
                                        &directory));
  }

  FileWait wait(int timeout) {
    const char* problem = nullptr;
    return wait_for_file_change(k_quiet, timeout, &problem);
  }
};

// What a save or a neighbour does, and whether the watch of w.dct and
// s.sen in the directory sees it.
TEST_F(FileWatchTest, SeesEverySaveOfAWatchedNameAndNothingElse) {
  struct Case {
    const char* label;
    std::function<void(const std::string& dir)> act;
    bool seen;
  };
  const Case cases[] = {
      {"written in place",
       [](const std::string& d) { write_file(d + "/s.sen", "-b\n"); }, true},
      {"saved by rename",
       [](const std::string& d) {
         write_file(d + "/s.sen.new", "-b\n");
         rename((d + "/s.sen.new").c_str(), (d + "/s.sen").c_str());
       },
       true},
      {"removed", [](const std::string& d) { unlink((d + "/w.dct").c_str()); },
       true},
      {"moved away",
       [](const std::string& d) {
         rename((d + "/w.dct").c_str(), (d + "/w.dct~").c_str());
       },
       true},
      {"written in another letter case",
       [](const std::string& d) { write_file(d + "/S.SEN", "-b\n"); }, true},
      {"another file written",
       [](const std::string& d) { write_file(d + "/notes.txt", "x\n"); },
       false},
      {"a watched file read",
       [](const std::string& d) { read_file(d + "/w.dct"); }, false},
      {"another file renamed",
       [](const std::string& d) {
         write_file(d + "/a", "x\n");
         rename((d + "/a").c_str(), (d + "/b").c_str());
       },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = temp_directory() + "/" + std::to_string(n++);
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    write_file(dir + "/w.dct", "1 cat\n");
    write_file(dir + "/s.sen", "-a\n");
    watch({dir + "/w.dct", dir + "/s.sen"});
    c.act(dir);
    EXPECT_EQ(c.seen ? FileWait::Changed : FileWait::TimedOut,
              wait(c.seen ? k_long_wait : k_short_wait));
  }
}

// A file that is not there yet, and one reached through a link in another
// directory, whose target is saved where it stands.
TEST_F(FileWatchTest, SeesAFileMadeAndALinksTarget) {
  std::string dir = temp_directory();
  ASSERT_EQ(0, mkdir((dir + "/real").c_str(), 0700));
  write_file(dir + "/real/target.sen", "-a\n");
  ASSERT_EQ(0, symlink((dir + "/real/target.sen").c_str(),
                       (dir + "/link.sen").c_str()));
  watch({dir + "/new.dct", dir + "/link.sen"});
  write_file(dir + "/new.dct", "1 cat\n");
  EXPECT_EQ(FileWait::Changed, wait(k_long_wait));
  write_file(dir + "/real/target.sen.new", "-b\n");
  rename((dir + "/real/target.sen.new").c_str(),
         (dir + "/real/target.sen").c_str());
  EXPECT_EQ(FileWait::Changed, wait(k_long_wait));
}

// Several saves in a row count once: their events are used up.
TEST_F(FileWatchTest, BurstOfSavesCountsOnce) {
  std::string file = write_temp_file("s.sen", "-a\n");
  watch({file});
  for (int i = 0; i < 5; ++i) write_file(file, "-" + std::to_string(i) + "\n");
  EXPECT_EQ(FileWait::Changed, wait(k_long_wait));
  EXPECT_EQ(FileWait::TimedOut, wait(k_short_wait));
}

TEST_F(FileWatchTest, DirectoryRemovedEndsTheWatchAndSaysSo) {
  std::string dir = temp_directory() + "/gone";
  ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
  watch({dir + "/s.sen"});
  ASSERT_EQ(0, rmdir(dir.c_str()));
  const char* problem = nullptr;
  EXPECT_EQ(FileWait::Ended,
            wait_for_file_change(k_quiet, k_long_wait, &problem));
  ASSERT_NE(nullptr, problem);
  EXPECT_EQ("a watched directory was moved or removed", std::string(problem));
}

TEST_F(FileWatchTest, DirectoryThatCannotBeWatchedIsNamed) {
  ShortString file = "/nonexistent/dir/s.sen";
  ShortString directory;
  const char* problem = start_file_watch(&file, 1, &directory);
  ASSERT_NE(nullptr, problem);
  EXPECT_EQ("No such file or directory", std::string(problem));
  EXPECT_EQ("/nonexistent/dir/", std::string(directory.view()));
}

}  // namespace
