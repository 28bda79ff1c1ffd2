#include "driver/themes.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/settings.h"

namespace {

class ThemesTest : public ModuleTest {
 protected:
  // A subdirectory of the temporary directory, made when it is missing,
  // as its name ending in "/".
  std::string directory(const std::string& name) {
    std::string path = temp_directory() + "/" + name;
    mkdir(path.c_str(), 0700);
    return path + "/";
  }

  ThemeDirectories searched(const std::vector<std::string>& names) {
    ThemeDirectories directories;
    for (const std::string& name : names)
      directories.names[directories.count++] = ShortString(name.c_str());
    return directories;
  }

  // The listing with every path of the temporary directory written "{tmp}".
  std::string list(const std::vector<std::string>& names) {
    write_theme_list(run, searched(names));
    std::string out = output();
    std::string tmp = temp_directory();
    for (size_t at; (at = out.find(tmp)) != std::string::npos;)
      out.replace(at, tmp.size(), "{tmp}");
    return out;
  }
};

// Each set is loaded alone: the counts of one never include another's, and
// what is no set THEME= could reach is left out.
TEST_F(ThemesTest, ListsEverySetWithItsCountsAndASample) {
  write_temp_file("space.dct", "1 comet\r\n1 comet\r\n16 shiny\r\n4 orbit\r\n");
  write_temp_file("space.sen",
                  "- one\r\n:@=NOUN\r\nThe @ orbits.\r\nAgain.\r\n");
  // Names match whatever their case; an all-assignment template writes no
  // sample, so another template is drawn.
  write_temp_file("Cellar.DCT", "1 barrel\r\n");
  write_temp_file("cellar.Sen",
                  "- quiet\r\n:@=NOUN\r\n- loud\r\n:@=NOUN\r\nA @ rolls.\r\n");
  // A set that would stop a run does not stop the listing.
  write_temp_file("broken.dct", "1 word\r\nfoo bar\r\n");
  write_temp_file("broken.sen", "- t\r\nText.\r\n");
  // THEME= reaches a set with a file missing or not a file, and says why.
  write_temp_file("lonely.dct", "1 word\r\n");
  mkdir((temp_directory() + "/folder.dct").c_str(), 0700);
  write_temp_file("folder.sen", "- t\r\nText.\r\n");
  write_temp_file("two.parts.dct", "1 word\r\n");
  write_temp_file("two.parts.sen", "- t\r\nText.\r\n");
  write_temp_file("notes.txt", "");
  EXPECT_EQ(
      "Themes in {tmp}/, chosen with THEME=name:\r\n"
      "\r\n"
      "  broken         does not load: try VERIFY THEME=broken\r\n"
      "\r\n"
      "  Cellar              1 words      2 templates\r\n"
      "      A barrel rolls.\r\n"
      "\r\n"
      "  folder         does not load: folder.dct: Is a directory\r\n"
      "\r\n"
      "  lonely         does not load: lonely.SEN: No such file or "
      "directory\r\n"
      "\r\n"
      "  space               4 words      1 templates\r\n"
      "      The comet orbits.\r\n"
      "\r\n",
      list({temp_directory() + "/"}));
}

TEST_F(ThemesTest, SampleWrapsAtTheWidthAndAnEmptyDirectorySaysSo) {
  EXPECT_EQ("Themes in {tmp}/, chosen with THEME=name:\r\n\r\n  (none)\r\n\r\n",
            list({temp_directory() + "/"}));
  clear_output();
  write_temp_file("long.dct", "1 word\r\n");
  write_temp_file("long.sen",
                  "- t\r\nOne two three four five six seven eight.\r\n");
  run.settings.width = 20;
  EXPECT_EQ(
      "Themes in {tmp}/, chosen with THEME=name:\r\n"
      "\r\n"
      "  long                1 words      1 templates\r\n"
      "      One two three\r\n"
      "      four five six\r\n"
      "      seven eight.\r\n"
      "\r\n",
      list({temp_directory() + "/"}));
}

// The first directory holding a set of a name is the one THEME= takes; a
// later set of that name, in any letter case, is named as hidden and not
// loaded. A directory that cannot be listed says why.
TEST_F(ThemesTest, EveryDirectoryInOrderWithTheHiddenSets) {
  std::string mine = directory("mine");
  std::string shipped = directory("shipped");
  write_temp_file("mine/Space.dct", "1 comet\r\n");
  write_temp_file("mine/space.sen", "- t\r\nMine.\r\n");
  write_temp_file("shipped/space.dct", "1 rocket\r\n");
  write_temp_file("shipped/SPACE.sen", "- t\r\nShipped.\r\n");
  write_temp_file("shipped/gothic.dct", "1 crypt\r\n");
  write_temp_file("shipped/gothic.sen", "- t\r\nGloom.\r\n");
  // A broken set hides too: THEME= reports it rather than take another.
  write_temp_file("mine/gothic.sen", "- t\r\nMine.\r\n");
  EXPECT_EQ(
      "Themes in {tmp}/mine/, chosen with THEME=name:\r\n"
      "\r\n"
      "  gothic         does not load: gothic.DCT: No such file or "
      "directory\r\n"
      "\r\n"
      "  Space               1 words      1 templates\r\n"
      "      Mine.\r\n"
      "\r\n"
      "Themes in {tmp}/none/: No such file or directory\r\n"
      "\r\n"
      "Themes in {tmp}/shipped/, chosen with THEME=name:\r\n"
      "\r\n"
      "  gothic         hidden by the one in {tmp}/mine/\r\n"
      "\r\n"
      "  space          hidden by the one in {tmp}/mine/\r\n"
      "\r\n",
      list({mine, temp_directory() + "/none/", shipped}));

  ShortString word_file;
  ShortString structure_file;
  ThemeDirectories directories =
      searched({temp_directory() + "/none/", mine, shipped});
  EXPECT_EQ(1, find_theme(directories, "SPACE", &word_file, &structure_file));
  EXPECT_EQ(mine + "Space.dct", std::string(word_file.view()));
  EXPECT_EQ(mine + "space.sen", std::string(structure_file.view()));
  EXPECT_EQ(1, find_theme(directories, "gothic", &word_file, &structure_file));
  EXPECT_EQ(mine + "gothic.DCT", std::string(word_file.view()));
  for (const char* name : {"nosuch", "", "mine/space", "sp*", "..", "sp\x1b"})
    EXPECT_EQ(-1, find_theme(directories, name, &word_file, &structure_file))
        << name;
}

// Every file counts for nothing but itself: sets after hundreds of other
// files are listed.
TEST_F(ThemesTest, ADirectoryOfManyFiles) {
  for (int i = 0; i < 600; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "a%04d.txt", i);
    write_temp_file(name, "");
  }
  write_temp_file("zebra.dct", "1 stripe\r\n");
  write_temp_file("zebra.sen", "- t\r\nStripes.\r\n");
  EXPECT_EQ(
      "Themes in {tmp}/, chosen with THEME=name:\r\n"
      "\r\n"
      "  zebra               1 words      1 templates\r\n"
      "      Stripes.\r\n"
      "\r\n",
      list({temp_directory() + "/"}));
}

