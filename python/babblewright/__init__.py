"""Random, grammatical-looking nonsense prose, from Python.

    import babblewright
    text = babblewright.generate(lines=8, width=60, seed=42, quiet=True)
    for finding in babblewright.verify(words=my_words, structures=my_sentences):
        print(finding)

A data set is chosen by one of: theme="space" (found as the command line's
THEME= finds it; the default set when nothing is given), word_file= and
structure_file= (paths), or words= and structures= (texts, str or bytes).
Every other keyword is an option of the run, named as in the C header
(lines, width, margin, indent, paragraph_chance, quiet, eol, seed, colors,
main_color, header_color, forced_choice, no_builtin, format, units); an
unknown option or a bad value raises BabblewrightError.

The module is a thin layer over libbabblewright through ctypes and needs
nothing but the standard library. It loads the shared library named by the
environment variable BABBLEWRIGHT_LIBRARY when that is set, else the one
installed beside this module, else the first libbabblewright.so.1 the
system's loader finds.
"""

import collections
import ctypes
import ctypes.util
import os

__all__ = [
    "BabblewrightError",
    "Finding",
    "Sample",
    "Set",
    "generate",
    "samples",
    "trace",
    "verify",
    "version",
]

Finding = collections.namedtuple("Finding", "file line severity message")
Finding.__doc__ = """One finding of VERIFY: severity is "error" or "warning";
line is 0 when no one line is to blame."""

Sample = collections.namedtuple("Sample", "template line title sentences")
Sample.__doc__ = """One template with its sample sentences: its number (from 1),
the line of its header (0 when unknown), its title and a list of sentences
("" for one that writes nothing)."""


class BabblewrightError(Exception):
    """A call that failed: status is the library's number, file and line say
    where the data was at fault when that is known."""

    def __init__(self, status, message, file="", line=0):
        super().__init__(message)
        self.status = status
        self.file = file
        self.line = line


_SOURCE_KEYS = ("theme", "word_file", "structure_file", "words", "structures")
_OK, _TRUNCATED, _NO_TEXT = 0, 7, 9
_SEVERITIES = {0: "error", 1: "warning"}


class _Error(ctypes.Structure):
    _fields_ = [
        ("status", ctypes.c_int),
        ("line", ctypes.c_int32),
        ("file", ctypes.c_char * 512),
        ("message", ctypes.c_char * 512),
    ]


class _Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32)] + [
        (name, ctypes.c_int32)
        for name in (
            "lines", "width", "margin", "indent", "paragraph_chance", "quiet",
            "lf_line_ends", "seed_given",
        )
    ] + [("seed", ctypes.c_uint32)] + [
        (name, ctypes.c_int32)
        for name in (
            "colors", "main_color", "header_color", "forced_choice",
            "no_builtin", "format", "units", "width_given",
        )
    ] + [("reserved", ctypes.c_int32 * 7)]


class _Finding(ctypes.Structure):
    _fields_ = [
        ("file", ctypes.c_char_p),
        ("line", ctypes.c_int32),
        ("severity", ctypes.c_int32),
        ("message", ctypes.c_char_p),
    ]


class _Report(ctypes.Structure):
    _fields_ = [
        ("count", ctypes.c_size_t),
        ("findings", ctypes.POINTER(_Finding)),
        ("errors", ctypes.c_int32),
        ("warnings", ctypes.c_int32),
    ]


class _Sample(ctypes.Structure):
    _fields_ = [
        ("template_number", ctypes.c_int32),
        ("line", ctypes.c_int32),
        ("title", ctypes.c_char_p),
        ("count", ctypes.c_size_t),
        ("sentences", ctypes.POINTER(ctypes.c_char_p)),
    ]


class _Samples(ctypes.Structure):
    _fields_ = [
        ("file", ctypes.c_char_p),
        ("count", ctypes.c_size_t),
        ("samples", ctypes.POINTER(_Sample)),
    ]


class _Info(ctypes.Structure):
    _fields_ = [("words", ctypes.c_int32), ("templates", ctypes.c_int32)]


_WRITE_FN = ctypes.CFUNCTYPE(
    ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t
)


