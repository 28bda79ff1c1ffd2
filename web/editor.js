// A plain text editor with a line-number gutter and marks at given lines:
// a textarea that does not wrap, so that line n always stands at
// (n - 1) * line height, with the gutter and the marks moved along as it
// scrolls.
'use strict';

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function makeEditor(container, placeholder, onInput, onDownload) {
  const title = element('span', 'file-name');
  const where = element('span', 'where');
  const save = element('button', 'download', 'Download');
  save.type = 'button';
  save.addEventListener('click', onDownload);
  const head = element('div', 'editor-head');
  head.append(title, where, save);
  const numbers = element('pre', 'numbers');
  const gutterMarks = element('div', 'marks');
  const gutterInner = element('div', 'gutter-inner');
  gutterInner.append(numbers, gutterMarks);
  const gutter = element('div', 'gutter');
  gutter.append(gutterInner);
  const bars = element('div', 'bars');
  const area = element('textarea');
  area.spellcheck = false;
  area.wrap = 'off';
  area.placeholder = placeholder;
  area.setAttribute('autocomplete', 'off');
  area.setAttribute('autocapitalize', 'off');
  const body = element('div', 'area');
  body.append(bars, area);
  const frame = element('div', 'frame');
  frame.append(gutter, body);
  container.append(head, frame);

  let lineCount = 0;
  const lineHeight = () => parseFloat(getComputedStyle(area).lineHeight);
  const padding = () => parseFloat(getComputedStyle(area).paddingTop);

  function updateNumbers() {
    let n = 1;
    for (let i = area.value.indexOf('\n'); i >= 0; i = area.value.indexOf('\n', i + 1)) n++;
    if (n === lineCount) return;
    lineCount = n;
    const list = new Array(n);
    for (let i = 0; i < n; i++) list[i] = i + 1;
    numbers.textContent = list.join('\n');
  }

  function follow() {
    const shift = `translateY(${-area.scrollTop}px)`;
    gutterInner.style.transform = shift;
    bars.style.transform = shift;
  }

  function showWhere() {
    const before = area.value.slice(0, area.selectionStart);
    const line = before.split('\n').length;
    where.textContent = `line ${line} of ${lineCount}`;
  }

  area.addEventListener('input', () => { updateNumbers(); showWhere(); onInput(); });
  area.addEventListener('scroll', follow);
  area.addEventListener('keyup', showWhere);
  area.addEventListener('click', showWhere);

  return {
    area,
    get value() { return area.value; },
    set value(text) {
      area.value = text;
      area.setSelectionRange(0, 0);
      area.scrollTop = 0;
      updateNumbers();
      showWhere();
      follow();
    },
    set title(text) { title.textContent = text; },
    // Marks [{line, severity, message}]; line 1 is the first.
    mark(findings) {
      gutterMarks.replaceChildren();
      bars.replaceChildren();
      const h = lineHeight();
      const top = padding();
      for (const f of findings) {
        const y = `${top + (f.line - 1) * h}px`;
        const dot = element('div', `mark ${f.severity}`);
        dot.style.top = y;
        dot.title = f.message;
        const bar = element('div', `bar ${f.severity}`);
        bar.style.top = y;
        bar.style.height = `${h}px`;
        gutterMarks.append(dot);
        bars.append(bar);
      }
    },
    // Puts the cursor at the start of the line and brings it into view.
    goToLine(line) {
      const text = area.value;
      let at = 0;
      for (let n = 1; n < line && at >= 0; n++) {
        at = text.indexOf('\n', at);
        if (at >= 0) at++;
      }
      if (at < 0) at = text.length;
      let end = text.indexOf('\n', at);
      if (end < 0) end = text.length;
      area.focus({preventScroll: true});
      area.setSelectionRange(at, end);
      area.scrollTop = Math.max(0, (line - 1) * lineHeight() - area.clientHeight / 3);
      follow();
      showWhere();
    },
  };
}
