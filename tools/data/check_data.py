#!/usr/bin/env python3
"""Check the shipped Babblewright word file and structure file.

Walks data/babblewright.dct and data/babblewright.sen (or the files named on
the command line) and reports:

  * entries per word category and the number of templates;
  * every entry whose inflected forms come out wrong under the program's own
    rules (plural, s-form, -ing, -ly, -ness, indefinite article), as far as a
    script can tell: the rules are mirrored here, and lists of known English
    exceptions stand in for judgement;
  * format faults the loaders would skip or misread (mask 0, empty word,
    over-long lines, unknown keywords, unassigned variables, ...);
  * how quickly the slot codes inside words stop nesting.

Exit status: 0 when nothing is flagged, 1 otherwise. Warnings (things worth a
look but allowed) do not change the status.

Usage:
  check_data.py [--dct FILE] [--sen FILE] [--show CATEGORY] [--quiet]

--show prints every entry of one category (by report name, e.g. "Nouns" or
"Adjectives") next to the forms the program will make of it, for review by
eye. Standard library only.
"""

import argparse
import os
import re
import sys

# --------------------------------------------------------------------------
# Categories, slot codes and keywords, as the loaders know them.

CATEGORY_NAMES = [
    "Nouns", "Plurals", "Infinitives", "Adverbs", "Adjectives",
    "PresentVerbs", "States", "Places", "-ness's", "Plverbs", "Names",
    "Prepositions", "Exclams", "Transitions",
]
NOUNS, PLURALS, INFINITIVES, ADVERBS, ADJECTIVES, PRESENT_VERBS, STATES, \
    PLACES, NESS_NOUNS, PLVERBS, NAMES, PREPOSITIONS, EXCLAMS, \
    TRANSITIONS = range(14)

# Floors the shipped word file must reach in each category.
FLOORS = {
    NOUNS: 700, PLURALS: 300, INFINITIVES: 300, ADJECTIVES: 500,
    ADVERBS: 150, PRESENT_VERBS: 150, PLVERBS: 120, STATES: 100,
    PLACES: 200, NESS_NOUNS: 80, NAMES: 200, PREPOSITIONS: 40,
    EXCLAMS: 80, TRANSITIONS: 80,
}
MIN_ENTRIES = 4000

# Slot code -> keyword.
SLOT_CODES = {
    "%": "NOUN", "~": "PREP", "!": "EXCLAM", "@": "PLURAL", "#": "VERB",
    "$": "ADVERB", "^": "ADJ", "&": "NAME", "*": "PVERB", "+": "SNOUN",
    "|": "PLACE", "?": "TRANS", "<": "OBJ", "{": "NESS", "/": "PHRASE",
    "(": "PLVERB",
}
ARTICLE_MARK = "["
KEYWORDS = ["NOUN", "PREP", "EXCLAM", "PLURAL", "VERB", "ADVERB", "ADJ",
            "NAME", "PVERB", "SNOUN", "PLACE", "TRANS", "OBJ", "NESS",
            "PHRASE", "PLVERB"]
VARIABLES = "@#$%&*"

EXCLAM_CUT = 15       # produce_exclam keeps this many characters
TRANS_CUT = 79        # produce_trans keeps this many characters
WORD_TEXT_MAX = 254   # 255 characters counting the separator
LINE_MAX = 255        # structure file lines are cut here
STORE_LIMIT = 32000   # brief: stored structure text stays under this
TEMPLATE_LIMIT = 1000

# --------------------------------------------------------------------------
# The program's inflection rules, mirrored exactly.

VOWELS = "AEIOU"


def with_article(text):
    t = text.strip(" \b").upper()
    if t and t[0] in VOWELS:
        return "an " + text
    return "a " + text


def plural_of(noun):
    up = noun.upper()
    if up.endswith("S") or up.endswith("CH") or up.endswith("SH") \
            or up.endswith("X"):
        return noun + "es"
    if up.endswith("Y") and (len(up) < 2 or up[-2] not in VOWELS):
        return noun[:-1] + "ies"
    return noun + "s"


def s_form_of(verb):
    up = verb.upper()
    if up.endswith("Y") and (len(up) < 2 or up[-2] not in VOWELS):
        return verb[:-1] + "ies"
    if up.endswith("S"):
        return verb + "es"
    return verb + "s"


def ing_form_of(verb):
    v = verb.strip(" \b")
    if v.upper().endswith("E"):
        v = v[:-1]
    return v + "ing"


def ness_form_of(adjective):
    if adjective.endswith("y"):
        adjective = adjective[:-1] + "i"
    return adjective + "ness"


def ly_form_of(adjective):
    if adjective.upper().endswith("Y"):
        adjective = adjective[:-1] + "i"
    return adjective + "ly"


# --------------------------------------------------------------------------
# English knowledge the rules lack. Each list says what it is for.