def _library_candidates():
    named = os.environ.get("BABBLEWRIGHT_LIBRARY")
    if named:
        yield named
        return
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        from . import _location

        yield os.path.normpath(
            os.path.join(here, _location.LIBRARY_DIRECTORY, _location.LIBRARY_NAME)
        )
    except ImportError:
        pass
    yield "libbabblewright.so.1"
    found = ctypes.util.find_library("babblewright")
    if found:
        yield found


def _load_library():
    tried = []
    for candidate in _library_candidates():
        try:
            lib = ctypes.CDLL(candidate)
        except OSError as error:
            tried.append("%s (%s)" % (candidate, error))
            continue
        _declare(lib)
        return lib
    raise ImportError("libbabblewright not found; tried: " + "; ".join(tried))


def _declare(lib):
    P = ctypes.POINTER
    set_p = ctypes.c_void_p
    lib.bw_version.restype = ctypes.c_char_p
    lib.bw_version.argtypes = []
    lib.bw_status_message.restype = ctypes.c_char_p
    lib.bw_status_message.argtypes = [ctypes.c_int]
    lib.bw_open_files.argtypes = [ctypes.c_char_p, ctypes.c_char_p, P(set_p), P(_Error)]
    lib.bw_open_texts.argtypes = [
        ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t,
        P(set_p), P(_Error),
    ]
    lib.bw_open_theme.argtypes = [ctypes.c_char_p, P(set_p), P(_Error)]
    lib.bw_close.argtypes = [set_p]
    lib.bw_close.restype = None
    lib.bw_set_describe.argtypes = [set_p, P(_Info)]
    lib.bw_options_init.argtypes = [P(_Options)]
    lib.bw_options_init.restype = None
    lib.bw_options_set.argtypes = [P(_Options), ctypes.c_char_p, ctypes.c_char_p]
    lib.bw_generate_to.argtypes = [set_p, P(_Options), _WRITE_FN, ctypes.c_void_p]
    lib.bw_trace_to.argtypes = [set_p, P(_Options), _WRITE_FN, ctypes.c_void_p]
    lib.bw_verify.argtypes = [set_p, P(_Options), P(P(_Report))]
    lib.bw_report_free.argtypes = [P(_Report)]
    lib.bw_report_free.restype = None
    lib.bw_samples_get.argtypes = [set_p, P(_Options), ctypes.c_int32, P(P(_Samples))]
    lib.bw_samples_free.argtypes = [P(_Samples)]
    lib.bw_samples_free.restype = None
    for name in ("bw_open_files", "bw_open_texts", "bw_open_theme",
                 "bw_set_describe", "bw_options_set", "bw_generate_to",
                 "bw_trace_to", "bw_verify", "bw_samples_get"):
        getattr(lib, name).restype = ctypes.c_int


_lib = _load_library()


def version():
    """The library's version, "1.0"."""
    return _lib.bw_version().decode()


def _message(status):
    return _lib.bw_status_message(status).decode()


def _as_bytes(value, what):
    if isinstance(value, bytes):
        return value
    if isinstance(value, str):
        return value.encode("utf-8", "surrogateescape")
    if isinstance(value, os.PathLike):
        return os.fsencode(value)
    raise TypeError("%s must be str or bytes, not %s" % (what, type(value).__name__))


def _option_text(value):
    if isinstance(value, bool):
        return b"1" if value else b"0"
    if isinstance(value, int):
        return str(value).encode()
    if isinstance(value, str):
        return value.encode()
    raise TypeError("an option value must be a bool, int or str")


def _options(options):
    o = _Options()
    _lib.bw_options_init(ctypes.byref(o))
    for name, value in options.items():
        status = _lib.bw_options_set(ctypes.byref(o), name.encode(), _option_text(value))
        if status != _OK:
            raise BabblewrightError(status, "option %s=%r: %s" % (name, value, _message(status)))
    return o


