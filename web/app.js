// The playground: two data files in editors, the text they give, VERIFY's
// findings at their lines, TRACE of a clicked sentence, and SAMPLES.
// Every text from the data reaches the page through textContent only.
'use strict';

const $ = id => document.getElementById(id);
const k_storage_key = 'babblewright-playground';
const k_empty = '(empty pair)';
const k_link_limit = 8000;  // characters of the address that a pair may take
// The format names as the command line's FORMAT= gives them; its own form
// by what it is.
const k_format_labels = {console: 'wrapped text', text: 'TEXT', markdown: 'MARKDOWN', html: 'HTML', json: 'JSON'};
const k_refresh_delay = 40;  // milliseconds after the last keystroke
const k_findings_listed = 300;
// What an empty editor shows until something is typed.
const k_words_example = '; a category mask, then the word\n1 teapot\n2 teapots\n';
const k_structures_example = '- a template starts with a header\n:@=NOUN\n[@ hums.\n';

const page = {
  engine: null,
  themes: [],          // the shipped set names, the default first
  shipped: null,       // {name, words, structures} of the set last loaded
  words: null,
  structures: null,
  lastVerify: {key: '', result: null},
  sentences: [],       // the traced sentences of the text shown
  selected: -1,        // the sentence whose trace is shown
  samplesStale: true,
  timer: 0,           // the refresh that waits for typing to pause
  choices: {},        // units and format asked for before their menus exist
  linkFits: true,     // the pair fits into a link
  kept: true,         // the pair is kept in this browser
  inDatabase: false,  // kept in the browser's database, being too large
  options: {},        // the library's option table by name (engine.options())
};

// The page's controls and the options they set. A number's bounds are the
// table's, narrowed where the page keeps to less (a text of 10000 lines at
// most, 1000 characters a line, a seed from 0).
const k_number_controls = [
  {id: 'seed', option: 'seed', low: 0, high: 2147483647},
  {id: 'lines', option: 'lines', low: 1, high: 10000},
  {id: 'width', option: 'width', low: 1, high: 1000},
];
// A flag is asked for when its box is `on` (the header's box is on by default).
const k_flag_controls = [
  {id: 'header', option: 'quiet', on: false},
  {id: 'templates-only', option: 'no_builtin', on: true},
];

// The table from the generator itself: each control gets its bounds and
// its default from it, and one whose option the table lacks stops the page.
function takeOptionTable(table) {
  page.options = Object.fromEntries(table.map(o => [o.name, o]));
  const option = (name, type) => {
    const o = page.options[name];
    if (!o || o.type !== type) throw new Error(`the generator has no ${type} option "${name}"`);
    return o;
  };
  for (const c of k_number_controls) {
    const o = option(c.option, 'number');
    $(c.id).min = String(Math.max(c.low, o.low));
    $(c.id).max = String(Math.min(c.high, o.high));
  }
  for (const c of k_flag_controls) option(c.option, 'flag');
  for (const name of ['units', 'format', 'eol']) option(name, 'choice');
}

function fileName(kind) {
  const name = $('name').value.trim() || 'mine';
  return kind === 'words' ? `${name}.dct` : `${name}.sen`;
}
function editorOf(kind) { return kind === 'words' ? page.words : page.structures; }

function optionString() {
  // Within the control's bounds; empty or no number, the option's default.
  const number = c => {
    const input = $(c.id);
    const n = Math.floor(Number(input.value));
    return Number.isFinite(n) && input.value !== ''
      ? Math.min(Number(input.max), Math.max(Number(input.min), n))
      : page.options[c.option].default;
  };
  const parts = k_number_controls.map(c => `${c.option}=${number(c)}`);
  parts.push('eol=LF');
  // Units and format only when not their first value, the default.
  for (const select of $('later-options').querySelectorAll('select'))
    if (select.selectedIndex > 0) parts.push(`${select.name}=${select.value}`);
  for (const c of k_flag_controls) if ($(c.id).checked === c.on) parts.push(`${c.option}=1`);
  return parts.join(' ');
}