# Word starts whose sound disagrees with the first-letter article rule:
# silent h ("an hour"), u or eu said "you" ("a unicorn"), "one" ("a one").
BAD_ARTICLE_STARTS = [
    "hour", "honest", "honor", "honour", "heir", "uni", "use", "usu",
    "usa", "usur", "uten", "uter", "uto", "ura", "ure", "uri", "uro",
    "uku", "ubiq", "uvu", "ufo", "u-", "eu", "ewe", "one", "once", "x-",
]
# "uni" followed by these is the prefix "un-" ("an uninvited guest").
UNI_OK_NEXT = "nmd"

# Nouns in -o whose plural really is -os.
NOUN_O_OK = {
    "piano", "radio", "kangaroo", "zoo", "cuckoo", "tattoo", "shampoo",
    "igloo", "kazoo", "didgeridoo", "hullabaloo", "rhino", "hippo",
    "photo", "video", "studio", "patio", "cello", "piccolo", "banjo",
    "casino", "solo", "duo", "memo", "logo", "disco", "cameo", "rodeo",
    "kimono", "sombrero", "flamingo", "armadillo", "avocado", "burrito",
    "taco", "poncho", "tuxedo", "yo-yo", "gizmo", "lilo", "radio",
    "kilo", "judo", "tango", "bistro", "silo", "zero", "ego",
}
# Nouns in -f or -fe whose plural really is -fs or -fes.
NOUN_F_OK = {
    "roof", "chief", "chef", "reef", "belief", "giraffe", "cafe", "safe",
    "carafe", "proof", "spoof", "gaffe", "sheriff", "tariff", "plaintiff",
    "bailiff", "cliff", "puff", "cuff", "muff", "earmuff", "ruff", "riff",
    "staff", "handcuff", "brief", "motif", "waif", "serif", "coif",
}
# Nouns in -man whose plural really is -mans.
NOUN_MAN_OK = {"human", "talisman", "shaman", "caiman", "ottoman"}
# Irregular, unchanging or uncountable nouns the -s rule gets wrong; also
# -ch nouns said with k ("stomachs").
NOUN_BAD = {
    "child", "mouse", "louse", "goose", "foot", "tooth", "ox", "sheep",
    "deer", "fish", "moose", "person", "die", "penny-farthing", "aircraft",
    "hovercraft", "spacecraft", "salmon", "trout", "cod", "squid",
    "species", "series", "news", "furniture", "luggage", "baggage",
    "information", "advice", "music", "equipment", "homework", "knowledge",
    "rice", "bread", "butter", "milk", "sugar", "salt", "flour", "sand",
    "mud", "water", "stomach", "monarch", "epoch", "patriarch", "matriarch",
    "loch", "eunuch", "tech", "oligarch", "crisis", "oasis", "thesis",
    "analysis", "axis", "datum", "criterion", "phenomenon", "cactus",
    "fungus", "stimulus", "alumnus", "reindeer", "bison", "buffalo",
    "offspring", "trousers", "scissors", "pyjamas", "spectacles",
    "binoculars", "tweezers", "pliers", "shorts", "jeans", "goggles",
    "glasses", "knickers", "underpants", "overalls", "tongs", "clothes",
    "mathematics", "physics", "measles", "mumps", "starfish", "jellyfish",
    "goldfish", "swordfish", "shellfish", "elk", "grouse", "aircraft",
}
# Irregular plurals that do not end in s (for the Plurals check).
PLURAL_NO_S_OK = {
    "mice", "geese", "children", "men", "women", "people", "teeth", "feet",
    "oxen", "sheep", "deer", "moose", "reindeer", "salmon", "trout",
    "goldfish", "starfish", "jellyfish", "lice", "cacti", "fungi",
    "brethren", "fish", "cattle", "poultry", "swine", "dice", "police",
}
# Adjectives with no English -ly form, or whose -ly form the rule spoils.
ADJ_NO_LY = {
    "old", "young", "big", "small", "tall", "long", "red", "blue", "green",
    "yellow", "brown", "grey", "gray", "pink", "purple", "orange", "white",
    "golden", "wooden", "silver", "ancient", "content", "rotten", "fat",
    "same", "whole", "due", "true", "live", "main", "upper", "lower",
    "inner", "outer", "former", "modern", "plastic", "woollen", "elder",
    "next", "last", "first", "only", "superior", "inferior",
}
# Verbs whose s-form or -ing form the rules spoil although no ending test
# catches them.
VERB_BAD = {"have", "be", "do", "go", "see", "die", "lie", "tie", "dye",
            "find", "arrive"}
