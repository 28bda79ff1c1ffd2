#!/usr/bin/env python3
"""FORMAT= and UNITS= read back by the standard library's own parsers.

  documents_test.py --program PATH --themes a,b,c [unittest options]

Every document is parsed as its format says (json, html.parser), the
counts are checked against what the parsers find, and every format must
hold the very sentences and paragraphs of the plain run of the same seed.
"""
import argparse
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
THEMES = []
SEEDS = range(1, 21)
ENV = None


def run(*arguments, check=True):
    done = subprocess.run([PROGRAM, *arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, env=ENV, timeout=60)
    if check and done.returncode != 0:
        raise AssertionError(f"{arguments}: exit {done.returncode}: "
                             f"{done.stderr!r}")
    return done


def document(*arguments):
    """The standard output of a run, which must be UTF-8."""
    return run(*arguments).stdout.decode("utf-8")


def words(text):
    return [w for w in text.split(" ") if w]


class Elements(html.parser.HTMLParser):
    """The elements of an HTML text, and the text inside each <p>."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.paragraphs = []
        self.inside_p = False
        self.outside = ""
        self.doctype = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "p":
            self.inside_p = True
            self.paragraphs.append("")

    def handle_endtag(self, tag):
        if tag == "p":
            self.inside_p = False

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_data(self, data):
        if self.inside_p:
            self.paragraphs[-1] += data
        else:
            self.outside += data


def parse_html(text):
    parser = Elements()
    parser.feed(text)
    parser.close()
    return parser


def plain_paragraphs(*arguments):
    """The words of each paragraph of the plain run (LF line ends)."""
    out = document("EOL=LF", "Q", *arguments)
    body = out.strip("\n")
    return [" ".join(p.split()) for p in re.split(r"\n[ ]*\n", body)
            if p.strip()]


class Counts(unittest.TestCase):
    # Every shipped set, many seeds: the count asked for is the count made.
    def test_exact_counts_for_every_set(self):
        for theme in THEMES:
            for seed in SEEDS:
                for units in ("SENTENCES", "PARAGRAPHS", "WORDS"):
                    target = 1 + (seed * 7) % (40 if units == "WORDS" else 9)
                    label = f"THEME={theme} SEED={seed} UNITS={units} L={target}"
                    data = json.loads(document(
                        f"THEME={theme}", f"SEED={seed}", f"UNITS={units}",
                        f"L={target}", "FORMAT=JSON"))
                    paragraphs = data["paragraphs"]
                    sentences = [s for p in paragraphs for s in p]
                    found = {"PARAGRAPHS": len(paragraphs),
                             "SENTENCES": len(sentences),
                             "WORDS": sum(len(words(s)) for s in sentences)}
                    self.assertEqual(target, found[units], label)
                    self.assertEqual(units.lower(), data["units"], label)
                    self.assertEqual(target, data["target"], label)
                    self.assertEqual(seed, data["seed"], label)
                    self.assertEqual(
                        {k.lower(): v for k, v in found.items()},
                        data["counts"], label)
                    self.assertTrue(all(paragraphs), label)
                    self.assertTrue(all(s.strip() == s and s
                                        for s in sentences), label)
                    if units == "WORDS":
                        self.assertRegex(sentences[-1], r"[.!?]$", label)

    # UNITS without FORMAT: the plain run stops at the same place as the
    # document, and LINES is the default.
    def test_units_in_plain_text(self):
        for seed in SEEDS:
            for units, target in (("SENTENCES", 5), ("PARAGRAPHS", 3),
                                  ("WORDS", 17), ("LINES", 9)):
                label = f"SEED={seed} UNITS={units}"
                args = (f"SEED={seed}", f"UNITS={units}", f"L={target}")
                text = document("FORMAT=TEXT", *args).splitlines()
                self.assertEqual(text, plain_paragraphs(*args), label)
                if units == "PARAGRAPHS":
                    self.assertEqual(target, len(text), label)
            self.assertEqual(run(f"SEED={seed}", "L=9").stdout,
                             run(f"SEED={seed}", "L=9", "UNITS=LINES").stdout)


class Formats(unittest.TestCase):
    # Each format holds the plain run's paragraphs, in its own syntax.
    def test_every_format_holds_the_plain_paragraphs(self):
        for seed in SEEDS:
            label = f"SEED={seed}"
            args = (f"SEED={seed}", "L=12")
            expected = plain_paragraphs(*args)
            data = json.loads(document("FORMAT=JSON", *args))
            self.assertEqual(expected, [" ".join(p) for p in
                                        data["paragraphs"]], label)
            self.assertEqual(expected,
                             document("FORMAT=TEXT", *args).splitlines(),
                             label)

            fragment = parse_html(document("FORMAT=HTML", *args))
            self.assertEqual(["p"] * len(expected), fragment.tags, label)
            self.assertEqual(expected, fragment.paragraphs, label)
            self.assertEqual("", fragment.outside.strip(), label)

            page_text = document("FORMAT=HTMLPAGE", *args)
            page = parse_html(page_text)
            self.assertEqual("DOCTYPE html", page.doctype, label)
            self.assertEqual(["html", "head", "meta", "title", "body"],
                             page.tags[:5], label)
            self.assertEqual(["p"] * len(expected), page.tags[5:], label)
            self.assertEqual(expected, page.paragraphs, label)
            self.assertIn('<meta charset="utf-8">', page_text)

            markdown = document("FORMAT=MARKDOWN", *args)
            blocks = markdown.rstrip("\n").split("\n\n")
            self.assertEqual("# Babblewright", blocks[0], label)
            self.assertEqual(
                expected, [re.sub(r"\\(.)", r"\1", b) for b in blocks[1:]],
                label)
            self.assertTrue(all(not line.startswith(" ")
                                for line in markdown.splitlines()), label)
            quiet = document("FORMAT=MARKDOWN", "Q", *args)
            self.assertEqual(markdown[len("# Babblewright\n\n"):], quiet)

    # The seed as JSON gives it repeats the run, from the clock too, and
    # for the one seed whose decimal SEED= refuses.
    def test_seed_repeats_the_run(self):
        seeds = []
        for seed_args in ((), ("SEED=$FFFFFFF0",), ("SEED=$80000000",)):
            first = document("FORMAT=JSON", "L=6", *seed_args)
            seed = json.loads(first)["seed"]
            self.assertEqual(first, document("FORMAT=JSON", "L=6",
                                             f"SEED={seed}"))
            seeds.append(seed)
        self.assertEqual([-16, "$80000000"], seeds[1:])

    # Paragraphs of several MB each (P=32767: one ends about every 32,767
    # lines of 2,000 columns): written as they are made, in a few MB.
    @unittest.skipUnless(os.path.exists("/usr/bin/time"), "no /usr/bin/time")
    def test_long_paragraphs_stream(self):
        for fmt in ("TEXT", "MARKDOWN", "HTML", "JSON"):
            # /usr/bin/time's own peak is small, where a forked Python's
            # would count before the program runs.
            child = subprocess.Popen(
                ["/usr/bin/time", "-f", "%M", PROGRAM, f"FORMAT={fmt}",
                 "UNITS=SENTENCES", "L=400000", "P=32767", "W=2000",
                 "SEED=7"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, env=ENV)
            size = 0
            while chunk := child.stdout.read(1 << 20):
                size += len(chunk)
            peak_kib = int(child.stderr.read().split()[-1])
            self.assertEqual(0, child.wait(), fmt)
            self.assertGreater(size, 16 << 20, fmt)
            self.assertLess(peak_kib, 16 << 10, fmt)

    def test_text_wraps_only_at_a_given_width(self):
        for seed in SEEDS:
            args = (f"SEED={seed}", "L=12", "W=30")
            expected = plain_paragraphs(*args)
            text = document("FORMAT=TEXT", *args)
            blocks = text.rstrip("\n").split("\n\n")
            self.assertEqual(expected, [" ".join(b.split("\n"))
                                        for b in blocks])
            for line in text.splitlines():
                self.assertTrue(len(line) <= 30 or " " not in line, line)
                self.assertEqual(line.strip(), line)

    def test_no_colour_pause_or_header(self):
        for fmt in ("TEXT", "MARKDOWN", "HTML", "HTMLPAGE", "JSON"):
            out = run(f"FORMAT={fmt}", "C=2", "PR=1", "SEED=3", "L=20").stdout
            self.assertNotIn(b"\x1b", out, fmt)
            self.assertNotIn(b"PAUSE", out, fmt)
            self.assertNotIn(b"\r", out, fmt)
            self.assertNotIn(b"Babblewright:", out, fmt)
            self.assertFalse(out.startswith(b"\n"), fmt)
            self.assertFalse(out.endswith(b"\n\n"), fmt)


class HostileData(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.directory.cleanup()

    def files(self, words, structures):
        w = os.path.join(self.directory.name, "set.dct")
        s = os.path.join(self.directory.name, "set.sen")
        with open(w, "wb") as f:
            f.write(words)
        with open(s, "wb") as f:
            f.write(structures)
        return f"FW={w}", f"FS={s}"

    # Markup in a template, and an empty category's <BLEEP>-like noise:
    # the HTML parser sees only p elements, and the text comes back whole.
    def test_markup_in_the_data_is_escaped(self):
        data = self.files(
            b"16 odd\r\n",
            b":DO-1\r\n- markup\r\n:@=ADJ\r\n:#=NOUN\r\n"
            b"<b>\"Quoted\" 'single'</b> and the @ #.\r\n")
        for seed in SEEDS:
            args = (*data, f"SEED={seed}", "UNITS=SENTENCES", "L=3")
            paragraphs = json.loads(document("FORMAT=JSON", *args))
            paragraphs = [" ".join(p) for p in paragraphs["paragraphs"]]
            sentences = [s for p in paragraphs for s in p.split(". <b>")]
            self.assertEqual(3, len(sentences))
            for s in sentences:
                self.assertRegex(
                    s, r"^(<b>)?\"Quoted\" 'single'</b> and the (odd )+<[A-Z]+>\.?$")
            for fmt in ("HTML", "HTMLPAGE"):
                parsed = parse_html(document(f"FORMAT={fmt}", *args))
                self.assertNotIn("b", parsed.tags)
                self.assertEqual(paragraphs, parsed.paragraphs)
            markdown = document("FORMAT=MARKDOWN", "Q", *args)
            self.assertNotIn("<b>", markdown)

    # Bytes that are not UTF-8 and control characters still make valid
    # JSON and HTML; the bad bytes become U+FFFD.
    def test_invalid_utf8_gives_valid_documents(self):
        data = self.files(
            b"16 caf\xe9\r\n16 \xc3zx\r\n16 b\x01\x1fell\r\n16 \xed\xa0\x80\r\n",
            b":DO-1\r\n- bytes\r\n:@=ADJ\r\nThe @ \"\\\" end.\r\n")
        for seed in SEEDS:
            args = (*data, f"SEED={seed}", "UNITS=SENTENCES", "L=4")
            raw = run("FORMAT=JSON", *args).stdout
            data_json = json.loads(raw.decode("utf-8"))
            sentences = [s for p in data_json["paragraphs"] for s in p]
            self.assertEqual(4, len(sentences))
            for s in sentences:
                self.assertRegex(s, r'^The [^ ]+ "\\" end\.$')
            page = run("FORMAT=HTMLPAGE", *args).stdout.decode("utf-8")
            self.assertNotRegex(page, "[\x00-\x08\x0b-\x1f]")
            parse_html(page)
        raw = run("FORMAT=JSON", *data, "UNITS=SENTENCES", "L=60",
                  "SEED=1").stdout.decode("utf-8")
        text = " ".join(s for p in json.loads(raw)["paragraphs"] for s in p)
        for expected in ("caf\ufffd", "\ufffdzx", "b\x01\x1fell",
                         "\ufffd\ufffd\ufffd"):
            self.assertIn(expected, text)
        self.assertIn("\\u0001", raw)


def main():
    global PROGRAM, THEMES, ENV
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--themes", required=True)
    options, rest = parser.parse_known_args()
    PROGRAM = options.program
    THEMES = options.themes.split(",")
    home = tempfile.mkdtemp()
    # No user themes, no terminal: only the shipped sets are found.
    ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
           "XDG_DATA_HOME": os.path.join(home, "none")}
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