// --- Links to file lines ----------------------------------------------------

function lineLink(kind, line) {
  const a = element('button', 'line-link', `${fileName(kind)}:${line}`);
  a.type = 'button';
  a.addEventListener('click', event => {
    event.stopPropagation();
    editorOf(kind).goToLine(line);
  });
  return a;
}

// --- Findings ---------------------------------------------------------------

const isEmptyPair = () => page.words.value.trim() === '' && page.structures.value.trim() === '';

function showFindings(result) {
  const list = $('findings');
  list.replaceChildren();
  if (isEmptyPair()) {
    // Nothing written yet is no mistake.
    list.append(element('li', 'hint', 'Type a word file and a structure file, open them, or pick a set.'));
    page.words.mark([]);
    page.structures.mark([]);
    $('finding-count').textContent = '';
    return;
  }
  const byFile = {words: [], structures: []};
  let errors = 0;
  let listed = 0;
  for (const f of result.findings) {
    if (f.severity === 'error') errors++;
    if (f.line > 0 && byFile[f.file]) byFile[f.file].push(f);
    // The editors mark them all; a list of thousands helps nobody.
    if (++listed > k_findings_listed) continue;
    const item = element('li', `finding ${f.severity}`);
    item.append(f.line > 0 ? lineLink(f.file, f.line) : element('span', 'line-link', fileName(f.file)));
    item.append(element('span', 'severity', f.severity), element('span', 'message', f.message));
    if (f.fatal) item.append(element('span', 'stops', 'the files stop loading here'));
    if (f.line > 0) item.addEventListener('click', () => {
      editorOf(f.file).goToLine(f.line);
      editorOf(f.file).openFinding(f);
    });
    list.append(item);
  }
  if (listed > k_findings_listed)
    list.append(element('li', 'hint', `and ${listed - k_findings_listed} more, marked in the editors`));
  if (result.findings.length === 0) list.append(element('li', 'none', 'No findings: both files are sound.'));
  page.words.mark(byFile.words);
  page.structures.mark(byFile.structures);
  const warnings = result.findings.length - errors;
  $('finding-count').textContent = `${errors} error${errors === 1 ? '' : 's'}, ${warnings} warning${warnings === 1 ? '' : 's'}`;
  $('finding-count').className = errors ? 'count error' : warnings ? 'count warning' : 'count';
}

// --- Trace --------------------------------------------------------------------

function showDerivation(sentence) {
  const box = $('trace');
  box.replaceChildren();
  if (!sentence) {
    box.append(element('p', 'hint', 'Click a sentence to see where its words came from.'));
    return;
  }
  box.append(element('p', 'traced', sentence.text));
  const list = element('div', 'derivation');
  for (const line of sentence.lines) {
    const row = element('div', 'step');
    row.style.paddingLeft = `${(line.depth - 1) * 1.2}em`;
    row.append(element('span', '', line.text));
    if (line.file) row.append(' ', lineLink(line.file, line.line));
    list.append(row);
  }
  box.append(list);
}

function selectSentence(i) {
  page.selected = i;
  for (const span of $('text').querySelectorAll('.sentence'))
    span.classList.toggle('selected', Number(span.dataset.i) === i);
  showDerivation(page.sentences[i]);
}