# Two-syllable or longer verbs ending consonant-vowel-consonant whose last
# syllable is unstressed, so English does not double the consonant
# ("opening", "visiting"). Verbs ending in -l are left out on purpose:
# British and American spelling differ there ("travelling").
VERB_CVC_OK = {
    "open", "visit", "listen", "whisper", "wander", "gather", "ponder",
    "murmur", "offer", "suffer", "order", "answer", "deliver", "consider",
    "remember", "enter", "alter", "bother", "flutter", "mutter", "stutter",
    "shiver", "quiver", "hover", "cover", "discover", "uncover", "water",
    "wonder", "hammer", "happen", "glisten", "fasten", "sharpen", "soften",
    "darken", "brighten", "frighten", "flatten", "christen", "season",
    "summon", "beckon", "question", "abandon", "auction", "iron", "edit",
    "limit", "profit", "credit", "audit", "exhibit", "inherit", "inhabit",
    "pilot", "gallop", "wallop", "develop", "colour", "bewilder", "pester",
    "flatter", "shower", "powder", "lather", "plaster", "wallpaper",
    "launder", "squander", "simmer", "conquer", "pamper", "hoover",
    "tailor", "upholster", "clatter", "embroider", "crochet", "chatter",
    "scatter", "patter", "barter", "banter", "filter", "falter", "target", "market", "budget", "orbit", "benefit",
    "reckon", "lessen", "deafen", "widen", "harden", "sweeten", "fatten",
    "reason", "poison", "prison", "button", "unbutton", "mirror", "honour",
    "labour", "favour", "savour", "flavour", "harbour", "rumour",
    "plunder", "thunder", "stagger", "blather",
}

# --------------------------------------------------------------------------
# Helpers.

CONSONANTS = set("bcdfghjklmnpqrstvwxyz")


def literal(word):
    """The word with its slot codes and article marks taken out."""
    return "".join(c for c in word if c not in SLOT_CODES and c != "[")


def has_codes(word):
    return any(c in SLOT_CODES for c in word)


def last_word(text):
    parts = re.split(r"[ ]+", text.strip())
    return parts[-1] if parts else ""


def first_word(text):
    parts = text.strip().split(" ")
    return parts[0] if parts else ""


def syllables(word):
    w = word.lower()
    groups = re.findall(r"[aeiouy]+", w)
    n = len(groups)
    if w.endswith("e") and not w.endswith("le") and n > 1:
        n -= 1
    return max(n, 1)


def ends_cvc(word):
    """Single vowel between consonants at the end, last one not w, x or y,
    with "qu" counted as a consonant ("equip")."""
    w = word.lower()
    if len(w) < 3:
        return False
    c1, v, c2 = w[-3], w[-2], w[-1]
    if c2 not in CONSONANTS or c2 in "wxy":
        return False
    if v not in "aeiou":
        return False
    if c1 in CONSONANTS:
        return True
    if c1 == "u" and len(w) >= 4 and w[-4] == "q":
        return True
    return False


def bad_article_start(text):
    """Why the first-letter article rule gets this text wrong, or None."""
    t = text.strip().lower()
    for start in BAD_ARTICLE_STARTS:
        if t.startswith(start):
            if start == "uni" and len(t) > 3 and t[3] in UNI_OK_NEXT:
                continue
            return "begins with '%s': the rule gives '%s'" % (
                start, with_article(t).split(" ")[0])
    return None


# --------------------------------------------------------------------------
# Word file.

class Entry:
    def __init__(self, number, mask, word):
        self.number = number
        self.mask = mask
        self.word = word

    def cats(self):
        return [k for k in range(14) if self.mask & (1 << k)]


class Report:
    def __init__(self):
        self.problems = []
        self.warnings = []

    def flag(self, where, message):
        self.problems.append("%s: %s" % (where, message))

    def warn(self, where, message):
        self.warnings.append("%s: %s" % (where, message))


def read_word_file(path, report):
    data = open(path, "rb").read()
    entries = []
    if b"\r" in data:
        report.flag(path, "contains CR characters; the shipped file uses LF")
    if b"\x1a" in data:
        report.flag(path, "contains a Ctrl-Z, which ends the file early")
    if data and not data.endswith(b"\n"):
        report.flag(path, "last line has no line end")
    for number, raw in enumerate(data.split(b"\n")[:-1] if data.endswith(
            b"\n") else data.split(b"\n"), start=1):
        where = "%s:%d" % (os.path.basename(path), number)
        try:
            line = raw.decode("ascii")
        except UnicodeDecodeError:
            report.flag(where, "non-ASCII byte")
            line = raw.decode("ascii", "replace")
        m = re.fullmatch(r"(\d+) (\S(?:.*\S)?)", line)
        if not m:
            report.flag(where, "not 'MASK WORD' with one space: %r" % line)
            continue
        mask, word = int(m.group(1)), m.group(2)
        if mask <= 0 or mask >= (1 << 14):
            report.flag(where, "mask %d names no category or bit 14/15"
                        % mask)
            continue
        if "\t" in word or "  " in word:
            report.flag(where, "tab or double space in %r" % word)
        if len(word) > WORD_TEXT_MAX:
            report.flag(where, "word longer than %d characters"
                        % WORD_TEXT_MAX)
        entries.append(Entry(number, mask, word))
    return entries


