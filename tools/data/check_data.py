#!/usr/bin/env python3
"""Editorial checks of the shipped Babblewright word and structure files.

The program itself checks the files: `babblewright VERIFY` reports every
format fault and every doubtful derived form, and `babblewright FORMS`
lists every word with the forms the rules make of it. This script runs
both and adds what only the shipped data must meet: a floor of words per
category, room left in the limits, the house style of the files (ASCII,
LF line ends, one blank after the mask), no word listed twice, and English
that the rules cannot know (silent h, "uni-", irregular plurals).

Exit status: 0 when nothing is flagged, 1 otherwise. Warnings (VERIFY's
and this script's) are listed and do not change the status.

Usage:
  check_data.py [--program PATH] [--dct FILE] [--sen FILE] [--show CATEGORY]

--show prints every word of one category (by its report name, e.g.
"Nouns") with its forms, as FORMS gives them. Standard library only.
"""

import argparse
import os
import re
import subprocess
import sys

# Floors the shipped word file reaches in each category, by report name.
FLOORS = {
    "Nouns": 700, "Plurals": 300, "Infinitives": 300, "Adverbs": 150,
    "Adjectives": 500, "PresentVerbs": 150, "States": 100, "Places": 200,
    "-ness's": 80, "Plverbs": 120, "Names": 200, "Prepositions": 40,
    "Exclams": 80, "Transitions": 80,
}
MIN_WORDS = 4000
# Room the shipped structure file leaves for users' additions.
MAX_STORE_BYTES = 32000
MAX_TEMPLATES = 1000

# Word starts whose sound disagrees with the first-letter article rule:
# silent h ("an hour"), u or eu said "you" ("a unicorn"), "one" ("a one").
BAD_ARTICLE_STARTS = [
    "hour", "honest", "honor", "honour", "heir", "uni", "use", "usu",
    "usa", "usur", "uten", "uter", "uto", "ura", "ure", "uri", "uro",
    "uku", "ubiq", "uvu", "ufo", "u-", "eu", "ewe", "one", "once", "x-",
]
# "uni" followed by these is the prefix "un-" ("an uninvited guest").
UNI_OK_NEXT = "nmd"
# Nouns whose plural is not made by adding letters.
IRREGULAR_NOUNS = {"man", "woman", "child", "foot", "tooth", "goose",
                   "mouse", "person", "ox", "louse"}


class Report:
    def __init__(self):
        self.problems = []
        self.warnings = []

    def flag(self, message):
        self.problems.append(message)

    def warn(self, message):
        self.warnings.append(message)