TEST(ThemeDirectories, SearchOrderFromTheVariables) {
  const struct {
    const char* path_list;
    const char* xdg_data_home;
    const char* home;
    const char* searched;  // the directories, each followed by a blank
  } cases[] = {
      {"", "", "/home/u", "/home/u/.local/share/babblewright/ /data/ "},
      {"", "", "", "/data/ "},
      {"", "/xdg", "/home/u", "/xdg/babblewright/ /data/ "},
      // Only an absolute XDG_DATA_HOME counts; a relative HOME is none.
      {"", "xdg", "/home/u", "/home/u/.local/share/babblewright/ /data/ "},
      {"", "xdg", "home/u", "/data/ "},
      {"/a:b//::/c/", "/x//", "/", "/a/ b/ /c/ /x/babblewright/ /data/ "},
      {"/", "", "/", "/ /.local/share/babblewright/ /data/ "},
      // Each directory once, where it first stands.
      {"/data:/a:/a/", "", "", "/data/ /a/ "},
  };
  for (const auto& c : cases) {
    ThemeDirectories directories =
        theme_directories(c.path_list, c.xdg_data_home, c.home, "/data/");
    std::string out;
    for (int i = 0; i < directories.count; ++i)
      out += std::string(directories.names[i].view()) + " ";
    EXPECT_EQ(c.searched, out) << c.path_list << "|" << c.xdg_data_home;
    EXPECT_EQ(0, directories.past_limit + directories.too_long) << c.path_list;
    ShortString notes[k_max_directory_notes];
    bool relative_xdg = c.xdg_data_home[0] != '\0' && c.xdg_data_home[0] != '/';
    EXPECT_EQ(relative_xdg ? 1 : 0, directory_notes(directories, notes));
    if (relative_xdg) {
      EXPECT_EQ("Not searched: XDG_DATA_HOME, which is not an absolute path",
                notes[0]);
    }
  }
}

// Entries that cannot be searched are counted, never cut into other names.
TEST(ThemeDirectories, TooManyOrTooLongEntriesAreCounted) {
  std::string path_list = std::string(300, 'd') + ":" + std::string(250, 'e');
  for (int i = 0; i < 70; ++i) path_list += ":/p" + std::to_string(i);
  ThemeDirectories directories =
      theme_directories(path_list, "", "/home/u", "/data/");
  EXPECT_EQ(k_max_theme_directories, directories.count);
  EXPECT_EQ("/p0/", std::string(directories.names[0].view()));
  EXPECT_EQ("/data/", std::string(directories.names[63].view()));
  ShortString notes[k_max_directory_notes];
  ASSERT_EQ(2, directory_notes(directories, notes));
  EXPECT_EQ("Not searched: 8 entries of BABBLEWRIGHT_PATH past its first 62",
            notes[0]);
  EXPECT_EQ(
      "Not searched: 2 entries of BABBLEWRIGHT_PATH too long to hold a file "
      "name",
      notes[1]);
}

}  // namespace