def check_entry(e, report):
    where = "dct:%d %r" % (e.number, e.word)
    w = e.word
    lit = literal(w)
    cats = e.cats()

    # Article marks must be followed by something that starts a word.
    for i, c in enumerate(w):
        if c == "[":
            nxt = w[i + 1] if i + 1 < len(w) else ""
            if not (nxt.isalpha() or nxt in "%^<{+@#*|"):
                report.flag(where, "'[' not followed by a letter or a "
                            "word-giving code")
    if len(w) == 1 and w in SLOT_CODES:
        report.warn(where, "word is only the code %r: an alias that "
                    "lengthens nesting and adds nothing" % w)
    for c in ")]}":
        if c in w:
            report.warn(where, "contains %r, whose opening partner can "
                        "never be literal" % c)
    if '"' in w:
        report.warn(where, "contains a double quote")

    # A word opening with a code takes its article from the expansion; these
    # codes give text that the article rule cannot handle or that is
    # capitalised.
    article_cats = {NOUNS, ADJECTIVES, PLACES, NESS_NOUNS, STATES}
    if article_cats & set(cats):
        if w[0] in SLOT_CODES and w[0] not in "%^<{+|":
            report.flag(where, "opens with code %r (%s); its expansion "
                        "does not take 'a'/'an' well"
                        % (w[0], SLOT_CODES[w[0]]))
        elif w[0] not in SLOT_CODES:
            why = bad_article_start(w)
            if why:
                report.flag(where, why)
            if w[0].isupper():
                report.warn(where, "capitalised in a category that gets "
                            "articles")

    for k in cats:
        CHECKS[k](e, w, lit, where, report)


def check_noun(e, w, lit, where, report):
    if w[-1] in SLOT_CODES:
        # A final NOUN code is fine: the plural then lands on the drawn
        # noun, which is itself checked here. Any other code is not.
        if w[-1] != "%":
            report.flag(where, "noun ends with a slot code other than %: "
                        "its plural would inflect the expansion ('box of @' "
                        "-> 'box of catses')")
        return
    head = last_word(w).lower()
    if " of " in " %s " % w or w.startswith("of "):
        report.flag(where, "'X of Y' noun: the plural lands on Y")
    if head in NOUN_BAD:
        report.flag(where, "plural by the rule is wrong or uncountable: "
                    "%r" % plural_of(w))
        return
    if head.endswith("o") and head not in NOUN_O_OK:
        report.flag(where, "-o noun not known to take -os: %r"
                    % plural_of(w))
    if (head.endswith("f") or head.endswith("fe")) and head not in NOUN_F_OK:
        report.flag(where, "-f/-fe noun: %r" % plural_of(w))
    if head.endswith("man") and head not in NOUN_MAN_OK:
        report.flag(where, "-man noun: %r" % plural_of(w))
    if head.endswith("z"):
        report.flag(where, "-z noun: %r" % plural_of(w))
    if head.endswith("quy"):
        report.flag(where, "-quy noun: %r" % plural_of(w))
    if head.endswith("s") and not re.search(r"(ss|us|is|as|os)$", head):
        report.warn(where, "noun ends in s: is it singular? %r"
                    % plural_of(w))
    if w[0].isupper():
        report.flag(where, "noun is capitalised")


def check_plural(e, w, lit, where, report):
    if w.startswith(("the ", "a ", "an ")):
        report.flag(where, "plural carries its own article")
    head = last_word(lit).lower() if w[-1] not in SLOT_CODES else ""
    if head and not head.endswith("s") and head not in PLURAL_NO_S_OK:
        if not re.search(r"(men|ren|ice|eese|eeth|eet|xen|i)$", head):
            report.flag(where, "does not look plural")


def check_infinitive(e, w, lit, where, report):
    if has_codes(w) or "[" in w:
        report.flag(where, "infinitive holds codes: its suffixes would land "
                    "on the expansion")
        return
    if " " in w:
        report.flag(where, "several words: the s-form and -ing form inflect "
                    "only the last (%r, %r)" % (s_form_of(w), ing_form_of(w)))
        return
    v = w.lower()
    s, ing = s_form_of(w), ing_form_of(w)
    if v in VERB_BAD:
        report.flag(where, "irregular or unsuitable: %r / %r" % (s, ing))
    for end in ("ch", "sh", "x", "z"):
        if v.endswith(end):
            report.flag(where, "s-form by the rule: %r" % s)
    if v.endswith("o"):
        report.flag(where, "s-form by the rule: %r" % s)
    for end in ("ee", "ye", "ie", "oe"):
        if v.endswith(end):
            report.flag(where, "-ing by the rule: %r" % ing)
    if v.endswith("c"):
        report.flag(where, "-ing by the rule: %r (needs k)" % ing)
    if ends_cvc(v):
        if syllables(v) == 1:
            report.flag(where, "short consonant-vowel-consonant verb: "
                        "-ing by the rule %r lacks the doubled consonant"
                        % ing)
        elif v.endswith("l"):
            report.flag(where, "ends vowel + l: British doubles it "
                        "(%r)" % ing)
        elif v not in VERB_CVC_OK:
            report.flag(where, "ends consonant-vowel-consonant and is not "
                        "in the reviewed unstressed list: %r / %r" % (s, ing))
    if w[0].isupper():
        report.flag(where, "verb is capitalised")