// The text's characters as a reader sees them, blanks and line ends left
// out, each with where it stands in the text: HTML's tags are skipped and
// its entities read, JSON's and Markdown's escapes read.
function readableChars(text, format) {
  const chars = [];
  const starts = [];
  const ends = [];
  const put = (c, from, to) => { chars.push(c); starts.push(from); ends.push(to); };
  const entities = {amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0'};
  for (let i = 0; i < text.length;) {
    const c = text[i];
    if (c === ' ' || c === '\n' || c === '\r' || c === '\t') { i++; continue; }
    if (format === 'html' && c === '<') {
      const close = text.indexOf('>', i);
      i = close < 0 ? text.length : close + 1;
      continue;
    }
    if (format === 'html' && c === '&') {
      const m = /^&(#x[0-9a-f]+|#\d+|[a-z]+);/i.exec(text.slice(i, i + 12));
      if (m) {
        const name = m[1];
        const code = name[0] !== '#' ? null : name[1] === 'x' || name[1] === 'X'
            ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
        const decoded = code !== null ? String.fromCodePoint(code) : entities[name.toLowerCase()];
        if (decoded !== undefined) {
          put(decoded, i, i + m[0].length);
          i += m[0].length;
          continue;
        }
      }
    }
    if ((format === 'json' || format === 'markdown') && c === '\\' && i + 1 < text.length) {
      const next = text[i + 1];
      if (format === 'json' && next === 'u') {
        put(String.fromCharCode(parseInt(text.slice(i + 2, i + 6), 16)), i, i + 6);
        i += 6;
        continue;
      }
      const named = {n: '\n', t: '\t', r: '\r', b: '\b', f: '\f'};
      put(format === 'json' && named[next] ? named[next] : next, i, i + 2);
      i += 2;
      continue;
    }
    put(c, i, i + 1);
    i++;
  }
  return {chars, starts, ends};
}

// How far past the last sentence found the next one may start: room for a
// header, markup or a paragraph's break, not a scan of the whole text.
const k_sentence_gap = 600;

// Where each traced sentence stands in the text: its characters other than
// blanks, in order (the text wraps, indents and marks them up). A sentence
// cut short to reach an exact count of words matches up to a word's end,
// where the text closes it with a full stop.
function sentenceRanges(text, sentences, format) {
  const {chars, starts, ends} = readableChars(text, format);
  const ranges = [];
  let from = 0;
  for (const sentence of sentences) {
    const wanted = [];
    const wordEnds = new Set();  // indexes of wanted after which a blank stood
    for (const c of sentence.text) {
      if (/\s/.test(c)) { wordEnds.add(wanted.length); continue; }
      wanted.push(c);
    }
    let range = null;
    const last = Math.min(chars.length, from + k_sentence_gap);
    for (let start = from; start < last && !range && wanted.length; start++) {
      if (chars[start] !== wanted[0]) continue;
      let j = 0;
      while (j < wanted.length && start + j < chars.length && chars[start + j] === wanted[j]) j++;
      if (j === wanted.length) range = [start, start + j];
      else if (j > 0 && wordEnds.has(j) && chars[start + j] === '.') range = [start, start + j + 1];
    }
    ranges.push(range && [starts[range[0]], ends[range[1] - 1]]);
    if (range) from = range[1];
  }
  return ranges;
}

function showText(text, sentences, format) {
  const pre = $('text');
  pre.replaceChildren();
  pre.classList.remove('fatal', 'loading');
  pre.dataset.format = format;
  page.sentences = sentences;
  const ranges = sentenceRanges(text, sentences, format);
  let at = 0;
  ranges.forEach((range, i) => {
    if (!range) return;
    if (range[0] > at) pre.append(text.slice(at, range[0]));
    const span = element('span', 'sentence', text.slice(range[0], range[1]));
    span.dataset.i = i;
    pre.append(span);
    at = range[1];
  });
  pre.append(text.slice(at));
  if (page.selected >= sentences.length) page.selected = -1;
  selectSentence(page.selected);
}

// --- Samples ------------------------------------------------------------------

function showSamples() {
  const box = $('samples');
  box.replaceChildren();
  const result = page.engine.samples(page.words.value, page.structures.value, optionString());
  page.samplesStale = false;
  if (result.sentences.length === 0) {
    box.append(element('p', 'hint', 'No templates: a template starts with a line that begins with "-".'));
    return;
  }
  for (const sentence of result.sentences) {
    const entry = element('div', 'sample');
    const head = element('div', 'sample-head');
    head.append(lineLink('structures', sentence.line), ' ',
                element('span', '', `template ${sentence.template}: ${sentence.title}`));
    entry.append(head, element('div', 'sample-text', sentence.text));
    entry.addEventListener('click', () => showDerivation(sentence));
    box.append(entry);
  }
}

// --- Refresh --------------------------------------------------------------------

// The text pane when there is no text: why, plainly, with links to the
// lines that stop the files from loading.
function showNoText(run, findings) {
  const pre = $('text');
  pre.replaceChildren();
  pre.classList.remove('loading');
  page.sentences = [];
  selectSentence(-1);
  if (isEmptyPair()) {
    pre.classList.remove('fatal');
    pre.append(element('span', 'hint', 'Both files are empty: type a word file and a structure file, ' +
                                       'open files of yours, or pick a set.'));
    return;
  }
  pre.classList.add('fatal');
  const fatal = findings.filter(f => f.fatal);
  // Files that load but give nothing (no template, no word) say why in
  // their errors.
  const why = fatal.length ? fatal : findings.filter(f => f.severity === 'error').slice(0, 5);
  pre.append(element('strong', '', fatal.length ? 'No text: the files do not load.' : 'No text.'), '\n\n');
  for (const f of why) {
    pre.append(f.line > 0 && f.file ? lineLink(f.file, f.line) : element('span', '', f.file ? fileName(f.file) : ''),
               `${f.file ? ': ' : ''}${f.message}\n`);
  }
  if (why.length === 0) {
    pre.append(describeProblem(run.diagnostics) ||
               (run.exit ? `The run ended with error ${run.exit}.` : 'The files give no text.'));
  }
}

// The run's messages with the files by the names the page gives them.
function describeProblem(diagnostics) {
  return diagnostics.trim().replaceAll('/set/words.dct', fileName('words'))
      .replaceAll('/set/structures.sen', fileName('structures'))
      .replace(/\b(words|structures):(\d+)/g, (_, kind, line) => `${fileName(kind)}:${line}`);
}

function refresh() {
  clearTimeout(page.timer);
  delete document.body.dataset.pending;
  const started = performance.now();
  const words = page.words.value;
  const structures = page.structures.value;
  const options = optionString();
  let run;
  let traced;
  try {
    run = page.engine.generate(words, structures, options);
    traced = page.engine.trace(words, structures, options);
    // VERIFY reads the files only: options leave its findings as they are.
    const key = words + '\0' + structures;
    if (page.lastVerify.key !== key)
      page.lastVerify = {key, result: page.engine.verify(words, structures, '')};
  } catch (error) {
    run = {text: '', exit: -1, diagnostics: `The generator failed: ${error.message || error}`};
    traced = {sentences: []};
    page.lastVerify = {key: '', result: {findings: []}};
  }
  const findings = page.lastVerify.result.findings;
  if (run.text === '') showNoText(run, findings);
  else showText(run.text, traced.sentences, ($('format') && $('format').value) || 'console');
  showFindings(page.lastVerify.result);
  page.samplesStale = true;
  if (!$('samples').hidden) showSamples();
  const ms = performance.now() - started;
  // For the browser tests: what the text shown was made from, and how fast.
  document.body.dataset.options = options;
  document.body.dataset.refreshMs = ms.toFixed(1);
  document.body.dataset.refreshes = Number(document.body.dataset.refreshes || 0) + 1;
  // A text pane that says why there is no text needs no echo beside it.
  const problem = isEmptyPair() || $('text').classList.contains('fatal') ? '' : describeProblem(run.diagnostics);
  $('status').textContent = problem || `${ms.toFixed(0)} ms`;
  $('status').className = problem ? 'status problem' : 'status';
  showEdited();
  if (page.outlineOf !== structures) showOutline();
  save();
}

function refreshSoon() {
  clearTimeout(page.timer);
  document.body.dataset.pending = 'yes';
  page.timer = setTimeout(refresh, k_refresh_delay);
}

// --- Keeping and sharing the pair ---------------------------------------------------

function settingsNow() {
  const choice = id => ($(id) ? $(id).value : page.choices[id]) || '';
  return {
    name: $('name').value, seed: $('seed').value, lines: $('lines').value,
    width: $('width').value, header: $('header').checked,
    templatesOnly: $('templates-only').checked, units: choice('units'), format: choice('format'),
  };
}

function applySettings(s) {
  if (!s) return;
  if (typeof s.name === 'string') $('name').value = s.name;
  for (const id of ['seed', 'lines', 'width'])
    if (s[id] !== undefined && s[id] !== null && /^\d+$/.test(String(s[id]))) $(id).value = s[id];
  if (s.header !== undefined) $('header').checked = s.header === true || s.header === '1';
  if (s.templatesOnly !== undefined) $('templates-only').checked = s.templatesOnly === true || s.templatesOnly === '1';
  // The menus come after the first text: until then the choice waits.
  for (const id of ['units', 'format']) {
    if (typeof s[id] !== 'string' || s[id] === '') continue;
    if ($(id)) {
      if ([...$(id).options].some(o => o.value === s[id])) $(id).value = s[id];
    } else {
      page.choices[id] = s[id];
    }
  }
}

function unchangedTheme() {
  const s = page.shipped;
  return s && s.name !== k_empty && page.words.value === s.words && page.structures.value === s.structures
      ? s.name : null;
}

// In pieces: a spread of a long array overflows the call stack.
function base64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
const fromBase64url = text => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), c => c.charCodeAt(0));

