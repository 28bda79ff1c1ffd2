"""The Python module as it is installed: cmake --install into a temporary
prefix, then imported from there by the system's python3."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["BABBLEWRIGHT_BUILD_DIR"]
SOURCE = os.environ["BABBLEWRIGHT_SOURCE_DIR"]
PROGRAM = os.environ["BABBLEWRIGHT_BINARY"]

prefix = tempfile.mkdtemp(prefix="babblewright-python-")
subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix],
               check=True, stdout=subprocess.DEVNULL)
sys.path.insert(0, os.path.join(prefix, "lib", "python3", "dist-packages"))
os.environ.pop("BABBLEWRIGHT_LIBRARY", None)
import babblewright  # noqa: E402


def tearDownModule():
    shutil.rmtree(prefix, ignore_errors=True)


def command_line(*arguments):
    return subprocess.run([PROGRAM, *arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, check=True).stdout


class Module(unittest.TestCase):
    def test_it_is_the_installed_one(self):
        self.assertTrue(babblewright.__file__.startswith(prefix))
        self.assertEqual(babblewright.version(), "1.0")

    def test_text_equals_the_command_lines(self):
        data = os.path.join(SOURCE, "data")
        for theme in ("babblewright", "corporate"):
            files = {"word_file": os.path.join(data, theme + ".dct"),
                     "structure_file": os.path.join(data, theme + ".sen")}
            for seed in (1, 77, 123456):
                with self.subTest(theme=theme, seed=seed):
                    expected = command_line("FW=" + files["word_file"],
                                            "FS=" + files["structure_file"],
                                            "L=12", "W=60", "Q", "SEED=%d" % seed)
                    got = babblewright.generate(lines=12, width=60, quiet=True,
                                                seed=seed, as_bytes=True, **files)
                    self.assertEqual(got, expected)

    def test_documents_and_exact_counts(self):
        import json
        for seed in (2, 9):
            with self.subTest(seed=seed):
                got = babblewright.generate(theme="kitchen", seed=seed, lines=5,
                                            format="json", units="sentences")
                self.assertEqual(json.loads(got)["counts"]["sentences"], 5)
                self.assertEqual(
                    babblewright.generate(theme="kitchen", seed=seed, lines=2,
                                          format="html", units="paragraphs",
                                          as_bytes=True),
                    command_line("THEME=kitchen", "SEED=%d" % seed, "L=2",
                                 "FORMAT=HTML", "UNITS=PARAGRAPHS"))

    def test_a_theme_from_the_installed_data(self):
        text = babblewright.generate(theme="space", seed=3, lines=3, eol="LF")
        self.assertGreater(len(text.split()), 15)
        self.assertNotIn("\r", text)

    def test_texts_and_a_set_used_twice(self):
        with babblewright.Set(words="1 teapot\n16 purple\n",
                              structures="- a\n:@=ADJ\nThe @ teapot sings.\n") as s:
            self.assertEqual(s.info, (2, 1))
            first = s.generate(seed=5, no_builtin=True, quiet=True)
            self.assertIn("The purple teapot sings.", first)
            self.assertEqual(s.generate(seed=5, no_builtin=True, quiet=True), first)

    def test_verify_findings(self):
        findings = babblewright.verify(words="1 teapot\n",
                                       structures="- a\n:@=VERB\nThe teapot @.\n")
        self.assertTrue(findings)
        self.assertTrue(all(f.severity in ("error", "warning") for f in findings))
        verb = [f for f in findings if "VERB" in f.message]
        self.assertEqual(verb[0].file, "words")

    def test_errors_raise(self):
        cases = [
            (dict(theme="no-such-theme"), 2),
            (dict(words="x1 a\n", structures=""), 5),
            (dict(word_file="/nonexistent.dct", structure_file="/nonexistent.sen"), 2),
            (dict(lines=0), 1),
            (dict(colour=3), 1),
        ]
        for keywords, status in cases:
            with self.subTest(**{k: str(v) for k, v in keywords.items()}):
                with self.assertRaises(babblewright.BabblewrightError) as raised:
                    babblewright.generate(**keywords)
                self.assertEqual(raised.exception.status, status)

    def test_samples(self):
        found = babblewright.samples(
            per_template=2, seed=1,
            words="1 teapot\n16 purple\n",
            structures="- first\n:@=ADJ\nThe @ teapot.\n- second\n- third\nA teapot.\n")
        self.assertEqual([(s.template, s.line, s.title) for s in found],
                         [(1, 1, "first"), (2, 4, "second"), (3, 5, "third")])
        self.assertEqual(found[0].sentences, ["The purple teapot."] * 2)
        self.assertEqual(found[1].sentences, ["", ""])

    def test_bad_arguments_raise_value_error(self):
        cases = [
            lambda: babblewright.Set(word_file="space.dct\0.txt", structure_file="x.sen"),
            lambda: babblewright.generate(theme="space\0x"),
            lambda: babblewright.generate(lines=2**32 + 4),
            lambda: babblewright.generate(width=0),
            lambda: babblewright.generate(eol="LF\0"),
            lambda: babblewright.samples(2**32 + 1),
        ]
        for i, call in enumerate(cases):
            with self.subTest(case=i):
                with self.assertRaises(ValueError) as raised:
                    call()
                self.assertEqual(raised.exception.status, babblewright.Status.E_ARGUMENT)

    def test_a_set_without_a_sentence_raises(self):
        with self.assertRaises(babblewright.BabblewrightError) as raised:
            babblewright.generate(words="1 teapot\n", structures="no header\n",
                                  no_builtin=True)
        self.assertEqual(raised.exception.status, babblewright.Status.E_NO_TEXT)

    def test_keyboard_interrupt_stops_the_run(self):
        import _thread
        import threading
        timer = threading.Timer(0.2, _thread.interrupt_main)
        timer.start()
        try:
            with self.assertRaises(KeyboardInterrupt):
                babblewright.generate(lines=2**31 - 1, format="json")
        finally:
            timer.cancel()

    def test_a_stream_goes_on_and_repeats_with_its_seed(self):
        with babblewright.Set(theme="kitchen") as s:
            def calls():
                with s.stream(seed=4) as stream:
                    return [stream.sentence(), stream.sentences(2), stream.words(6),
                            stream.paragraphs(1)]
            first = calls()
            self.assertEqual(first, calls())
            self.assertEqual(first[0] + "\n",
                             s.generate(seed=4, format="text", units="sentences", lines=1))
            self.assertNotIn(first[0], first[1])
            self.assertEqual(len(first[2].split()), 6)

    def test_threads_on_one_set_give_what_each_call_gives_alone(self):
        from concurrent.futures import ThreadPoolExecutor
        with babblewright.Set(theme="babblewright") as s:
            seeds = list(range(64))
            alone = [s.generate(seed=seed, lines=6) for seed in seeds]
            with ThreadPoolExecutor(8) as pool:
                together = list(pool.map(lambda seed: s.generate(seed=seed, lines=6), seeds))
            self.assertEqual(together, alone)
            unseeded = {s.generate(lines=2) for _ in range(20)}
            self.assertEqual(len(unseeded), 20)

    def test_description_and_options_come_from_the_library(self):
        with babblewright.Set(words="1 teapot\n16 purple\n", structures="- a\nA.\n") as s:
            counts = s.describe()
        self.assertEqual((counts["Nouns"], counts["Adjectives"], counts["templates"]), (1, 1, 1))
        self.assertEqual(babblewright.OPTIONS["width"].high, 32767)
        o = babblewright.OPTIONS
        self.assertEqual((o["lines"].type, o["lines"].default), ("number", 4))
        self.assertEqual((o["format"].type, o["format"].default), ("choice", "console"))
        self.assertEqual((o["eol"].default, o["quiet"].type), ("CRLF", "flag"))
        self.assertIn("paragraph_chance", babblewright.generate.__doc__)

    def test_trace(self):
        trace = babblewright.trace(seed=2, lines=2)
        self.assertIn("template", trace)


if __name__ == "__main__":
    unittest.main()