def check_adverb(e, w, lit, where, report):
    if w[-1] in ",.;:":
        report.flag(where, "ends with punctuation")
    if w[0].isupper():
        report.warn(where, "adverb is capitalised")


def check_adjective(e, w, lit, where, report):
    if has_codes(w) or "[" in w:
        report.flag(where, "adjective holds codes: -ly/-ness would land on "
                    "the expansion, and NOUN nests them")
        return
    if " " in w:
        report.flag(where, "several words: -ly/-ness inflect only the last "
                    "(%r, %r)" % (ly_form_of(w), ness_form_of(w)))
    a = w.lower()
    ly, ness = ly_form_of(w), ness_form_of(w)
    if a in ADJ_NO_LY:
        report.flag(where, "no usable -ly form: %r" % ly)
    if re.search(r"[^aeiou]le$", a):
        report.flag(where, "consonant + le adjective: %r" % ly)
    if a.endswith("ic"):
        report.flag(where, "-ic adjective: %r" % ly)
    if a.endswith("ll"):
        report.flag(where, "-ll adjective: %r" % ly)
    if a.endswith("ue") and not re.search(r"[qg]ue$", a):
        report.flag(where, "-ue adjective: %r" % ly)
    if a.endswith("ie"):
        report.flag(where, "-ie adjective: %r" % ly)
    if a.endswith("ly"):
        report.flag(where, "-ly adjective: %r" % ly)
    if len(a) >= 2 and a[-1] == "y" and a[-2] in "aeiou":
        report.flag(where, "vowel + y adjective: %r / %r" % (ly, ness))
    elif a.endswith("y") and syllables(a) == 1:
        report.flag(where, "one-syllable -y adjective: %r / %r" % (ly, ness))
    if a.endswith("ed"):
        ED_ADJECTIVES.append(w)
    if w[0].isupper():
        report.flag(where, "adjective is capitalised")


ED_ADJECTIVES = []  # -ed adjectives: ADVERB takes them only 1 time in 3


def check_present_verb(e, w, lit, where, report):
    if not first_word(lit).endswith("ing"):
        report.flag(where, "first word does not end in -ing")


def check_state(e, w, lit, where, report):
    if w.startswith(("a ", "an ", "the ")):
        report.flag(where, "state carries an article: 'with %s' reads badly"
                    % w)
    if w[0].isupper():
        report.flag(where, "state is capitalised")


def check_place(e, w, lit, where, report):
    if re.match(r"(the|a|an) ", w, re.I):
        report.flag(where, "place carries its own article; the program "
                    "adds one")
    if w[0].isupper():
        report.flag(where, "place is capitalised (proper names do not "
                    "read after 'the')")


def check_ness(e, w, lit, where, report):
    if has_codes(w):
        report.warn(where, "-ness noun holds codes")
    if not last_word(lit).endswith("ness"):
        report.flag(where, "does not end in -ness")


def check_plverb(e, w, lit, where, report):
    if not first_word(lit).endswith("s"):
        report.flag(where, "first word does not end in -s")


def check_name(e, w, lit, where, report):
    if not (w[0].isupper() or w[0] == "&"):
        report.flag(where, "name does not start with a capital")


def check_prep(e, w, lit, where, report):
    if not re.fullmatch(r"[a-z]+", w):
        report.flag(where, "preposition is not one lower-case word")


def check_exclam(e, w, lit, where, report):
    if has_codes(w) or "[" in w:
        report.flag(where, "exclamation holds codes: it is cut to %d "
                    "characters after expansion" % EXCLAM_CUT)
    if len(w) > EXCLAM_CUT:
        report.flag(where, "longer than %d characters: becomes %r"
                    % (EXCLAM_CUT, w[:EXCLAM_CUT]))
    if w[-1] in ".,;:":
        report.flag(where, "ends with punctuation; the program adds '!'")
    if not w[0].isupper():
        report.flag(where, "exclamation not capitalised")


def check_trans(e, w, lit, where, report):
    if len(w) > TRANS_CUT:
        report.flag(where, "longer than %d characters" % TRANS_CUT)
    elif has_codes(w) and len(lit) + 40 * sum(
            c in SLOT_CODES for c in w) > TRANS_CUT:
        report.warn(where, "may pass %d characters once expanded"
                    % TRANS_CUT)
    if w[-1] in ",.;:":
        report.flag(where, "ends with punctuation; it stands before 'the'")
    if not w[0].isupper():
        report.flag(where, "transition not capitalised")