class Set:
    """An open data set; close it, or use it in a with statement."""

    def __init__(self, theme=None, word_file=None, structure_file=None,
                 words=None, structures=None):
        handle = ctypes.c_void_p()
        error = _Error()
        if words is not None or structures is not None:
            if words is None or structures is None or theme or word_file or structure_file:
                raise TypeError("words= and structures= go together, without files or a theme")
            w = _as_bytes(words, "words")
            s = _as_bytes(structures, "structures")
            status = _lib.bw_open_texts(w, len(w), s, len(s), ctypes.byref(handle),
                                        ctypes.byref(error))
        elif word_file is not None or structure_file is not None:
            if word_file is None or structure_file is None or theme:
                raise TypeError("word_file= and structure_file= go together, without a theme")
            status = _lib.bw_open_files(_as_bytes(word_file, "word_file"),
                                        _as_bytes(structure_file, "structure_file"),
                                        ctypes.byref(handle), ctypes.byref(error))
        else:
            status = _lib.bw_open_theme(_as_bytes(theme or "babblewright", "theme"),
                                        ctypes.byref(handle), ctypes.byref(error))
        if status != _OK:
            text = error.message.decode("utf-8", "replace") or _message(status)
            raise BabblewrightError(status, text, error.file.decode("utf-8", "replace"),
                                    error.line)
        self._handle = handle

    def close(self):
        if self._handle:
            _lib.bw_close(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        if getattr(self, "_handle", None):
            self.close()

    def _open(self):
        if not self._handle:
            raise ValueError("the set is closed")
        return self._handle

    @property
    def info(self):
        """(words stored, templates loaded)."""
        info = _Info()
        _lib.bw_set_describe(self._open(), ctypes.byref(info))
        return info.words, info.templates

    def _collect(self, call, options):
        o = _options(options)
        pieces = []

        def write(_context, data, size):
            pieces.append(ctypes.string_at(data, size))
            return 0

        status = call(self._open(), ctypes.byref(o), _WRITE_FN(write), None)
        if status not in (_OK, _NO_TEXT):
            raise BabblewrightError(status, _message(status))
        return b"".join(pieces)

    def generate(self, as_bytes=False, **options):
        """One run, as the command line writes it: str (UTF-8, bytes that
        are not decoded as surrogates) or, with as_bytes, bytes."""
        data = self._collect(_lib.bw_generate_to, options)
        return data if as_bytes else data.decode("utf-8", "surrogateescape")

    def trace(self, **options):
        """The TRACE report of one run, as str."""
        return self._collect(_lib.bw_trace_to, options).decode("utf-8", "surrogateescape")

    def verify(self, **options):
        """VERIFY's findings, a list of Finding in the command line's order."""
        o = _options(options)
        report = ctypes.POINTER(_Report)()
        status = _lib.bw_verify(self._open(), ctypes.byref(o), ctypes.byref(report))
        if status != _OK:
            raise BabblewrightError(status, _message(status))
        try:
            r = report.contents
            return [
                Finding(
                    r.findings[i].file.decode("utf-8", "surrogateescape"),
                    r.findings[i].line,
                    _SEVERITIES.get(r.findings[i].severity, "error"),
                    r.findings[i].message.decode("utf-8", "surrogateescape"),
                )
                for i in range(r.count)
            ]
        finally:
            _lib.bw_report_free(report)

    def samples(self, per_template=1, **options):
        """Every template in file order with per_template sentences each,
        as SAMPLES writes them: a list of Sample."""
        o = _options(options)
        result = ctypes.POINTER(_Samples)()
        status = _lib.bw_samples_get(self._open(), ctypes.byref(o), per_template,
                                     ctypes.byref(result))
        if status != _OK:
            raise BabblewrightError(status, _message(status))

        def text(raw):
            return raw.decode("utf-8", "surrogateescape")

        try:
            r = result.contents
            return [
                Sample(
                    r.samples[i].template_number,
                    r.samples[i].line,
                    text(r.samples[i].title),
                    [text(r.samples[i].sentences[k]) for k in range(r.samples[i].count)],
                )
                for i in range(r.count)
            ]
        finally:
            _lib.bw_samples_free(result)


def _split(kwargs):
    source = {k: kwargs.pop(k) for k in _SOURCE_KEYS if k in kwargs}
    return source, kwargs


def generate(**kwargs):
    """Opens the set the keywords choose, makes one run with the other
    keywords as options and returns the text."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.generate(**options)


def verify(**kwargs):
    """VERIFY of the set the keywords choose: a list of Finding."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.verify(**options)


def samples(per_template=1, **kwargs):
    """SAMPLES of the set the keywords choose: a list of Sample."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.samples(per_template, **options)


def trace(**kwargs):
    """TRACE of one run of the set the keywords choose, as str."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.trace(**options)
