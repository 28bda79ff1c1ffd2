// The real program with themes of the user's own: a temporary HOME, the
// variables that name theme directories, and a current directory that
// holds no data.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_files.h"
#include "support/test_support.h"

namespace {

const char* const k_variables[] = {"HOME", "XDG_DATA_HOME",
                                   "BABBLEWRIGHT_PATH"};

class UserThemesTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      const char* value = getenv(k_variables[i]);
      saved_[i] = value != nullptr ? value : "";
      had_[i] = value != nullptr;
      unsetenv(k_variables[i]);
    }
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    saved_cwd_ = cwd;
    home_ = make("home");
    setenv("HOME", home_.c_str(), 1);
    ASSERT_EQ(0, chdir(make("elsewhere").c_str()));
  }

  void TearDown() override {
    EXPECT_EQ(0, chdir(saved_cwd_.c_str()));
    for (int i = 0; i < 3; ++i) {
      if (had_[i]) {
        setenv(k_variables[i], saved_[i].c_str(), 1);
      } else {
        unsetenv(k_variables[i]);
      }
    }
    ModuleTest::TearDown();
  }

  // A directory under the temporary one, its parents made too.
  std::string make(const std::string& relative) {
    std::string path = temp_directory();
    for (size_t start = 0; start < relative.size();) {
      size_t end = relative.find('/', start);
      if (end == std::string::npos) end = relative.size();
      path += "/" + relative.substr(start, end - start);
      mkdir(path.c_str(), 0700);
      start = end + 1;
    }
    return path;
  }

  // A set whose one template says `sentence`.
  void write_set(const std::string& directory, const std::string& name,
                 const std::string& sentence) {
    write_file(directory + "/" + name + ".dct", "1 word\n");
    write_file(directory + "/" + name + ".sen", "- t\n" + sentence + "\n");
  }

  std::string home_;

 private:
  std::string saved_[3];
  bool had_[3] = {};
  std::string saved_cwd_;
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each place works from a directory that holds no data, and the first one
// that holds a name wins over the shipped set of that name.
TEST_F(UserThemesTest, ThemesOfTheUsersOwnAreFoundAndHideShippedOnes) {
  std::string user = make("home/.local/share/babblewright");
  std::string path_a = make("path/a");
  std::string path_b = make("path/b");
  std::string xdg = make("xdg/babblewright");
  write_set(user, "attic", "The attic creaks.");
  write_set(path_b, "space", "My own space.");
  write_set(xdg, "cellar", "The cellar drips.");
  setenv("BABBLEWRIGHT_PATH", (":" + path_a + "::" + path_b + "/").c_str(), 1);
  const struct {
    const char* theme;
    bool xdg_set;
    const char* sentence;
  } cases[] = {
      {"attic", false, "The attic creaks."},
      {"Space", false, "My own space."},
      {"cellar", true, "The cellar drips."},
      {"space", true, "My own space."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    if (c.xdg_set) {
      setenv("XDG_DATA_HOME", (temp_directory() + "/xdg").c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    RunResult run = run_babblewright(
        {std::string("THEME=") + c.theme, "NOBUILTIN", "SEED=1", "L=1", "Q"});
    EXPECT_EQ(0, run.exit_code);
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(contains(run.out, c.sentence)) << run.out;
  }
  // With XDG_DATA_HOME set, the place under HOME is not searched.
  RunResult run = run_babblewright({"THEME=attic"});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_EQ(
      "babblewright: THEME=attic: no such theme (THEMES lists them all)\n",
      run.err);
}

TEST_F(UserThemesTest, ThemesListsEveryPlaceInTheOrderSearched) {
  std::string user = make("home/.local/share/babblewright");
  std::string mine = make("mine");
  write_set(user, "attic", "The attic creaks.");
  write_set(user, "Gothic", "Mine is gloomier.");
  write_set(mine, "space", "My own space.");
  setenv("BABBLEWRIGHT_PATH", (mine + ":" + temp_directory() + "/gone").c_str(),
         1);
  RunResult run = run_babblewright({"THEMES", "SEED=1"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);
  std::string tmp = temp_directory();
  std::string start = "Themes in " + tmp +
                      "/mine/, chosen with THEME=name:\n"
                      "\n"
                      "  space               1 words      1 templates\n"
                      "      My own space.\n"
                      "\n"
                      "Themes in " +
                      tmp +
                      "/gone/: No such file or directory\n"
                      "\n"
                      "Themes in " +
                      tmp +
                      "/home/.local/share/babblewright/, chosen with "
                      "THEME=name:\n"
                      "\n"
                      "  attic               1 words      1 templates\n"
                      "      The attic creaks.\n"
                      "\n"
                      "  Gothic              1 words      1 templates\n"
                      "      Mine is gloomier.\n"
                      "\n"
                      "Themes in ";
  ASSERT_EQ(start, run.out.substr(0, start.size()));
  // The shipped sets follow in the data directory's block, two of them
  // named as hidden.
  std::string rest = run.out.substr(start.size());
  EXPECT_TRUE(contains(rest, "\n  corporate  ")) << rest;
  EXPECT_TRUE(contains(rest, "\n  gothic         hidden by the one in " + tmp +
                                 "/home/.local/share/babblewright/\n"))
      << rest;
  EXPECT_TRUE(contains(
      rest, "\n  space          hidden by the one in " + tmp + "/mine/\n"))
      << rest;
}

// Without the variables and without the place under HOME, the listing
// first says where it looked.
TEST_F(UserThemesTest, AMissingPlaceIsNamed) {
  RunResult run = run_babblewright({"THEMES", "SEED=1"});
  EXPECT_EQ(0, run.exit_code);
  std::string start = "Themes in " + home_ +
                      "/.local/share/babblewright/: No such file or "
                      "directory\n\nThemes in ";
  EXPECT_EQ(start, run.out.substr(0, start.size()));
}

// A set that is broken where it is found is reported with the real reason,
// and no other directory's set of that name stands in for it.
TEST_F(UserThemesTest, ABrokenSetGivesItsRealReason) {
  std::string user = make("home/.local/share/babblewright");
  make("home/.local/share/babblewright/space.dct");
  write_file(user + "/space.sen", "- t\nMine.\n");
  RunResult run = run_babblewright({"THEME=space"});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_EQ("babblewright: " + user + "/space.dct: Is a directory\n", run.err);
  run = run_babblewright({"THEMES", "SEED=1"});
  EXPECT_TRUE(contains(run.out,
                       "  space          does not load: space.dct: Is a "
                       "directory\n"))
      << run.out;
}

// Names from a directory reach the terminal escaped; the entries of the
// search that were left out are said in THEMES and in a THEME= run that
// finds nothing.
TEST_F(UserThemesTest, NamesAreEscapedAndLeftOutPlacesAreSaid) {
  std::string mine = make("mine");
  write_set(mine, "title\x1b]0;pwned\x07", "Sneaky.");
  write_set(mine, "bell\a\r\n", "Loud.");
  write_file(mine + "/lone\x1b[2J.dct", "1 word\n");
  std::string path_list = mine;
  for (int i = 0; i < 63; ++i) path_list += ":/nowhere" + std::to_string(i);
  setenv("BABBLEWRIGHT_PATH", path_list.c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/xdg", 1);
  RunResult run = run_babblewright({"THEMES", "SEED=1"});
  EXPECT_EQ(0, run.exit_code);
  for (char control : {'\x1b', '\a', '\r'})
    EXPECT_EQ(std::string::npos, run.out.find(control)) << int{control};
  for (const char* shown :
       {"  title\\x1B]0;pwned\\x07      1 words", "  bell\\x07\\x0D\\x0A ",
        "  lone\\x1B[2J    does not load: lone\\x1B[2J.SEN: No such file"})
    EXPECT_TRUE(contains(run.out, shown)) << shown << "\n" << run.out;
  const char* notes[] = {
      "Not searched: 2 entries of BABBLEWRIGHT_PATH past its first 62",
      "Not searched: XDG_DATA_HOME, which is not an absolute path"};
  for (const char* note : notes)
    EXPECT_TRUE(contains(run.out, std::string(note) + "\n")) << run.out;

  run = run_babblewright({"THEME=attic"});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_EQ("", run.out);
  for (const char* note : notes)
    EXPECT_TRUE(contains(run.err, "babblewright: " + std::string(note) + "\n"))
        << run.err;
}

}  // namespace

namespace {

// A set that would stop a run at once says so in place of its sample.
TEST_F(UserThemesTest, ASetThatCannotRunSaysWhy) {
  std::string mine = make("mine");
  write_file(mine + "/empty.dct", "; no words yet\n");
  write_file(mine + "/empty.sen", "- t\nThe attic creaks.\n");
  write_file(mine + "/bare.dct", "1 word\n");
  write_file(mine + "/bare.sen", "; no templates yet\n");
  setenv("BABBLEWRIGHT_PATH", mine.c_str(), 1);
  RunResult run = run_babblewright({"THEMES", "SEED=1"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_TRUE(contains(run.out,
                       "  bare                1 words      0 templates\n"
                       "      (no template: a run stops at once; VERIFY "
                       "THEME=bare says why)\n"))
      << run.out;
  EXPECT_TRUE(contains(run.out,
                       "  empty               0 words      1 templates\n"
                       "      (no word: a run stops at once; VERIFY "
                       "THEME=empty says why)\n"))
      << run.out;
}

}  // namespace