CHECKS = {
    NOUNS: check_noun, PLURALS: check_plural, INFINITIVES: check_infinitive,
    ADVERBS: check_adverb, ADJECTIVES: check_adjective,
    PRESENT_VERBS: check_present_verb, STATES: check_state,
    PLACES: check_place, NESS_NOUNS: check_ness, PLVERBS: check_plverb,
    NAMES: check_name, PREPOSITIONS: check_prep, EXCLAMS: check_exclam,
    TRANSITIONS: check_trans,
}

# --------------------------------------------------------------------------
# Nesting. For each category, the expected number of further words that one
# draw asks for through its slot codes. A code's producer draws from one or
# more categories (through the producers); the weights below are the
# average number of draws per category that one call makes, roughly.

def producer_draws(adverb_share):
    """Average draws per category made by one call of each keyword's
    producer (counting only draws that can themselves hold codes)."""
    noun = {NOUNS: 1.0 + 1.0 / 8, ADJECTIVES: 1.0 / 8}
    plural = {PLURALS: 0.75}
    for k, v in noun.items():
        plural[k] = plural.get(k, 0) + 0.25 * v
    obj = {PLACES: 0.5}
    for k, v in noun.items():
        obj[k] = obj.get(k, 0) + 0.5 * v
    phrase = {PREPOSITIONS: 1.0, ADJECTIVES: 0.5}
    for k, v in noun.items():
        phrase[k] = phrase.get(k, 0) + 0.25 * v
    for k, v in obj.items():
        phrase[k] = phrase.get(k, 0) + 0.5 * v
    for k, v in plural.items():
        phrase[k] = phrase.get(k, 0) + 0.25 * v
    adverb = {ADJECTIVES: 0.2, ADVERBS: 0.5 * adverb_share}
    rest = 0.5 * (1 - adverb_share)
    adverb[ADJECTIVES] += rest * 0.5
    for k, v in noun.items():
        adverb[k] = adverb.get(k, 0) + rest * 0.5 * v
    adverb[PLACES] = adverb.get(PLACES, 0) + rest * 0.5
    for k, v in phrase.items():
        adverb[k] = adverb.get(k, 0) + 0.3 * v
    trans = {TRANSITIONS: 1.0}
    for k, v in adverb.items():
        trans[k] = trans.get(k, 0) + 0.05 * v
    return {
        "NOUN": noun, "PREP": {PREPOSITIONS: 1}, "EXCLAM": {EXCLAMS: 1},
        "PLURAL": plural, "VERB": {INFINITIVES: 1}, "ADVERB": adverb,
        "ADJ": {ADJECTIVES: 1}, "NAME": {NAMES: 1},
        "PVERB": {PRESENT_VERBS: 0.8, INFINITIVES: 0.2},
        "SNOUN": {STATES: 1}, "PLACE": {PLACES: 1}, "TRANS": trans,
        "OBJ": obj, "NESS": {NESS_NOUNS: 0.75, ADJECTIVES: 0.25},
        "PHRASE": phrase, "PLVERB": {PLVERBS: 0.2, INFINITIVES: 0.8},
    }


def nesting_report(entries, report):
    counts = [0] * 14
    code_sums = [[0.0] * 14 for _ in range(14)]
    for e in entries:
        for k in e.cats():
            counts[k] += 1
    m = counts[ADVERBS]
    adverb_share = max(m - 2, 0) / m if m else 0
    draws = producer_draws(adverb_share)
    for e in entries:
        codes = [c for c in e.word if c in SLOT_CODES]
        for k in e.cats():
            for c in codes:
                for d, v in draws[SLOT_CODES[c]].items():
                    code_sums[k][d] += v
    matrix = [[code_sums[k][d] / counts[k] if counts[k] else 0.0
               for d in range(14)] for k in range(14)]
    # Spectral radius by power iteration: the factor by which the expected
    # number of pending draws shrinks per nesting level.
    vec = [1.0] * 14
    radius = 0.0
    for _ in range(200):
        nxt = [sum(vec[k] * matrix[k][d] for k in range(14))
               for d in range(14)]
        total = sum(nxt)
        if total == 0:
            radius = 0.0
            break
        radius = total / sum(vec)
        vec = [x / total * 14 for x in nxt]
    for k in range(14):
        share = sum(1 for e in entries if k in e.cats() and
                    has_codes(e.word))
        if counts[k] and share == counts[k]:
            report.flag(CATEGORY_NAMES[k], "every word holds codes: "
                        "nesting never ends")
    if radius >= 0.35:
        report.flag("nesting", "each level of slot codes leads to %.2f "
                    "further draws on average; keep it well below 1"
                    % radius)
    return radius, matrix, counts


# --------------------------------------------------------------------------
# Structure file.

