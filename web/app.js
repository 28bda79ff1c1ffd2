// The playground: two data files in editors, the text they give, VERIFY's
// findings at their lines, TRACE of a clicked sentence, and SAMPLES.
// Every text from the data reaches the page through textContent only.
'use strict';

const $ = id => document.getElementById(id);
const k_storage_key = 'babblewright-playground';
const k_empty = '(empty pair)';
const k_link_limit = 8000;  // characters of the address that a pair may take
const k_refresh_delay = 40;  // milliseconds after the last keystroke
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
};

function fileName(kind) {
  const name = $('name').value.trim() || 'mine';
  return kind === 'words' ? `${name}.dct` : `${name}.sen`;
}
function editorOf(kind) { return kind === 'words' ? page.words : page.structures; }

function optionString() {
  const number = (id, low, high, fallback) => {
    const n = Math.floor(Number($(id).value));
    return Number.isFinite(n) && $(id).value !== '' ? Math.min(high, Math.max(low, n)) : fallback;
  };
  const parts = [
    `seed=${number('seed', 0, 2147483647, 0)}`,
    `lines=${number('lines', 1, 10000, 4)}`,
    `width=${number('width', 1, 1000, 79)}`,
    'eol=LF',
  ];
  // Units and format only when not their first value, the default.
  for (const select of $('later-options').querySelectorAll('select'))
    if (select.selectedIndex > 0) parts.push(`${select.name}=${select.value}`);
  if (!$('header').checked) parts.push('quiet=1');
  if ($('templates-only').checked) parts.push('no_builtin=1');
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

function showFindings(result) {
  const list = $('findings');
  list.replaceChildren();
  const byFile = {words: [], structures: []};
  let errors = 0;
  for (const f of result.findings) {
    if (f.severity === 'error') errors++;
    if (f.line > 0 && byFile[f.file]) byFile[f.file].push(f);
    const item = element('li', `finding ${f.severity}`);
    item.append(f.line > 0 ? lineLink(f.file, f.line) : element('span', 'line-link', fileName(f.file)));
    item.append(element('span', 'severity', f.severity), element('span', 'message', f.message));
    if (f.line > 0) item.addEventListener('click', () => editorOf(f.file).goToLine(f.line));
    list.append(item);
  }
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

// Where each traced sentence stands in the text: the characters other than
// blanks and line ends, in order (the text wraps and indents them).
function sentenceRanges(text, sentences) {
  const ranges = [];
  let from = 0;
  for (const sentence of sentences) {
    const chars = sentence.text.replace(/\s+/g, '');
    let range = null;
    for (let start = text.indexOf(chars[0], from); chars && start >= 0 && !range;
         start = text.indexOf(chars[0], start + 1)) {
      let i = start;
      let j = 0;
      while (j < chars.length && i < text.length) {
        const c = text[i];
        if (c === ' ' || c === '\n' || c === '\r') { i++; continue; }
        if (c !== chars[j]) break;
        i++;
        j++;
      }
      if (j === chars.length) range = [start, i];
    }
    ranges.push(range);
    if (range) from = range[1];
  }
  return ranges;
}

function showText(text, sentences) {
  const pre = $('text');
  pre.replaceChildren();
  page.sentences = sentences;
  const ranges = sentenceRanges(text, sentences);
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

function refresh() {
  clearTimeout(page.timer);
  delete document.body.dataset.pending;
  const started = performance.now();
  const words = page.words.value;
  const structures = page.structures.value;
  const options = optionString();
  const run = page.engine.generate(words, structures, options);
  const traced = page.engine.trace(words, structures, options);
  // VERIFY reads the files only: options leave its findings as they are.
  const key = words + '\0' + structures;
  if (page.lastVerify.key !== key)
    page.lastVerify = {key, result: page.engine.verify(words, structures, '')};
  showText(run.text, traced.sentences);
  showFindings(page.lastVerify.result);
  page.samplesStale = true;
  if (!$('samples').hidden) showSamples();
  const ms = performance.now() - started;
  // For the browser tests: what the text shown was made from, and how fast.
  document.body.dataset.options = options;
  document.body.dataset.refreshMs = ms.toFixed(1);
  document.body.dataset.refreshes = Number(document.body.dataset.refreshes || 0) + 1;
  const problem = run.diagnostics.trim().replaceAll('/set/words.dct', fileName('words'))
      .replaceAll('/set/structures.sen', fileName('structures'));
  $('status').textContent = problem || `${ms.toFixed(0)} ms`;
  $('status').className = problem ? 'status problem' : 'status';
  save();
}

function refreshSoon() {
  clearTimeout(page.timer);
  document.body.dataset.pending = 'yes';
  page.timer = setTimeout(refresh, k_refresh_delay);
}

// --- Keeping and sharing the pair ---------------------------------------------------

function settingsNow() {
  return {
    name: $('name').value, seed: $('seed').value, lines: $('lines').value,
    width: $('width').value, header: $('header').checked,
    templatesOnly: $('templates-only').checked,
  };
}

function applySettings(s) {
  if (!s) return;
  if (typeof s.name === 'string') $('name').value = s.name;
  for (const id of ['seed', 'lines', 'width'])
    if (s[id] !== undefined && s[id] !== null && /^\d+$/.test(String(s[id]))) $(id).value = s[id];
  if (s.header !== undefined) $('header').checked = s.header === true || s.header === '1';
  if (s.templatesOnly !== undefined) $('templates-only').checked = s.templatesOnly === true || s.templatesOnly === '1';
}

function unchangedTheme() {
  const s = page.shipped;
  return s && s.name !== k_empty && page.words.value === s.words && page.structures.value === s.structures
      ? s.name : null;
}

const base64url = bytes => btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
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
// a shipped set by its name, an edited one compressed.
async function linkNow() {
  const s = settingsNow();
  const params = new URLSearchParams({
    seed: s.seed, lines: s.lines, width: s.width,
    header: s.header ? '1' : '0', templatesOnly: s.templatesOnly ? '1' : '0', name: s.name,
  });
  const theme = unchangedTheme();
  if (theme) {
    params.set('theme', theme);
  } else {
    const packed = base64url(await squeeze(JSON.stringify(
        [page.words.value, page.structures.value]), 'deflate-raw'));
    if (packed.length <= k_link_limit) params.set('pair', packed);
  }
  return params;
}

let saving = 0;
function save() {
  clearTimeout(saving);
  const refreshes = document.body.dataset.refreshes;
  saving = setTimeout(async () => {
    try {
      localStorage.setItem(k_storage_key, JSON.stringify({
        settings: settingsNow(), theme: page.shipped ? page.shipped.name : null,
        words: page.words.value, structures: page.structures.value,
      }));
    } catch (e) { /* storage full or refused: the address still holds the options */ }
    const params = await linkNow();
    history.replaceState(null, '', `#${params}`);
    document.body.dataset.saved = refreshes;
  }, 300);
}

async function restore() {
  const params = new URLSearchParams(location.hash.slice(1));
  let kept = null;
  try { kept = JSON.parse(localStorage.getItem(k_storage_key)); } catch (e) { kept = null; }
  if (params.has('seed')) applySettings(Object.fromEntries(params));
  else if (kept) applySettings(kept.settings);
  if (params.has('pair')) {
    try {
      const [words, structures] = JSON.parse(await unsqueeze(fromBase64url(params.get('pair')), 'deflate-raw'));
      page.shipped = {name: k_empty, words: '', structures: ''};
      $('theme').value = k_empty;
      page.words.value = String(words);
      page.structures.value = String(structures);
      return;
    } catch (e) { /* a damaged link: fall back to what is kept */ }
  }
  const theme = params.get('theme');
  if (theme && page.themes.includes(theme)) return loadTheme(theme, false);
  if (kept && typeof kept.words === 'string' && typeof kept.structures === 'string') {
    const name = page.themes.includes(kept.theme) ? kept.theme : k_empty;
    $('theme').value = name;
    page.shipped = name === k_empty ? {name, words: '', structures: ''}
                                    : {name, words: null, structures: null};
    page.words.value = kept.words;
    page.structures.value = kept.structures;
    if (name !== k_empty) fetchTheme(name).then(set => { page.shipped = set; });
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

async function loadTheme(name, rename) {
  const set = await fetchTheme(name);
  page.shipped = set;
  $('theme').value = name;
  if (rename) $('name').value = name === k_empty ? 'mine' : name;
  page.words.value = set.words;
  page.structures.value = set.structures;
  page.selected = -1;
}

function download(kind) {
  const blob = new Blob([editorOf(kind).value], {type: 'text/plain'});
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = fileName(kind);
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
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
    for (const v of values) select.append(new Option(v, v));
    select.addEventListener('change', refresh);
    const wrap = element('label', '', label);
    wrap.append(select);
    box.append(wrap);
  }
  if (box.querySelector('#units')) $('lines-label').firstChild.textContent = 'Length ';
}

function titles() {
  page.words.title = `Words: ${fileName('words')}`;
  page.structures.title = `Structures: ${fileName('structures')}`;
}

async function start() {
  page.words = makeEditor($('words-editor'), k_words_example, refreshSoon, () => download('words'));
  page.structures = makeEditor($('structures-editor'), k_structures_example, refreshSoon,
                               () => download('structures'));
  const [engine, list] = await Promise.all([
    startEngine(),
    fetch('themes.txt').then(r => r.text()),
  ]);
  page.engine = engine;
  page.themes = list.split('\n').map(s => s.trim()).filter(Boolean);
  for (const name of [...page.themes, k_empty]) $('theme').append(new Option(name, name));
  await restore();
  titles();
  refresh();
  // Since the page was asked for.
  document.body.dataset.firstTextMs = performance.now().toFixed(0);
  // Finding out which units and formats generate takes a few runs: after
  // the first text.
  showLaterOptions(engine.features());
  document.body.dataset.ready = 'yes';

  $('theme').addEventListener('change', async event => {
    const name = event.target.value;
    const edited = page.shipped && (page.words.value !== page.shipped.words ||
                                    page.structures.value !== page.shipped.structures);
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
    const tooLarge = !params.has('theme') && !params.has('pair');
    try { await navigator.clipboard.writeText(location.href); } catch (e) { /* the address bar has it */ }
    $('status').textContent = tooLarge
        ? 'The pair is too large for a link: the link holds the options only (download the files to share them).'
        : 'Link copied: it is also in the address bar.';
  });
}

start().catch(error => {
  $('status').textContent = `The page could not start: ${error.message || error}`;
  $('status').className = 'status problem';
});