async function squeeze(text, mode) {
  const stream = new Blob([text]).stream().pipeThrough(new CompressionStream(mode));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
async function unsqueeze(bytes, mode) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream(mode));
  return new Response(stream).text();
}

// The address holds the options, and the pair too when it is small enough:
// a shipped set by its name, an edited one compressed. A pair too large
// leaves the address with the options alone, never with an older pair.
async function linkNow() {
  const s = settingsNow();
  const params = new URLSearchParams({
    seed: s.seed, lines: s.lines, width: s.width,
    header: s.header ? '1' : '0', templatesOnly: s.templatesOnly ? '1' : '0', name: s.name,
  });
  if (s.units) params.set('units', s.units);
  if (s.format) params.set('format', s.format);
  const theme = unchangedTheme();
  page.linkFits = true;
  if (theme) {
    params.set('theme', theme);
  } else if (page.words.value.length + page.structures.value.length > 40 * k_link_limit) {
    // Far beyond what compression brings under the limit.
    page.linkFits = false;
  } else {
    const packed = base64url(await squeeze(JSON.stringify(
        [page.words.value, page.structures.value]), 'deflate-raw'));
    if (packed.length <= k_link_limit) params.set('pair', packed);
    else page.linkFits = false;
  }
  return params;
}

const k_too_large = 'This pair is too large for a link: the link holds the options only. ' +
                    'Download the files to share them.';