KEYWORD_CAPITALISED = {"NAME", "EXCLAM"}
# Words before a subject that make a following base-form verb right.
AGREEMENT_EXEMPT = {"and", "do", "does", "did", "will", "would", "can",
                    "cannot", "could", "should", "must", "may", "might",
                    "to", "not", "let", "make", "makes", "help", "helps",
                    "watch", "watches", "see", "sees"}
ARTICLE_OK_KEYWORDS = {"NOUN", "ADJ", "OBJ", "PLACE"}


def check_structure_file(path, report):
    data = open(path, "rb").read()
    if b"\r" in data:
        report.flag(path, "contains CR characters; the shipped file uses LF")
    if b"\x1a" in data:
        report.flag(path, "contains a Ctrl-Z")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        report.flag(path, "non-ASCII bytes")
        text = data.decode("ascii", "replace")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()

    stored = 0
    templates = []      # list of (line number, [(number, kind, text)])
    current = None
    keyword_use = set()
    variable_use = set()
    for number, raw in enumerate(lines, start=1):
        where = "sen:%d" % number
        if len(raw) > LINE_MAX:
            report.flag(where, "line longer than %d characters" % LINE_MAX)
        line = raw.strip(" \b")
        if "\t" in raw:
            report.flag(where, "tab character (not trimmed by the loader)")
        if not line or line.startswith(";"):
            continue
        stored += len(line[:LINE_MAX]) + 1
        if line.startswith("-"):
            current = (number, [])
            templates.append(current)
            continue
        up = line.upper()
        if up.startswith(":DO-"):
            report.flag(where, "forced choice in the shipped file")
        if up == ":END":
            report.flag(where, ":END in the shipped file stops loading")
        if current is None:
            report.flag(where, "line before the first template header")
            continue
        current[1].append((number, line))
    stored += 5  # the end record ":END"

    for header, body in templates:
        check_template(header, body, report, keyword_use, variable_use)

    if stored >= STORE_LIMIT:
        report.flag(path, "stored text is %d bytes, limit %d"
                    % (stored, STORE_LIMIT))
    if len(templates) >= TEMPLATE_LIMIT:
        report.flag(path, "%d templates, limit %d"
                    % (len(templates), TEMPLATE_LIMIT))
    for kw in KEYWORDS:
        if kw not in keyword_use:
            report.flag(path, "keyword %s is never used" % kw)
    for var in VARIABLES:
        if var not in variable_use:
            report.flag(path, "variable %s is never used" % var)
    return len(templates), stored


def check_template(header, body, report, keyword_use, variable_use):
    assigned = {}
    used = set()
    sentences = 0
    if not body:
        report.flag("sen:%d" % header, "template with no lines")
    for number, line in body:
        where = "sen:%d" % number
        if line.startswith(":"):
            m = re.fullmatch(r":([@#$%&*])=(.*)", line)
            if not m:
                report.flag(where, "colon line that is no assignment: %r"
                            % line)
                continue
            var, kw = m.group(1), m.group(2)
            if kw.upper() not in KEYWORDS:
                report.flag(where, "unknown keyword %r (a random word of a "
                            "random category)" % kw)
                continue
            if kw != kw.upper():
                report.warn(where, "keyword not in capitals")
            assigned[var] = kw.upper()
            keyword_use.add(kw.upper())
            continue
        sentences += 1
        check_sentence_line(where, line, assigned, sentences == 1, report)
        for c in line:
            if c in VARIABLES:
                used.add(c)
                variable_use.add(c)
    if sentences == 0 and body:
        report.flag("sen:%d" % header, "template writes no sentence line")
    for var in assigned:
        if var not in used:
            report.warn("sen:%d" % header, "variable %s assigned but "
                        "never used" % var)


