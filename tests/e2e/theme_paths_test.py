#!/usr/bin/env python3
"""THEME= under strace: no hostile name opens a file outside the searched
directories.

  theme_paths_test.py --program PATH [unittest options]

Each run starts in a directory whose parent and grandparent hold data sets
a path could reach ("../c", "../../secret") and which holds one itself
("here"); the searched directories are a BABBLEWRIGHT_PATH entry, the one
under HOME and the program's. Every file the run opens must lie in one of
those or be the system's (the loader, /dev, /proc); a directory may also be
one that leads to a searched one, as the letter-case lookup lists those.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None

HOSTILE_NAMES = [
    "../c", "../../secret", "..", ".", "", "/etc/passwd", "a/../../c",
    "..\\c", "c:x", "here", "HERE", "./here", "~/here", "*", "$(id)",
    "sp\x1b]0;title\x07", "line\nbreak", "c\rr", "\u009b2J",
    "-FW=../c", "x" * 300, "mine/../../c", "mine\x00",
]

SYSTEM = ("/etc/ld.so.", "/lib/", "/lib64/", "/usr/lib/", "/usr/lib64/",
          "/dev/", "/proc/", "/sys/", "/etc/localtime", "/usr/share/zoneinfo/")

OPEN_CALL = re.compile(r'^\d+\s+(open|openat|openat2|creat)\((?:AT_FDCWD, )?"([^"]*)", ([^,)]*)')


def unescaped(text):
    """strace's -xx form of a path: every byte as \\xHH."""
    return re.sub(r"\\x([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)),
                  text).encode("latin-1")


class ThemePathsTest(unittest.TestCase):
    def setUp(self):
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="theme-paths-"))
        self.addCleanup(shutil.rmtree, self.root)
        self.cwd = os.path.join(self.root, "a", "b")
        self.home = os.path.join(self.root, "home")
        self.path_entry = os.path.join(self.root, "path")
        user = os.path.join(self.home, ".local", "share", "babblewright")
        for directory in (self.cwd, user, self.path_entry):
            os.makedirs(directory)
        for directory, name in ((os.path.join(self.root, "a"), "c"),
                                (self.root, "secret"), (self.cwd, "here"),
                                (user, "mine"), (self.path_entry, "listed")):
            self.write_set(directory, name)
        program_directory = os.path.dirname(os.path.realpath(PROGRAM))
        self.searched = [self.path_entry, user, program_directory]
        self.env = dict(os.environ, HOME=self.home,
                        BABBLEWRIGHT_PATH=self.path_entry)
        self.env.pop("XDG_DATA_HOME", None)

    @staticmethod
    def write_set(directory, name):
        with open(os.path.join(directory, name + ".dct"), "w") as f:
            f.write("1 SECRET\n")
        with open(os.path.join(directory, name + ".sen"), "w") as f:
            f.write("- t\nSECRET\n")

    def opened(self, name):
        """The run's exit code, its output and the paths it opened, each
        with whether it was opened as a directory."""
        log = os.path.join(self.root, "trace")
        argument = ("THEME=" + name).encode("utf-8", "surrogateescape")
        done = subprocess.run(
            ["strace", "-f", "-xx", "-s", "4096", "-e", "trace=%file", "-o", log,
             PROGRAM, argument, "Q", "L=1", "NOBUILTIN", "SEED=1"],
            cwd=self.cwd, env=self.env, stdin=subprocess.DEVNULL,
            capture_output=True, timeout=60)
        paths = []
        with open(log, encoding="latin-1") as f:
            for line in f:
                match = OPEN_CALL.match(line)
                if match:
                    path = os.path.normpath(os.path.join(
                        self.cwd.encode(), unescaped(match.group(2))))
                    paths.append((path.decode("latin-1"),
                                  "O_DIRECTORY" in line))
        return done, paths

    def allowed(self, path, directory):
        if path.startswith(SYSTEM) or path == os.path.realpath(PROGRAM):
            return True
        for searched in self.searched:
            if path == searched or path.startswith(searched + "/"):
                return True
            # The letter-case lookup lists the directories on the way.
            if directory and (searched + "/").startswith(path.rstrip("/") + "/"):
                return True
        return False

    def test_no_hostile_name_opens_outside_the_searched_directories(self):
        for name in HOSTILE_NAMES:
            if "\x00" in name:
                continue  # no argument can hold it
            with self.subTest(name=name):
                done, paths = self.opened(name)
                self.assertTrue(paths, "strace saw no open at all")
                outside = [p for p, d in paths if not self.allowed(p, d)]
                self.assertEqual([], outside)
                # Refused or not found: said on standard error alone.
                self.assertNotEqual(0, done.returncode, done.stderr)
                self.assertEqual(b"", done.stdout)

    def test_the_searched_directories_still_serve(self):
        for name in ("mine", "listed"):
            with self.subTest(name=name):
                done, paths = self.opened(name)
                self.assertEqual(0, done.returncode, done.stderr)
                self.assertIn(b"SECRET", done.stdout)
                self.assertEqual([], [p for p, d in paths
                                      if not self.allowed(p, d)])

    def test_themes_reads_a_directory_of_lone_word_files_once(self):
        # Each word file without its structure file once cost a search of
        # the whole directory: quadratic in the files.
        lone = os.path.join(self.root, "lone")
        os.makedirs(lone)
        for i in range(300):
            with open(os.path.join(lone, "t%03d.dct" % i), "w") as f:
                f.write("1 w\n")
        log = os.path.join(self.root, "trace")
        done = subprocess.run(
            ["strace", "-f", "-e", "trace=open,openat", "-o", log, PROGRAM,
             "THEMES", "SEED=1"],
            cwd=self.cwd, env=dict(self.env, BABBLEWRIGHT_PATH=lone),
            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertIn(b"t299           does not load: t299.SEN: No such file",
                      done.stdout)
        with open(log) as f:
            listings = sum(1 for line in f
                           if '"%s' % lone in line and "O_DIRECTORY" in line)
        self.assertLessEqual(listings, 3)


def main():
    global PROGRAM
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.realpath(args.program)
    if shutil.which("strace") is None:
        print("strace is missing: tools/setup installs it")
        return 1
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    sys.exit(main())