def run(program, *arguments):
    done = subprocess.run([program] + list(arguments), stdout=subprocess.PIPE,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode("latin-1").replace("\r\n", "\n")


def read_head(lines):
    """The category counts, store bytes and templates of VERIFY's head."""
    counts = {}
    store = templates = 0
    for line in lines:
        if not line.startswith("  "):
            continue
        m = re.match(r"  \d+ lines, (\d+) templates, (\d+) of", line)
        if m:
            templates, store = int(m.group(1)), int(m.group(2))
            continue
        if " lines, " in line:
            continue
        for name, count in re.findall(r"(\S+) (\d+)", line):
            counts[name] = int(count)
    return counts, store, templates


def read_forms(text):
    """FORMS lines as (line number, categories, word, {form: text})."""
    entries = []
    for line in text.splitlines():
        m = re.match(r".*:(\d+): ([^:]+): (.*)$", line)
        if not m:
            continue
        parts = m.group(3).split(" | ")
        forms = {}
        for part in parts[1:]:
            name, _, made = part.partition(" ")
            forms[name] = made
        entries.append((int(m.group(1)), m.group(2).split(","), parts[0], forms))
    return entries


def check_file_style(path, report):
    data = open(path, "rb").read()
    name = os.path.basename(path)
    if b"\r" in data:
        report.flag("%s: contains CR characters; the shipped files use LF" % name)
    if b"\x1a" in data:
        report.flag("%s: contains a Ctrl-Z, which ends the file early" % name)
    if data and not data.endswith(b"\n"):
        report.flag("%s: last line has no line end" % name)
    for number, raw in enumerate(data.split(b"\n"), start=1):
        if any(byte > 127 for byte in raw):
            report.flag("%s:%d: non-ASCII byte" % (name, number))
        if path.endswith(".dct") and raw and not raw.startswith(b";") and \
                not re.fullmatch(rb"\d+ \S(.*\S)?", raw):
            report.flag("%s:%d: not 'MASK WORD' with one blank: %r"
                        % (name, number, raw))


def check_english(entries, name, report):
    seen = {}
    for number, categories, word, forms in entries:
        where = "%s:%d" % (name, number)
        if word in seen:
            report.flag("%s: %r stands on line %d too; merge the masks"
                        % (where, word, seen[word]))
        seen.setdefault(word, number)
        lower = word.lower()
        article = forms.get("article")
        if article is not None:
            for start in BAD_ARTICLE_STARTS:
                if lower.startswith(start) and not (
                        start == "uni" and lower[3:4] in UNI_OK_NEXT):
                    report.flag("%s: the article rule gives %r" % (where, article))
                    break
        if "Nouns" in categories and lower.split(" ")[-1] in IRREGULAR_NOUNS:
            report.flag("%s: irregular noun; PLURAL gives %r"
                        % (where, forms.get("plural")))
        if "Places" in categories and word[:1].isupper():
            report.flag("%s: places follow \"the\" or \"a\"; %r looks like a "
                        "name" % (where, word))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default=os.path.join(root, "build",
                                                       "babblewright"))
    ap.add_argument("--dct", default=os.path.join(root, "data",
                                                   "babblewright.dct"))
    ap.add_argument("--sen", default=os.path.join(root, "data",
                                                   "babblewright.sen"))
    ap.add_argument("--show", metavar="CATEGORY")
    args = ap.parse_args()
    files = ["FW=" + os.path.abspath(args.dct), "FS=" + os.path.abspath(args.sen)]

    status, verify = run(args.program, "VERIFY", *files)
    lines = verify.splitlines()
    counts, store, templates = read_head(lines)
    if args.show:
        names = list(counts)
        if args.show not in names:
            sys.exit("no category %r; the categories are %s"
                     % (args.show, ", ".join(names)))
        mask = 1 << names.index(args.show)
        sys.stdout.write(run(args.program, "FORMS=%d" % mask, *files)[1])
        return 0

    report = Report()
    for line in lines:
        if ": error: " in line:
            report.flag(line)
        elif ": warning: " in line:
            report.warn(line)
    if status not in (0, 1):
        report.flag("VERIFY ended with exit status %d" % status)

    check_file_style(args.dct, report)
    check_file_style(args.sen, report)
    _, forms = run(args.program, "FORMS", *files)
    entries = read_forms(forms)
    check_english(entries, os.path.basename(args.dct), report)

    print("Word file: %s" % args.dct)
    total = sum(1 for _ in entries)
    print("  words: %d (at least %d)" % (total, MIN_WORDS))
    if total < MIN_WORDS:
        report.flag("only %d words" % total)
    for name, floor in FLOORS.items():
        count = counts.get(name, 0)
        mark = "" if count >= floor else "   BELOW FLOOR"
        print("  %-14s %5d  (floor %d)%s" % (name + ":", count, floor, mark))
        if count < floor:
            report.flag("%s has %d words, floor %d" % (name, count, floor))
    print("Structure file: %s" % args.sen)
    print("  templates: %d (at most %d)" % (templates, MAX_TEMPLATES))
    print("  store bytes: %d (at most %d)" % (store, MAX_STORE_BYTES))
    if templates > MAX_TEMPLATES:
        report.flag("%d templates, at most %d" % (templates, MAX_TEMPLATES))
    if store > MAX_STORE_BYTES:
        report.flag("%d store bytes, at most %d" % (store, MAX_STORE_BYTES))

    if report.warnings:
        print("\nWarnings (%d):" % len(report.warnings))
        for w in report.warnings:
            print("  " + w)
    if report.problems:
        print("\nProblems (%d):" % len(report.problems))
        for p in report.problems:
            print("  " + p)
        return 1
    print("\nNo problems found.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
