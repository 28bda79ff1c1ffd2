"""Random, grammatical-looking nonsense prose, from Python.

    import babblewright
    text = babblewright.generate(lines=8, width=60, seed=42, quiet=True)
    for finding in babblewright.verify(words=my_words, structures=my_sentences):
        print(finding)

A data set is chosen by one of: theme="space" (found as the command line's
THEME= finds it; the default set when nothing is given), word_file= and
structure_file= (paths), or words= and structures= (texts, str or bytes).
Every other keyword is an option of the run, as the library lists them
(see OPTIONS, read from the library at import); an unknown option raises
BabblewrightError, a value out of range or holding NUL OptionError (a
ValueError too). Every failure raises; a KeyboardInterrupt during a call
stops the run and is raised.

    with babblewright.Set(theme="space") as s:
        stream = s.stream(seed=7)
        print(stream.sentence(), stream.words(5))

Sets are safe to use from several threads at once.

The module is a thin layer over libbabblewright through ctypes and needs
nothing but the standard library. It loads the shared library named by the
environment variable BABBLEWRIGHT_LIBRARY when that is set, else the one
installed beside this module, else the first libbabblewright.so.1 the
system's loader finds.
"""

import collections
import ctypes
import ctypes.util
import enum
import os
import sys
from typing import Dict, Iterator, List, Optional, Tuple, Union

