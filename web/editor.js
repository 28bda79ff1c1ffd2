// A plain text editor for the two data files: a textarea that does not
// wrap, so that line n always stands at (n - 1) * line height, over a
// layer that colours the lines in view, with a line-number gutter, marks
// and their messages at given lines, all moved along as it scrolls.
// Dependency-free: a textarea keeps the browser's own undo, selection,
// find and input methods, and a page without a bundle stays small.
'use strict';

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

// The structure file's keywords, and the slot codes that words may hold.
const k_keywords = ['NOUN', 'PREP', 'EXCLAM', 'PLURAL', 'VERB', 'ADVERB', 'ADJ', 'NAME', 'PVERB',
                    'SNOUN', 'PLACE', 'TRANS', 'OBJ', 'NESS', 'PHRASE', 'PLVERB'];
const k_slot_codes = '%~!@#$^&*+|?<{/(';
const k_variables = '@#$%&*';
// The word categories by bit, with the keyword that draws from each.
const k_categories = [
  ['Nouns', 'NOUN'], ['Plurals', 'PLURAL'], ['Infinitives', 'VERB'], ['Adverbs', 'ADVERB'],
  ['Adjectives', 'ADJ'], ['PresentVerbs', 'PVERB'], ['States', 'SNOUN'], ['Places', 'PLACE'],
  ['-ness\'s', 'NESS'], ['Plverbs', 'PLVERB'], ['Names', 'NAME'], ['Prepositions', 'PREP'],
  ['Exclams', 'EXCLAM'], ['Transitions', 'TRANS'],
];
const k_lines_beyond_view = 30;  // coloured above and below what shows

// [[class or '', text]] of one line: how it reads, by the rules the
// loaders apply to it.
function wordLineTokens(line) {
  const lead = /^\s*/.exec(line)[0];
  const rest = line.slice(lead.length);
  if (rest.startsWith(';')) return [['', lead], ['tok-comment', rest]];
  const mask = /^\d+/.exec(rest);
  const tokens = [['', lead]];
  let word = rest;
  if (mask) {
    tokens.push(['tok-mask', mask[0]]);
    word = rest.slice(mask[0].length);
  } else if (rest !== '') {
    // No mask: the load stops here.
    return [['', lead], ['tok-bad', rest]];
  }
  let plain = '';
  for (const c of word) {
    if (k_slot_codes.includes(c) || c === '[') {
      if (plain) tokens.push(['', plain]);
      plain = '';
      tokens.push([c === '[' ? 'tok-article' : 'tok-code', c]);
    } else {
      plain += c;
    }
  }
  if (plain) tokens.push(['', plain]);
  return tokens;
}