def check_sentence_line(where, line, assigned, first, report):
    for i, c in enumerate(line):
        if c in VARIABLES and c not in assigned:
            report.flag(where, "variable %s used before it is assigned" % c)
        if c == "[":
            nxt = line[i + 1] if i + 1 < len(line) else ""
            if nxt not in VARIABLES:
                report.flag(where, "'[' not directly before a variable is "
                            "written literally")
            elif assigned.get(nxt) not in ARTICLE_OK_KEYWORDS:
                report.flag(where, "article asked for a %s value"
                            % assigned.get(nxt))
            elif assigned.get(nxt) == "ADJ":
                after = line[i + 2:i + 3]
                if after == "" or after in ".,;:!?\"')":
                    report.flag(where, "article before an adjective with "
                                "no noun after it")
        if c in "^~|{+<(/!?" and c not in "!?":
            if c in "^~|{<":
                report.warn(where, "%r is literal in a structure file" % c)
    # Literal articles before variables that need a chosen one.
    for m in re.finditer(r"\b([Aa]n?|[Tt]he) ([@#$%&*])", line):
        kw = assigned.get(m.group(2))
        art = m.group(1).lower()
        if art in ("a", "an") and kw in ARTICLE_OK_KEYWORDS:
            report.flag(where, "literal '%s' before a %s value; use '['"
                        % (m.group(1), kw))
        if kw in ("NAME", "EXCLAM", "TRANS", "PHRASE", "ADVERB", "PVERB",
                  "PLVERB", "VERB", "PREP"):
            report.flag(where, "'%s' before a %s value" % (m.group(1), kw))
    if re.search(r"\b[Tt]he \[", line):
        report.flag(where, "'the' before an article mark")
    # Agreement: a singular noun right before a base-form verb, or a plural
    # right before an s-form verb.
    for m in re.finditer(r"([@#$%&*]) ([@#$%&*])", line):
        a, b = assigned.get(m.group(1)), assigned.get(m.group(2))
        before = line[:m.start()].lower().split()[-3:]
        if set(before) & AGREEMENT_EXEMPT:
            continue  # "Why does the @ #", "@ and # $": not a plain subject
        if a in ("NOUN", "NAME") and b == "VERB":
            report.flag(where, "singular %s followed by a base-form VERB"
                        % a)
        if a == "PLURAL" and b == "PLVERB":
            report.flag(where, "PLURAL followed by an s-form PLVERB")
    # Capitals: only the first sentence line is capitalised by the program.
    if not first:
        head = line.lstrip("\"'(")
        c = head[0] if head else ""
        if c in VARIABLES:
            if assigned.get(c) not in KEYWORD_CAPITALISED:
                report.flag(where, "later line starts with a %s value, "
                            "which is not capitalised" % assigned.get(c))
        elif c == "[":
            report.flag(where, "later line starts with an article mark "
                        "('a' stays lower-case)")
        elif not c.isupper():
            report.flag(where, "later line does not start with a capital")
    if line[-1] not in ".!?\"')":
        report.flag(where, "line does not end with punctuation")
    if "  " in line:
        report.warn(where, "double space")


# --------------------------------------------------------------------------

def show_category(entries, name):
    try:
        k = CATEGORY_NAMES.index(name)
    except ValueError:
        sys.exit("unknown category %r; one of %s"
                 % (name, ", ".join(CATEGORY_NAMES)))
    for e in entries:
        if k not in e.cats():
            continue
        w = e.word
        if k == NOUNS:
            forms = [with_article(w), plural_of(w)]
        elif k == INFINITIVES:
            forms = [s_form_of(w), ing_form_of(w)]
        elif k == ADJECTIVES:
            forms = [with_article(w), ly_form_of(w), ness_form_of(w)]
        elif k in (PLACES, STATES, NESS_NOUNS):
            forms = [with_article(w)]
        else:
            forms = []
        print("%-32s %s" % (w, "  ".join(forms)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--dct", default=os.path.join(root, "data",
                                                   "babblewright.dct"))
    ap.add_argument("--sen", default=os.path.join(root, "data",
                                                   "babblewright.sen"))
    ap.add_argument("--show", metavar="CATEGORY")
    ap.add_argument("--quiet", action="store_true",
                    help="do not list warnings")
    args = ap.parse_args()

    report = Report()
    entries = read_word_file(args.dct, report)
    if args.show:
        show_category(entries, args.show)
        return 0

    seen = {}
    for e in entries:
        if e.word in seen:
            report.flag("dct:%d %r" % (e.number, e.word),
                        "same word as line %d; merge the masks"
                        % seen[e.word])
        else:
            seen[e.word] = e.number
        check_entry(e, report)
    radius, _, counts = nesting_report(entries, report)

    print("Word file: %s" % args.dct)
    print("  entries: %d (at least %d)" % (len(entries), MIN_ENTRIES))
    if len(entries) < MIN_ENTRIES:
        report.flag("dct", "only %d entries" % len(entries))
    for k in range(14):
        floor = FLOORS[k]
        mark = "" if counts[k] >= floor else "   BELOW FLOOR"
        print("  %-14s %5d  (floor %d)%s" % (CATEGORY_NAMES[k] + ":",
                                             counts[k], floor, mark))
        if counts[k] < floor:
            report.flag("dct", "%s has %d entries, floor %d"
                        % (CATEGORY_NAMES[k], counts[k], floor))
    multi = sum(1 for e in entries if len(e.cats()) > 1)
    coded = sum(1 for e in entries if has_codes(e.word))
    print("  multi-category entries: %d, entries with slot codes: %d"
          % (multi, coded))
    print("  nesting factor per level: %.3f" % radius)
    print("  -ed adjectives (used less by ADVERB): %d" % len(ED_ADJECTIVES))

    if os.path.exists(args.sen):
        templates, stored = check_structure_file(args.sen, report)
        print("Structure file: %s" % args.sen)
        print("  templates: %d (under %d)" % (templates, TEMPLATE_LIMIT))
        print("  stored bytes: %d (under %d)" % (stored, STORE_LIMIT))
    else:
        report.flag(args.sen, "missing")

    if report.warnings and not args.quiet:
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