__all__ = [
    "BabblewrightError",
    "Finding",
    "OPTIONS",
    "Option",
    "OptionError",
    "Sample",
    "Set",
    "Status",
    "Stream",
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


class Status(enum.IntEnum):
    """The library's statuses (bw_status in the C header)."""

    OK = 0
    E_ARGUMENT = 1
    E_NOT_FOUND = 2
    E_OPEN = 3
    E_READ = 4
    E_BAD_MASK = 5
    E_NO_MEMORY = 6
    E_TRUNCATED = 7
    E_STOPPED = 8
    E_NO_TEXT = 9
    E_UNSUPPORTED = 10
    E_BUSY = 11


class BabblewrightError(Exception):
    """A call that failed: status is the library's Status, file and line say
    where the data was at fault when that is known."""

    def __init__(self, status: int, message: str, file: str = "", line: int = 0):
        super().__init__(message)
        try:
            self.status = Status(status)
        except ValueError:
            self.status = status
        self.file = file
        self.line = line


class OptionError(BabblewrightError, ValueError):
    """An option value the library refuses, or an argument holding NUL or
    out of its range."""


Option = collections.namedtuple("Option", "name letter values low high meaning type default")
Option.__doc__ = """One option as the library takes it: its name, the command
line's letter, the words it takes (a tuple, empty for numbers and switches),
the range of a number, what it does, its type ("number", "choice" or
"flag") and its default (a number, or a choice's word)."""

_SOURCE_KEYS = ("theme", "word_file", "structure_file", "words", "structures")
_OK, _TRUNCATED, _NO_TEXT, _STOPPED = 0, 7, 9, 8
_SEVERITIES = {0: "error", 1: "warning"}
# Room for any size of bw_options the library may have: it writes its own
# size into the first field.
_OPTIONS_ROOM = 1024


class _Error(ctypes.Structure):
    _fields_ = [
        ("status", ctypes.c_int),
        ("line", ctypes.c_int32),
        ("file", ctypes.c_char * 512),
        ("message", ctypes.c_char * 512),
    ]


class _OptionInfo(ctypes.Structure):
    _fields_ = [
        ("name", ctypes.c_char_p),
        ("letter", ctypes.c_char_p),
        ("values", ctypes.c_char_p),
        ("low", ctypes.c_int64),
        ("high", ctypes.c_int64),
        ("meaning", ctypes.c_char_p),
        ("type", ctypes.c_char_p),
        ("default_value", ctypes.c_int64),
    ]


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
    options_p = ctypes.c_char_p
    lib.bw_options_init_size.argtypes = [options_p, ctypes.c_size_t]
    lib.bw_options_init_size.restype = None
    lib.bw_options_set.argtypes = [options_p, ctypes.c_char_p, ctypes.c_char_p]
    lib.bw_option_at.argtypes = [ctypes.c_size_t]
    lib.bw_option_at.restype = P(_OptionInfo)
    lib.bw_category_name.argtypes = [ctypes.c_int32]
    lib.bw_category_name.restype = ctypes.c_char_p
    lib.bw_set_category_words.argtypes = [set_p, ctypes.c_int32]
    lib.bw_set_category_words.restype = ctypes.c_int32
    lib.bw_generate_to.argtypes = [set_p, options_p, _WRITE_FN, ctypes.c_void_p]
    lib.bw_trace_to.argtypes = [set_p, options_p, _WRITE_FN, ctypes.c_void_p]
    lib.bw_verify.argtypes = [set_p, options_p, P(P(_Report))]
    lib.bw_report_free.argtypes = [P(_Report)]
    lib.bw_report_free.restype = None
    lib.bw_samples_get.argtypes = [set_p, options_p, ctypes.c_int32, P(P(_Samples))]
    lib.bw_samples_free.argtypes = [P(_Samples)]
    lib.bw_samples_free.restype = None
    stream_p = ctypes.c_void_p
    lib.bw_stream_open.argtypes = [set_p, options_p, P(stream_p)]
    lib.bw_stream_next_to.argtypes = [stream_p, ctypes.c_int, ctypes.c_int32,
                                      _WRITE_FN, ctypes.c_void_p]
    lib.bw_stream_close.argtypes = [stream_p]
    lib.bw_stream_close.restype = None
    for name in ("bw_open_files", "bw_open_texts", "bw_open_theme",
                 "bw_set_describe", "bw_options_set", "bw_generate_to",
                 "bw_trace_to", "bw_verify", "bw_samples_get",
                 "bw_stream_open", "bw_stream_next_to"):
        getattr(lib, name).restype = ctypes.c_int


_lib = _load_library()


def version() -> str:
    """The library's version, "1.0"."""
    return _lib.bw_version().decode()


def _read_options() -> Dict[str, Option]:
    options = {}
    index = 0
    while True:
        at = _lib.bw_option_at(index)
        if not at:
            return options
        o = at.contents
        name = o.name.decode()
        values = tuple(o.values.decode().split("|")) if o.values else ()
        default = values[o.default_value] if values else o.default_value
        options[name] = Option(name, o.letter.decode(), values, o.low, o.high,
                               o.meaning.decode(), o.type.decode(), default)
        index += 1


OPTIONS: Dict[str, Option] = _read_options()
"""Every option of a run, by name, as the library takes it."""


def _options_doc() -> str:
    lines = []
    for o in OPTIONS.values():
        kind = ("one of " + ", ".join(o.values)) if o.type == "choice" else (
            "a switch" if o.type == "flag" else "%d to %d" % (o.low, o.high))
        letter = o.letter if kind == "a switch" else o.letter + "="
        lines.append("    %-17s %s (%s; command line %s)" % (o.name, o.meaning, kind, letter))
    return "\n".join(lines)


def _message(status):
    return _lib.bw_status_message(status).decode()


def _as_bytes(value, what, text=False):
    if isinstance(value, bytes):
        data = value
    elif isinstance(value, str):
        data = value.encode("utf-8", "surrogateescape")
    elif isinstance(value, os.PathLike):
        data = os.fsencode(value)
    else:
        raise TypeError("%s must be str or bytes, not %s" % (what, type(value).__name__))
    # A name passes as a C string: a NUL would cut it. A text has its size.
    if not text and b"\0" in data:
        raise OptionError(1, "%s holds a NUL character" % what)
    return data


def _option_text(name, value):
    if isinstance(value, bool):
        return b"1" if value else b"0"
    if isinstance(value, int):
        return str(value).encode()
    if isinstance(value, str):
        return _as_bytes(value, "option " + name)
    raise TypeError("an option value must be a bool, int or str")


def _options(options):
    o = ctypes.create_string_buffer(_OPTIONS_ROOM)
    _lib.bw_options_init_size(o, _OPTIONS_ROOM)
    for name, value in options.items():
        status = _lib.bw_options_set(o, _as_bytes(name, "an option name"),
                                     _option_text(name, value))
        if status != _OK:
            error = OptionError if name in OPTIONS else BabblewrightError
            raise error(status, "option %s=%r: %s" % (name, value, _message(status)))
    return o


class _Collector:
    """Gathers a run's bytes; an exception in the callback (Ctrl-C) stops
    the run and is raised once the call has returned."""

    def __init__(self):
        self.pieces = []
        self.raised = None

        def write(_context, data, size):
            try:
                if self.raised is not None:
                    return 1
                self.pieces.append(ctypes.string_at(data, size))
                return 0
            except BaseException as error:  # noqa: B902 - KeyboardInterrupt too
                self.raised = error
                return 1

        write.collector = self
        self.write = _WRITE_FN(write)

    def finish(self, status):
        if self.raised is not None:
            raise self.raised
        if status != _OK:
            raise BabblewrightError(status, _message(status))
        return b"".join(self.pieces)


class Set:
    """An open data set; close it, or use it in a with statement."""

    def __init__(self, theme: Optional[str] = None,
                 word_file: Optional[Union[str, bytes, os.PathLike]] = None,
                 structure_file: Optional[Union[str, bytes, os.PathLike]] = None,
                 words: Optional[Union[str, bytes]] = None,
                 structures: Optional[Union[str, bytes]] = None):
        handle = ctypes.c_void_p()
        error = _Error()
        if words is not None or structures is not None:
            if words is None or structures is None or theme or word_file or structure_file:
                raise TypeError("words= and structures= go together, without files or a theme")
            w = _as_bytes(words, "words", text=True)
            s = _as_bytes(structures, "structures", text=True)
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

    def close(self) -> None:
        """Frees the set; its streams must be closed first."""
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
    def info(self) -> Tuple[int, int]:
        """(words stored, templates loaded)."""
        info = _Info()
        _lib.bw_set_describe(self._open(), ctypes.byref(info))
        return info.words, info.templates

    def describe(self) -> Dict[str, int]:
        """The words of each category, by the words report's names
        ("Nouns", ...), and "templates"."""
        handle = self._open()
        counts = {}
        category = 0
        while True:
            name = _lib.bw_category_name(category)
            if name is None:
                break
            counts[name.decode()] = _lib.bw_set_category_words(handle, category)
            category += 1
        counts["templates"] = self.info[1]
        return counts

    def _collect(self, call, options):
        o = _options(options)
        collector = _Collector()
        return collector.finish(call(self._open(), o, collector.write, None))

    def generate(self, as_bytes: bool = False, **options) -> Union[str, bytes]:
        """One run, as the command line writes it: str (UTF-8, bytes that
        are not decoded as surrogates) or, with as_bytes, bytes. A set that
        yields no sentence raises (Status.E_NO_TEXT)."""
        data = self._collect(_lib.bw_generate_to, options)
        return data if as_bytes else data.decode("utf-8", "surrogateescape")

    def trace(self, **options) -> str:
        """The TRACE report of one run, as str."""
        return self._collect(_lib.bw_trace_to, options).decode("utf-8", "surrogateescape")

    def stream(self, **options) -> "Stream":
        """A Stream of this set: one random sequence across calls. The
        format is "text" unless the options say otherwise."""
        options.setdefault("format", "text")
        return Stream(self, options)

    def verify(self, **options) -> List[Finding]:
        """VERIFY's findings, a list of Finding in the command line's order."""
        o = _options(options)
        report = ctypes.POINTER(_Report)()
        status = _lib.bw_verify(self._open(), o, ctypes.byref(report))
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

    def samples(self, per_template: int = 1, **options) -> List[Sample]:
        """Every template in file order with per_template sentences each
        (1 to 1000), as SAMPLES writes them: a list of Sample."""
        if isinstance(per_template, bool) or not isinstance(per_template, int):
            raise TypeError("per_template must be an int")
        if not 1 <= per_template <= 1000:
            raise OptionError(1, "per_template must be 1 to 1000, not %d" % per_template)
        o = _options(options)
        result = ctypes.POINTER(_Samples)()
        status = _lib.bw_samples_get(self._open(), o, per_template,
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


# A stream's units by their place among the units option's words.
_UNITS = {word: place for place, word in enumerate(OPTIONS["units"].values)}


class Stream:
    """The next sentences, words or paragraphs of one random sequence, call
    after call (Set.stream). With a seed the whole sequence repeats. Close
    it, or use it in a with statement; one call at a time."""

    def __init__(self, owner: Set, options: Dict[str, object]):
        self._set = owner
        handle = ctypes.c_void_p()
        status = _lib.bw_stream_open(owner._open(), _options(options), ctypes.byref(handle))
        if status != _OK:
            raise BabblewrightError(status, _message(status))
        self._handle = handle

    def close(self) -> None:
        if getattr(self, "_handle", None):
            _lib.bw_stream_close(self._handle)
            self._handle = None

    def __enter__(self) -> "Stream":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def __del__(self):
        self.close()

    def _next(self, units: str, count: int) -> str:
        if isinstance(count, bool) or not isinstance(count, int):
            raise TypeError("the count must be an int")
        if not 1 <= count <= 2**31 - 1:
            raise OptionError(1, "the count must be 1 to 2147483647, not %d" % count)
        if not self._handle:
            raise ValueError("the stream is closed")
        collector = _Collector()
        status = _lib.bw_stream_next_to(self._handle, _UNITS[units], count,
                                        collector.write, None)
        return collector.finish(status).decode("utf-8", "surrogateescape")

    def sentence(self) -> str:
        """The next sentence, without the line end after it."""
        return self._next("sentences", 1).rstrip("\r\n")

    def sentences(self, n: int) -> str:
        """The next n sentences, as the stream's format writes them."""
        return self._next("sentences", n)

    def words(self, n: int) -> str:
        """The next n words, the last one ending its sentence."""
        return self._next("words", n)

    def paragraphs(self, n: int) -> str:
        """The next n paragraphs."""
        return self._next("paragraphs", n)

    def __iter__(self) -> Iterator[str]:
        while True:
            yield self.sentence()


def _catch_escaped(unraisable, _before=sys.unraisablehook):
    # A signal's exception may come as the callback starts, before its try:
    # ctypes would print and drop it, and the run would go on. Kept here,
    # the callback's next call stops the run and the call raises it.
    collector = getattr(unraisable.object, "collector", None)
    if isinstance(collector, _Collector) and collector.raised is None:
        collector.raised = unraisable.exc_value
        return
    _before(unraisable)


sys.unraisablehook = _catch_escaped


def _split(kwargs):
    source = {k: kwargs.pop(k) for k in _SOURCE_KEYS if k in kwargs}
    return source, kwargs


def generate(**kwargs) -> Union[str, bytes]:
    """Opens the set the keywords choose, makes one run with the other
    keywords as options and returns the text."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.generate(**options)


def verify(**kwargs) -> List[Finding]:
    """VERIFY of the set the keywords choose: a list of Finding."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.verify(**options)


def samples(per_template: int = 1, **kwargs) -> List[Sample]:
    """SAMPLES of the set the keywords choose: a list of Sample."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.samples(per_template, **options)


def trace(**kwargs) -> str:
    """TRACE of one run of the set the keywords choose, as str."""
    source, options = _split(kwargs)
    with Set(**source) as s:
        return s.trace(**options)


_OPTION_LIST = "\n\nOptions:\n" + _options_doc()
for _function in (generate, Set.generate, Set.stream, Set.trace):
    _function.__doc__ += _OPTION_LIST
__doc__ += _OPTION_LIST