function structureLineTokens(line) {
  const trimmed = line.trim();
  if (trimmed === '') return [['', line]];
  if (trimmed.startsWith(';')) return [['tok-comment', line]];
  if (trimmed.startsWith('-')) return [['tok-header', line]];
  const upper = trimmed.toUpperCase();
  if (upper.startsWith(':DO-') || upper === ':END') return [['tok-directive', line]];
  const lead = line.slice(0, line.indexOf(trimmed));
  const assignment = /^:([@#$%&*])=(.*)$/.exec(trimmed);
  if (assignment) {
    const known = k_keywords.includes(assignment[2].toUpperCase());
    return [['', lead], ['tok-punct', ':'], ['tok-var', assignment[1]], ['tok-punct', '='],
            [known ? 'tok-keyword' : 'tok-bad', assignment[2]], ['', line.slice(lead.length + trimmed.length)]];
  }
  if (trimmed.startsWith(':')) return [['tok-directive', line]];
  const tokens = [];
  let plain = '';
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    const isArticle = c === '[' && k_variables.includes(line[i + 1] || '');
    if (k_variables.includes(c) || isArticle) {
      if (plain) tokens.push(['', plain]);
      plain = '';
      tokens.push([isArticle ? 'tok-article' : 'tok-var', c]);
    } else {
      plain += c;
    }
  }
  if (plain) tokens.push(['', plain]);
  return tokens;
}

// Start and end of line n (1 the first) in text; null past the end.
function lineBounds(text, n) {
  let at = 0;
  for (let i = 1; i < n; i++) {
    at = text.indexOf('\n', at);
    if (at < 0) return null;
    at++;
  }
  let end = text.indexOf('\n', at);
  if (end < 0) end = text.length;
  return [at, end];
}

// kind: 'words' or 'structures'. hooks: {onInput, onDownload, onOpen(file),
// onFix(finding, fix)}.
function makeEditor(container, kind, placeholder, hooks) {
  const title = element('span', 'file-name');
  const label = element('span', 'file-kind', kind === 'words' ? 'Words' : 'Structures');
  const modified = element('span', 'modified', 'edited');
  modified.hidden = true;
  modified.title = 'Changed since it was loaded, opened or downloaded';
  const where = element('span', 'where');
  const tools = element('span', 'tools');
  const open = element('button', 'open', 'Open…');
  open.type = 'button';
  open.title = 'Open a file of this computer in this editor';
  const picker = element('input');
  picker.type = 'file';
  picker.hidden = true;
  picker.accept = kind === 'words' ? '.dct,.DCT,.txt,text/plain' : '.sen,.SEN,.txt,text/plain';
  open.addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    if (picker.files[0]) hooks.onOpen(picker.files[0]);
    picker.value = '';
  });
  const save = element('button', 'download', 'Download');
  save.type = 'button';
  save.addEventListener('click', hooks.onDownload);
  const head = element('div', 'editor-head');
  head.append(label, title, modified, tools, where, open, picker, save);
  const numbers = element('pre', 'numbers');
  const gutterMarks = element('div', 'marks');
  const gutterInner = element('div', 'gutter-inner');
  gutterInner.append(numbers, gutterMarks);
  const gutter = element('div', 'gutter');
  gutter.append(gutterInner);
  const bars = element('div', 'bars');
  const colours = element('pre', 'colours');
  colours.setAttribute('aria-hidden', 'true');
  const area = element('textarea');
  area.spellcheck = false;
  area.wrap = 'off';
  area.placeholder = placeholder;
  area.setAttribute('autocomplete', 'off');
  area.setAttribute('autocapitalize', 'off');
  area.setAttribute('aria-label', kind === 'words' ? 'Word file' : 'Structure file');
  const body = element('div', 'area');
  const popup = element('div', 'popup');
  popup.hidden = true;
  body.append(colours, area, bars, popup);
  const frame = element('div', 'frame');
  frame.append(gutter, body);
  container.append(head, frame);

  let lineCount = 0;
  let baseline = '';
  let findings = [];
  const lineHeight = () => parseFloat(getComputedStyle(area).lineHeight);
  const padding = () => parseFloat(getComputedStyle(area).paddingTop);
  const tokensOf = kind === 'words' ? wordLineTokens : structureLineTokens;
  let charWidth = 0;
  function columnWidth() {
    if (!charWidth) {
      const probe = element('span', '', 'x'.repeat(100));
      colours.append(probe);
      charWidth = probe.getBoundingClientRect().width / 100 || 8;
      probe.remove();
    }
    return charWidth;
  }

  function updateNumbers() {
    let n = 1;
    for (let i = area.value.indexOf('\n'); i >= 0; i = area.value.indexOf('\n', i + 1)) n++;
    if (n === lineCount) return;
    lineCount = n;
    const list = new Array(n);
    for (let i = 0; i < n; i++) list[i] = i + 1;
    numbers.textContent = list.join('\n');
  }

  // Colours only the lines in view (and some around them), so that a file
  // of any size types as fast as a small one.
  let paintedFrom = -1;
  let paintedText = null;
  function paint() {
    const h = lineHeight() || 18;
    const first = Math.max(0, Math.floor(area.scrollTop / h) - k_lines_beyond_view);
    const count = Math.ceil(area.clientHeight / h) + 2 * k_lines_beyond_view;
    const text = area.value;
    if (first !== paintedFrom || text !== paintedText) {
      paintedFrom = first;
      paintedText = text;
      const bounds = lineBounds(text, first + 1);
      const out = document.createDocumentFragment();
      if (bounds) {
        let at = bounds[0];
        for (let n = 0; n < count && at <= text.length; n++) {
          let end = text.indexOf('\n', at);
          if (end < 0) end = text.length;
          for (const [cls, part] of tokensOf(text.slice(at, end))) {
            if (!part) continue;
            out.append(cls ? element('span', cls, part) : document.createTextNode(part));
          }
          out.append('\n');
          at = end + 1;
        }
      }
      colours.replaceChildren(out);
    }
    colours.style.transform = `translate(${-area.scrollLeft}px, ${first * h - area.scrollTop}px)`;
    if (first !== markedFrom) showMarks(first, first + count, h);
  }

  // The marks of the lines in view, as paint colours them: a set with
  // thousands of findings scrolls as one with a few. The message stands at
  // the end of its line; a click on the mark offers fixes.
  let markedFrom = -1;
  function showMarks(from, to, h) {
    markedFrom = from;
    gutterMarks.replaceChildren();
    bars.replaceChildren();
    const top = padding();
    const shown = new Set();
    for (const f of findings) {
      if (f.line <= from || f.line > to) continue;
      const y = `${top + (f.line - 1) * h}px`;
      const dot = element('button', `mark ${f.severity}`);
      dot.type = 'button';
      dot.style.top = y;
      dot.title = f.message;
      dot.setAttribute('aria-label', `line ${f.line}: ${f.severity}: ${f.message}`);
      dot.addEventListener('click', event => { event.stopPropagation(); openPopup(f); });
      const bar = element('div', `bar ${f.severity}`);
      bar.style.top = y;
      bar.style.height = `${h}px`;
      // One message a line: the first; the list has the others.
      if (!shown.has(f.line)) {
        shown.add(f.line);
        bar.append(element('span', 'inline-message', f.message));
      }
      gutterMarks.append(dot);
      bars.append(bar);
    }
  }

  function follow() {
    const shift = `translateY(${-area.scrollTop}px)`;
    gutterInner.style.transform = shift;
    bars.style.transform = shift;
    paint();
  }

  function cursorLine() {
    let n = 1;
    const end = area.selectionStart;
    for (let i = area.value.indexOf('\n'); i >= 0 && i < end; i = area.value.indexOf('\n', i + 1)) n++;
    return n;
  }

  function showWhere() {
    where.textContent = `line ${cursorLine()}/${lineCount}`;
    if (editor.onCursor) editor.onCursor(cursorLine());
  }

  function showModified() {
    modified.hidden = area.value === baseline;
    container.classList.toggle('is-modified', !modified.hidden);
  }

  // --- Completion of keywords after ":V=" --------------------------------------

  const completion = element('ul', 'completion');
  completion.hidden = true;
  completion.setAttribute('role', 'listbox');
  body.append(completion);
  let choices = [];
  let chosen = 0;
  function completionContext() {
    if (kind !== 'structures' || area.selectionStart !== area.selectionEnd) return null;
    const text = area.value;
    const at = area.selectionStart;
    const start = text.lastIndexOf('\n', at - 1) + 1;
    const before = text.slice(start, at);
    const m = /^(\s*:[@#$%&*]=)([A-Za-z]*)$/.exec(before);
    if (!m) return null;
    let end = at;
    while (end < text.length && /[A-Za-z]/.test(text[end])) end++;
    return {from: start + m[1].length, to: end, typed: m[2].toUpperCase(), column: before.length};
  }
  function hideCompletion() { completion.hidden = true; choices = []; }
  function showCompletion() {
    const context = completionContext();
    if (!context) return hideCompletion();
    choices = k_keywords.filter(k => k.startsWith(context.typed) && k !== context.typed);
    if (choices.length === 0) return hideCompletion();
    chosen = 0;
    completion.replaceChildren(...choices.map((k, i) => {
      const item = element('li', i === chosen ? 'chosen' : '', k);
      item.setAttribute('role', 'option');
      item.addEventListener('mousedown', event => { event.preventDefault(); chosen = i; accept(); });
      return item;
    }));
    const h = lineHeight();
    completion.style.top = `${padding() + cursorLine() * h - area.scrollTop}px`;
    completion.style.left = `${10 + context.column * columnWidth() - area.scrollLeft}px`;
    completion.hidden = false;
  }
  function accept() {
    const context = completionContext();
    if (!context || !choices[chosen]) return hideCompletion();
    area.setSelectionRange(context.from, context.to);
    replaceSelection(choices[chosen]);
    hideCompletion();
  }
  // Through the browser's editing, so that undo takes the change back.
  function replaceSelection(text) {
    area.focus();
    if (!document.execCommand('insertText', false, text)) {
      area.setRangeText(text, area.selectionStart, area.selectionEnd, 'end');
      area.dispatchEvent(new Event('input'));
    }
  }
  area.addEventListener('keydown', event => {
    if (completion.hidden) {
      if (event.key === ' ' && event.ctrlKey) { event.preventDefault(); showCompletion(); }
      if (event.key === 'Escape') closePopup();
      return;
    }
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      chosen = (chosen + (event.key === 'ArrowDown' ? 1 : choices.length - 1)) % choices.length;
      completion.querySelectorAll('li').forEach((li, i) => li.classList.toggle('chosen', i === chosen));
    } else if (event.key === 'Enter' || event.key === 'Tab') {
      event.preventDefault();
      accept();
    } else if (event.key === 'Escape') {
      hideCompletion();
    }
  });
  area.addEventListener('blur', hideCompletion);

  // --- The category picker of the word file's masks ------------------------------

  const maskBox = element('div', 'mask-picker');
  const maskToggle = element('button', 'mask-button', 'Categories');
  maskBox.hidden = true;
  if (kind === 'words') {
    const toggle = maskToggle;
    toggle.type = 'button';
    toggle.title = 'Pick the categories of the word on the cursor\'s line';
    toggle.setAttribute('aria-expanded', 'false');
    toggle.addEventListener('click', () => {
      maskBox.hidden = !maskBox.hidden;
      toggle.setAttribute('aria-expanded', String(!maskBox.hidden));
      if (!maskBox.hidden) showMask();
    });
    tools.append(toggle);
    k_categories.forEach(([name, keyword], bit) => {
      const label = element('label', 'category');
      const box = element('input');
      box.type = 'checkbox';
      box.dataset.bit = bit;
      box.addEventListener('change', () => setMaskBit(bit, box.checked));
      label.append(box, ` ${name} `, element('span', 'value', `${1 << bit} ${keyword}`));
      maskBox.append(label);
    });
    frame.append(maskBox);
  }
  function currentMask() {
    const bounds = lineBounds(area.value, cursorLine());
    const m = /^(\s*)(\d*)/.exec(area.value.slice(bounds[0], bounds[1]));
    return {bounds, lead: m[1].length, digits: m[2]};
  }
  function showMask() {
    if (maskBox.hidden) return;
    const {digits} = currentMask();
    const mask = Number(digits || 0);
    for (const box of maskBox.querySelectorAll('input')) box.checked = (mask & (1 << box.dataset.bit)) !== 0;
  }
  function setMaskBit(bit, on) {
    const line = cursorLine();
    const {bounds, lead, digits} = currentMask();
    const mask = (Number(digits || 0) & ~(1 << bit)) | (on ? 1 << bit : 0);
    const from = bounds[0] + lead;
    const text = digits === '' ? `${mask} ` : String(mask);
    area.setSelectionRange(from, from + digits.length);
    replaceSelection(text);
    const after = lineBounds(area.value, line);
    area.setSelectionRange(after[0] + lead + text.length, after[0] + lead + text.length);
  }

  // --- Marks with their messages and quick fixes ----------------------------------

  function closePopup() { popup.hidden = true; }
  function openPopup(f) {
    popup.replaceChildren(element('div', `popup-message ${f.severity}`, f.message));
    for (const fix of quickFixes(f)) {
      const button = element('button', 'fix', fix.label);
      button.type = 'button';
      button.addEventListener('click', () => { applyFix(f, fix); closePopup(); });
      popup.append(button);
    }
    popup.hidden = false;
    // Below its line, or above it where the editor ends too soon.
    const h = lineHeight();
    const lineTop = padding() + (f.line - 1) * h - area.scrollTop;
    const below = lineTop + h;
    const fitsAbove = lineTop - popup.offsetHeight >= 0;
    popup.style.top = `${below + popup.offsetHeight > body.clientHeight && fitsAbove
        ? lineTop - popup.offsetHeight : below}px`;
  }
  // The fixes a message names: "did you mean X?" about a quoted word, a
  // quoted text to "write" as another, a mask to "give it".
  function quickFixes(f) {
    const fixes = [];
    const mean = /"([^"]+)"[^]*did you mean ([^?\s]+)\?/.exec(f.message);
    if (mean) fixes.push({label: `Change "${mean[1]}" to ${mean[2]}`, from: mean[1], to: mean[2]});
    const write = /^"([^"]+)"[^]*; write "([^"]+)"/.exec(f.message);
    if (write) fixes.push({label: `Write "${write[2]}" for "${write[1]}"`, from: write[1], to: write[2]});
    const mask = kind === 'words' && /give it mask (\d+)/.exec(f.message);
    if (mask) fixes.push({label: `Give it mask ${mask[1]}`, mask: mask[1]});
    if (kind === 'words' && /^mask .* is not (a number|above 0)/.test(f.message))
      fixes.push({label: 'Pick its categories', pick: true});
    return fixes;
  }
  function applyFix(f, fix) {
    const bounds = lineBounds(area.value, f.line);
    if (!bounds) return;
    const line = area.value.slice(bounds[0], bounds[1]);
    if (fix.pick) {
      area.focus();
      area.setSelectionRange(bounds[0], bounds[0]);
      if (maskBox.hidden) maskToggle.click();
      showMask();
      return;
    }
    if (fix.mask) {
      const m = /^(\s*)(\d+)/.exec(line);
      if (!m) return;
      area.setSelectionRange(bounds[0] + m[1].length, bounds[0] + m[0].length);
      replaceSelection(fix.mask);
      return;
    }
    const at = line.indexOf(fix.from);
    if (at < 0) return;
    area.setSelectionRange(bounds[0] + at, bounds[0] + at + fix.from.length);
    replaceSelection(fix.to);
  }
  document.addEventListener('click', event => { if (!popup.contains(event.target)) closePopup(); }, true);

  const editor = {
    area,
    onCursor: null,
    get value() { return area.value; },
    set value(text) {
      area.value = text;
      baseline = text;
      area.setSelectionRange(0, 0);
      area.scrollTop = 0;
      updateNumbers();
      showWhere();
      follow();
      showModified();
    },
    // The text that counts as not modified: the one loaded, opened or saved.
    set baseline(text) { baseline = text; showModified(); },
    get modified() { return area.value !== baseline; },
    set title(text) { title.textContent = text; },
    set busy(text) {
      area.placeholder = text || placeholder;
      area.readOnly = Boolean(text);
    },
    // Marks [{line, severity, message}]; line 1 is the first.
    mark(list) {
      findings = list;
      closePopup();
      markedFrom = -1;
      paint();
    },
    openFinding(f) { openPopup(f); },
    // Puts the cursor at the start of the line and brings it into view.
    goToLine(line) {
      const bounds = lineBounds(area.value, line) || [area.value.length, area.value.length];
      area.focus({preventScroll: true});
      area.setSelectionRange(bounds[0], bounds[1]);
      area.scrollTop = Math.max(0, (line - 1) * lineHeight() - area.clientHeight / 3);
      follow();
      showWhere();
    },
    cursorLine,
    head: tools,
  };

  area.addEventListener('input', () => {
    updateNumbers();
    showWhere();
    paint();
    showModified();
    showCompletion();
    showMask();
    hooks.onInput();
  });
  area.addEventListener('scroll', () => { follow(); hideCompletion(); closePopup(); });
  area.addEventListener('keyup', () => { showWhere(); showMask(); });
  area.addEventListener('click', () => { showWhere(); showMask(); });
  new ResizeObserver(() => { paintedFrom = -1; markedFrom = -1; paint(); }).observe(area);
  return editor;
}