function keptNote() {
  const notes = [];
  if (!page.kept) notes.push('This browser cannot keep a pair this large: download the files before you leave.');
  else if (!page.linkFits) notes.push('Kept in this browser; too large for a link (download the files to share them).');
  $('kept').textContent = notes.join(' ');
  $('kept').className = page.kept ? 'kept' : 'kept problem';
}

// A pair too large for local storage goes into the browser's database,
// which holds far more; local storage then says that it is there.
const k_database = 'babblewright-playground';
function database() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(k_database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore('pairs');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
async function inDatabase(mode, act) {
  const db = await database();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = db.transaction('pairs', mode);
      const request = act(transaction.objectStore('pairs'));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}

async function keep() {
  const pair = {words: page.words.value, structures: page.structures.value};
  const record = {settings: settingsNow(), theme: page.shipped ? page.shipped.name : null};
  try {
    localStorage.setItem(k_storage_key, JSON.stringify({...record, ...pair}));
    if (page.inDatabase) {
      page.inDatabase = false;
      inDatabase('readwrite', store => store.delete('pair')).catch(() => {});
    }
    return true;
  } catch (e) { /* too large for local storage, or refused */ }
  try {
    await inDatabase('readwrite', store => store.put(pair, 'pair'));
    localStorage.setItem(k_storage_key, JSON.stringify({...record, inDatabase: true}));
    page.inDatabase = true;
    return true;
  } catch (e) {
    // The last pair kept stays, and the page says this one is not kept.
    return false;
  }
}

let saving = 0;
function save() {
  clearTimeout(saving);
  const refreshes = document.body.dataset.refreshes;
  saving = setTimeout(async () => {
    page.kept = await keep();
    const params = await linkNow();
    history.replaceState(null, '', `#${params}`);
    keptNote();
    document.body.dataset.saved = refreshes;
  }, 300);
}

// A link's pair replaces the pair kept in this browser only when they are
// the same, or the user says so: an old link must not undo newer work.
async function restore() {
  const params = new URLSearchParams(location.hash.slice(1));
  let kept = null;
  try { kept = JSON.parse(localStorage.getItem(k_storage_key)); } catch (e) { kept = null; }
  if (kept && kept.inDatabase) {
    page.inDatabase = true;
    try {
      Object.assign(kept, await inDatabase('readonly', store => store.get('pair')));
    } catch (e) { /* nothing there: as if nothing were kept */ }
  }
  const keptPair = kept && typeof kept.words === 'string' && typeof kept.structures === 'string' &&
                   (kept.words !== '' || kept.structures !== '') ? kept : null;
  if (params.has('seed')) applySettings(Object.fromEntries(params));
  else if (kept) applySettings(kept.settings);
  const differs = (words, structures) => keptPair && (keptPair.words !== words || keptPair.structures !== structures);
  const replaceKept = () => confirm('This link holds other files than the ones kept in this browser. ' +
                                    'Open the link\'s files? (Cancel keeps yours.)');
  if (params.has('pair')) {
    let pair = null;
    try {
      pair = JSON.parse(await unsqueeze(fromBase64url(params.get('pair')), 'deflate-raw')).map(String);
    } catch (e) { /* a damaged link: fall back to what is kept */ }
    if (pair && (!differs(pair[0], pair[1]) || replaceKept())) {
      page.shipped = {name: k_empty, words: '', structures: ''};
      $('theme').value = k_empty;
      page.words.value = pair[0];
      page.structures.value = pair[1];
      return;
    }
  }
  const theme = params.get('theme');
  if (theme && page.themes.includes(theme) && !params.has('pair')) {
    const set = await fetchTheme(theme);
    if (!differs(set.words, set.structures) || replaceKept()) return showTheme(set, false);
  }
  if (keptPair) {
    const name = page.themes.includes(keptPair.theme) ? keptPair.theme : k_empty;
    $('theme').value = name;
    page.shipped = name === k_empty ? {name, words: '', structures: ''}
                                    : {name, words: null, structures: null};
    page.words.value = keptPair.words;
    page.structures.value = keptPair.structures;
    if (name !== k_empty) {
      fetchTheme(name).then(set => {
        page.shipped = set;
        markAgainstShipped();
        showEdited();
      });
    }
    return;
  }
  return loadTheme(page.themes[0], true);
}

// --- Shipped sets -------------------------------------------------------------------

async function fetchTheme(name) {
  if (name === k_empty) return {name, words: '', structures: ''};
  const get = async file => {
    const response = await fetch(`data/${file}`);
    if (!response.ok) throw new Error(`data/${file}: ${response.status}`);
    return response.text();
  };
  const [words, structures] = await Promise.all([get(`${name}.dct`), get(`${name}.sen`)]);
  return {name, words, structures};
}

function showTheme(set, rename) {
  page.shipped = set;
  $('theme').value = set.name;
  if (rename) $('name').value = set.name === k_empty ? 'mine' : set.name;
  page.words.value = set.words;
  page.structures.value = set.structures;
  page.selected = -1;
}

async function loadTheme(name, rename) {
  showTheme(await fetchTheme(name), rename);
}

// The editors' "modified" counts from the shipped set the pair came from.
function markAgainstShipped() {
  const s = page.shipped;
  if (!s || s.words === null) return;
  page.words.baseline = s.words;
  page.structures.baseline = s.structures;
}

// The set menu says when the files are no longer the set it names.
function showEdited() {
  const s = page.shipped;
  const edited = s && s.words !== null && s.name !== k_empty &&
                 (page.words.value !== s.words || page.structures.value !== s.structures);
  for (const option of $('theme').options) {
    const label = option.value === (s && s.name) && edited ? `${option.value} (edited)` : option.value;
    if (option.textContent !== label) option.textContent = label;
  }
  $('theme').classList.toggle('edited', Boolean(edited));
}

function download(kind) {
  const editor = editorOf(kind);
  const blob = new Blob([editor.value], {type: 'text/plain'});
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = fileName(kind);
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  editor.baseline = editor.value;
}

// A file of this computer into its editor; the files' name follows it.
async function openFile(kind, file) {
  const editor = editorOf(kind);
  const other = editorOf(kind === 'words' ? 'structures' : 'words');
  const text = await file.text();
  page.shipped = {name: k_empty, words: null, structures: null};
  $('theme').value = k_empty;
  const kept = other.value;
  const otherBaseline = other.modified ? null : kept;
  editor.value = text;
  if (otherBaseline !== null) other.baseline = otherBaseline;
  $('name').value = file.name.replace(/\.[^.]*$/, '') || 'mine';
  titles();
  refresh();
}

// Units beside the length they count, the format after them.
function showLaterOptions(features) {
  const box = $('later-options');
  for (const [name, label, key] of [['units', '', 'units'], ['format', 'Format ', 'formats']]) {
    const values = features[key] || [];
    if (values.length === 0) continue;
    const select = document.createElement('select');
    select.name = name;
    select.id = name;
    select.title = name === 'units' ? 'What the length counts' : 'The form of the text';
    for (const v of values) select.append(new Option(name === 'format' ? k_format_labels[v] || v : v, v));
    if (page.choices[name] && values.includes(page.choices[name])) select.value = page.choices[name];
    delete page.choices[name];
    select.addEventListener('change', refresh);
    const wrap = element('label', '', label);
    wrap.append(select);
    box.append(wrap);
  }
  if (box.querySelector('#units')) $('lines-label').firstChild.textContent = 'Length ';
}

function titles() {
  page.words.title = fileName('words');
  page.structures.title = fileName('structures');
}

// --- The templates: an outline, and a sentence from the one at the cursor -----

// [{line, title}] of the structure file's template headers.
function templateHeads(text) {
  const heads = [];
  let line = 0;
  for (const row of text.split('\n')) {
    line++;
    const trimmed = row.trim();
    if (trimmed.startsWith('-')) heads.push({line, title: trimmed.slice(1).trim() || '(no title)'});
  }
  return heads;
}

function showOutline() {
  const select = $('outline');
  page.outlineOf = page.structures.value;
  const heads = templateHeads(page.outlineOf);
  const options = [new Option('Templates', '')];
  select.title = `Go to one of the ${heads.length} templates`;
  heads.forEach((h, i) => options.push(new Option(`${i + 1}. ${h.title} (line ${h.line})`, String(h.line))));
  select.replaceChildren(...options);
  select.value = '';
}

// A fresh sentence of the template that holds the cursor, with its trace.
function sentenceFromTemplate() {
  const heads = templateHeads(page.structures.value);
  const line = page.structures.cursorLine();
  const head = heads.filter(h => h.line <= line).pop() || heads[0];
  if (!head) {
    showDerivation(null);
    $('trace').replaceChildren(element('p', 'hint', 'No templates: a template starts with a line that begins with "-".'));
    return;
  }
  const seed = Math.floor(Math.random() * 2147483647);
  const options = optionString().replace(/seed=\d+/, `seed=${seed}`);
  const result = page.engine.samples(page.words.value, page.structures.value, options);
  const sample = result.sentences.find(s => s.line === head.line);
  if (sample) showDerivation(sample);
  else $('trace').replaceChildren(element('p', 'hint', describeProblem(result.diagnostics) ||
                                                       `Template ${head.title} gives no sentence.`));
}

// --- Start ----------------------------------------------------------------------------

async function start() {
  const hooks = kind => ({
    onInput: refreshSoon,
    onDownload: () => download(kind),
    onOpen: file => openFile(kind, file),
  });
  page.words = makeEditor($('words-editor'), 'words', k_words_example, hooks('words'));
  page.structures = makeEditor($('structures-editor'), 'structures', k_structures_example, hooks('structures'));
  page.words.busy = page.structures.busy = 'Loading…';
  const outline = document.createElement('select');
  outline.id = 'outline';
  outline.append(new Option('Templates', ''));
  outline.title = 'Go to a template';
  outline.setAttribute('aria-label', 'Templates');
  outline.addEventListener('change', () => {
    if (outline.value) page.structures.goToLine(Number(outline.value));
    outline.value = '';
  });
  const make = element('button', 'make-sentence', 'Sentence');
  make.type = 'button';
  make.id = 'make-sentence';
  make.title = 'Make a sentence from the template at the cursor';
  make.addEventListener('click', sentenceFromTemplate);
  page.structures.head.append(outline, make);

  const [engine, list] = await Promise.all([
    startEngine(),
    fetch('themes.txt').then(r => r.text()),
  ]);
  page.engine = engine;
  takeOptionTable(engine.options());
  page.themes = list.split('\n').map(s => s.trim()).filter(Boolean);
  for (const name of [...page.themes, k_empty]) $('theme').append(new Option(name, name));
  await restore();
  markAgainstShipped();
  page.words.busy = page.structures.busy = '';
  titles();
  refresh();
  // Since the page was asked for.
  document.body.dataset.firstTextMs = performance.now().toFixed(0);
  // Finding out which units and formats generate takes a few runs: after
  // the first text.
  showLaterOptions(engine.features());
  if (optionString() !== document.body.dataset.options) refresh();
  document.body.dataset.ready = 'yes';

  $('theme').addEventListener('change', async event => {
    const name = event.target.value;
    const edited = page.words.modified || page.structures.modified;
    if (edited && !confirm('Replace the edited files with this set?')) {
      $('theme').value = page.shipped.name;
      return;
    }
    await loadTheme(name, true);
    titles();
    refresh();
  });
  for (const id of ['seed', 'lines', 'width']) $(id).addEventListener('input', refreshSoon);
  for (const id of ['header', 'templates-only']) $(id).addEventListener('change', refresh);
  $('name').addEventListener('input', () => { titles(); save(); });
  $('new-seed').addEventListener('click', () => {
    $('seed').value = Math.floor(Math.random() * 2147483647);
    refresh();
  });
  $('text').addEventListener('click', event => {
    const span = event.target.closest('.sentence');
    if (span) selectSentence(Number(span.dataset.i));
  });
  for (const tab of document.querySelectorAll('[role=tab]')) {
    tab.addEventListener('click', () => {
      for (const t of document.querySelectorAll('[role=tab]'))
        t.setAttribute('aria-selected', String(t === tab));
      for (const body of document.querySelectorAll('.tab-body')) body.hidden = body.dataset.tab !== tab.dataset.tab;
      if (tab.dataset.tab === 'samples' && page.samplesStale) showSamples();
    });
  }
  $('share').addEventListener('click', async () => {
    const params = await linkNow();
    history.replaceState(null, '', `#${params}`);
    try { await navigator.clipboard.writeText(location.href); } catch (e) { /* the address bar has it */ }
    keptNote();
    $('status').textContent = page.linkFits ? 'Link copied: it is also in the address bar.' : k_too_large;
    $('status').className = page.linkFits ? 'status' : 'status problem';
  });
  // Work that neither this browser nor a link holds is asked about.
  window.addEventListener('beforeunload', event => {
    if (!page.kept && (page.words.modified || page.structures.modified)) event.preventDefault();
  });
}

start().catch(error => {
  const pre = $('text');
  pre.classList.remove('loading');
  pre.classList.add('fatal');
  pre.textContent = `The page could not start: ${error.message || error}`;
  $('status').textContent = 'The page could not start.';
  $('status').className = 'status problem';
});
