// The playground page in a real browser: the system's chromium, driven by
// playwright-core, on the built page served by python3 -m http.server on
// 127.0.0.1 with every other address refused. The page's text, findings
// and traces are compared with the command-line program's on the same
// files, options and SEED (the page asks for EOL=LF, and so do the runs
// here: the texts are compared byte for byte).
//
// Usage: node playground.test.js, with BABBLEWRIGHT_BUILD naming the build
// directory (build when unset) that holds web/ and the babblewright program.
'use strict';

const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const {chromium} = require('playwright-core');

const root = path.resolve(__dirname, '../..');
const build = path.resolve(root, process.env.BABBLEWRIGHT_BUILD || 'build');
const program = path.join(build, 'babblewright');
const results = path.join(build, 'web-test');
const wait = {timeout: 10000};

let server;
let context;
let page;
let address;
const outside = [];  // requests the page made to anywhere else
const problems = [];  // page errors and console errors
const dialogs = [];  // the questions the page asked
let dialogAnswer = true;

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch (e) { /* not here */ }
  }
  throw new Error(`${name} is not on PATH (apt-get install chromium)`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function serve(directory) {
  const port = await freePort();
  server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '-d', directory, String(port)],
                 {stdio: 'ignore'});
  const url = `http://127.0.0.1:${port}/`;
  for (let tries = 0; tries < 100; tries++) {
    try {
      if ((await fetch(url)).ok) return url;
    } catch (e) { /* not listening yet */ }
    await new Promise(r => setTimeout(r, 100));
  }
  throw new Error('the static server did not start');
}

// The command line's output for a data set and the page's options.
function commandLine(words, structures, options) {
  return execFileSync(program, [`FW=${words}`, `FS=${structures}`, ...options.split(' ')],
                      {encoding: 'utf8'});
}

function tempPair(words, structures) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bw-web-'));
  fs.writeFileSync(path.join(dir, 'set.dct'), words);
  fs.writeFileSync(path.join(dir, 'set.sen'), structures);
  return [path.join(dir, 'set.dct'), path.join(dir, 'set.sen')];
}

const dataFile = name => path.join(root, 'data', name);
const dataset = () => page.evaluate(() => ({...document.body.dataset}));

// Sets the page's options and waits for the text made from them; returns
// them as the command line's parameters.
async function showSet(theme, {seed = 1, lines = 40, width = 79, header = true, templatesOnly = false,
                               units = 'lines', format = 'console'} = {}) {
  if (await page.inputValue('#theme') !== theme) {
    await page.selectOption('#theme', theme);
    const name = theme === '(empty pair)' ? 'mine' : theme;
    await page.waitForFunction(n => document.getElementById('name').value === n, name, wait);
  }
  await page.fill('#seed', String(seed));
  await page.fill('#lines', String(lines));
  await page.fill('#width', String(width));
  await page.setChecked('#header', header);
  await page.setChecked('#templates-only', templatesOnly);
  await page.selectOption('#units', units);
  await page.selectOption('#format', format);
  const named = [`seed=${seed}`, `lines=${lines}`, `width=${width}`, 'eol=LF',
                 ...(units === 'lines' ? [] : [`units=${units}`]),
                 ...(format === 'console' ? [] : [`format=${format}`]),
                 ...(header ? [] : ['quiet=1']), ...(templatesOnly ? ['no_builtin=1'] : [])].join(' ');
  await page.waitForFunction(o => document.body.dataset.options === o && !document.body.dataset.pending,
                             named, wait);
  // The same options on the command line.
  const options = [`SEED=${seed}`, `L=${lines}`, `W=${width}`, 'EOL=LF',
                   ...(units === 'lines' ? [] : [`UNITS=${units.toUpperCase()}`]),
                   ...(format === 'console' ? [] : [`FORMAT=${format.toUpperCase()}`]),
                   ...(header ? [] : ['Q']), ...(templatesOnly ? ['NOBUILTIN'] : [])].join(' ');
  return options;
}

// Waits for the refresh that follows an edit.
async function refreshed(before) {
  await page.waitForFunction(n => Number(document.body.dataset.refreshes) > n &&
                                  !document.body.dataset.pending, before, wait);
}
const refreshes = async () => Number((await dataset()).refreshes);

// Types `text` over characters from to to of a line (1 the first) of an
// editor, as a user would, and waits for the refresh. Typing rather than
// filling: chromium inserts a text of many lines into a textarea slowly.
async function typeOver(kind, line, from, to, text) {
  const before = await refreshes();
  await page.$eval(`#${kind}-editor textarea`, (area, [line, from, to]) => {
    let at = 0;
    for (let n = 1; n < line; n++) at = area.value.indexOf('\n', at) + 1;
    area.focus();
    area.setSelectionRange(at + from, at + to);
  }, [line, from, to]);
  await page.keyboard.type(text);
  await refreshed(before);
}

// Replaces a whole (small) file by typing it.
async function typeFile(kind, text) {
  const before = await refreshes();
  await page.focus(`#${kind}-editor textarea`);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.insertText(text);
  await refreshed(before);
}

const pageText = () => page.textContent('#text');

before(async () => {
  fs.mkdirSync(results, {recursive: true});
  address = await serve(path.join(build, 'web'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(os.tmpdir(), 'bw-chromium-')), {
    executablePath: findOnPath('chromium'),
    headless: true,
    args,
    viewport: {width: 1280, height: 800},
    acceptDownloads: true,
  });
  await context.route('**/*', route => {
    if (route.request().url().startsWith(address)) return route.continue();
    outside.push(route.request().url());
    return route.abort();
  });
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', error => problems.push(error.message));
  page.on('console', message => { if (message.type() === 'error') problems.push(message.text()); });
  context.on('page', p => p.on('dialog', answer));
  page.on('dialog', answer);
});

function answer(dialog) {
  dialogs.push(dialog.message());
  return dialogAnswer ? dialog.accept() : dialog.dismiss();
}

after(async () => {
  if (context) await context.close();
  if (server) server.kill();
});

test('the page loads from the static server with no other address, and shows the default text', async () => {
  await page.goto(address);
  await page.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  const shown = await dataset();
  console.log(`# loading and the first text: ${shown.firstTextMs} ms`);
  assert.equal(await page.inputValue('#theme'), 'babblewright');
  assert.match(await pageText(), /Babblewright:\n\n {2}[A-Z]/);
  assert.deepEqual(outside, []);
  assert.deepEqual(problems, []);
  const files = fs.readdirSync(path.join(build, 'web'), {recursive: true})
      .map(f => path.join(build, 'web', f)).filter(f => fs.statSync(f).isFile());
  const bytes = files.reduce((n, f) => n + fs.statSync(f).size, 0);
  console.log(`# the page's files: ${bytes} bytes`);
  // The code stays under 600 KB; the twelve shipped sets are about as much.
  assert.ok(bytes < 1.5 * (1 << 20), `${bytes} bytes`);
});

test('the text equals the command line\'s for several sets, seeds and options', async () => {
  const cases = [
    ['babblewright', {seed: 1}],
    ['babblewright', {seed: 2147483647, lines: 12, width: 50}],
    ['space', {seed: 42, lines: 20, header: false}],
    ['kitchen', {seed: 7, width: 30, templatesOnly: true}],
    ['gothic', {seed: 123456, lines: 60, width: 100}],
    ['corporate', {seed: 3, lines: 7, units: 'sentences', format: 'text'}],
    ['fantasy', {seed: 8, lines: 3, units: 'paragraphs', format: 'markdown'}],
    ['space', {seed: 21, lines: 50, units: 'words', format: 'html'}],
  ];
  for (const [theme, options] of cases) {
    const given = await showSet(theme, options);
    const expected = commandLine(dataFile(`${theme}.dct`), dataFile(`${theme}.sen`), given);
    assert.equal(await pageText(), expected, `${theme} ${given}`);
  }
  const times = [];
  await showSet('babblewright', {seed: 1, lines: 40});
  for (let seed = 2; seed < 12; seed++) {
    await showSet('babblewright', {seed, lines: 40});
    times.push(Number((await dataset()).refreshMs));
  }
  times.sort((a, b) => a - b);
  console.log(`# one refresh, 40 lines of the default set: median ${times[5]} ms, slowest ${times[9]} ms`);
});

test('editing a word changes the text, the same way as on the command line', async () => {
  const options = await showSet('babblewright', {seed: 3, lines: 10});
  await page.click('#text .sentence >> nth=0');
  // A word the first sentence drew, by the line TRACE links to.
  const links = await page.$$eval('#trace .step', steps => steps.map(s => ({
    text: s.firstChild.textContent, link: s.querySelector('.line-link')?.textContent})));
  const sentence = await page.textContent('#trace .traced');
  const drawn = links.find(l => l.link && l.link.includes('.dct:') &&
                                sentence.includes(l.text.split('"')[1]));
  assert.ok(drawn, JSON.stringify(links));
  const line = Number(drawn.link.split(':')[1]);
  const word = drawn.text.split('"')[1];
  const words = (await page.inputValue('#words-editor textarea')).split('\n');
  const from = words[line - 1].indexOf(word);
  const before = await pageText();
  await typeOver('words', line, from, from + word.length, 'zorblax');
  words[line - 1] = words[line - 1].replace(word, 'zorblax');
  assert.equal(await page.inputValue('#words-editor textarea'), words.join('\n'));
  const after = await pageText();
  assert.notEqual(after, before);
  assert.match(after, /zorblax/i);
  const structures = await page.inputValue('#structures-editor textarea');
  assert.equal(after, commandLine(...tempPair(words.join('\n'), structures), options));
});

// VERIFY's findings as the command line writes them: FILE:LINE: SEVERITY: MESSAGE.
function commandLineFindings(wordsFile, structuresFile) {
  let out;
  try {
    out = execFileSync(program, [`FW=${wordsFile}`, `FS=${structuresFile}`, 'VERIFY', 'EOL=LF'], {encoding: 'utf8'});
  } catch (e) {
    out = e.stdout;
  }
  const findings = [];
  for (const line of out.split('\n')) {
    const m = /^(.*?\.(dct|sen))(?::(\d+))?: (error|warning): (.*)$/.exec(line);
    if (m) findings.push(`${m[2]}:${m[3] || 0}: ${m[4]}: ${m[5]}`);
  }
  return findings;
}

test('a planted mistake shows its finding at the right line, as the command line finds it', async () => {
  await showSet('babblewright', {seed: 1});
  const structures = (await page.inputValue('#structures-editor textarea')).split('\n');
  const words = (await page.inputValue('#words-editor textarea')).split('\n');
  const keywordLine = structures.indexOf(':@=NOUN') + 1;
  structures[keywordLine - 1] = ':@=NOUNZ';
  await typeOver('structures', keywordLine, ':@=NOUN'.length, ':@=NOUN'.length, 'Z');
  const maskLine = 10;
  words[maskLine - 1] = words[maskLine - 1].replace(/^\d+/, '0');
  await typeOver('words', maskLine, 0, 1, '0');

  const shown = await page.$$eval('#findings .finding', items => items.map(i => ({
    where: i.querySelector('.line-link').textContent,
    severity: i.querySelector('.severity').textContent,
    message: i.querySelector('.message').textContent})));
  const keyword = shown.find(f => f.where === `babblewright.sen:${keywordLine}`);
  assert.ok(keyword, JSON.stringify(shown));
  assert.equal(keyword.severity, 'error');
  assert.match(keyword.message, /NOUNZ/);
  assert.ok(shown.find(f => f.where === `babblewright.dct:${maskLine}`), JSON.stringify(shown));
  const asShown = shown.map(f => {
    const [file, line = '0'] = f.where.split(':');
    return `${file.split('.').pop()}:${line}: ${f.severity}: ${f.message}`;
  });
  assert.deepEqual(asShown, commandLineFindings(...tempPair(words.join('\n'), structures.join('\n'))));

  // Marked in the gutter and behind the line, at the line's height.
  const mark = await page.$eval('#structures-editor .mark.error', m => m.style.top);
  const geometry = await page.$eval('#structures-editor textarea', a => {
    const style = getComputedStyle(a);
    return {line: parseFloat(style.lineHeight), top: parseFloat(style.paddingTop)};
  });
  assert.equal(parseFloat(mark), geometry.top + (keywordLine - 1) * geometry.line);
  assert.equal(await page.$$eval('#structures-editor .bar.error', b => b.length), 1);

  // A click on the finding puts the cursor at the start of its line.
  await page.click(`#findings .finding:has-text("babblewright.sen:${keywordLine}")`);
  const cursor = await page.$eval('#structures-editor textarea', a => ({
    start: a.selectionStart, focused: document.activeElement === a}));
  assert.equal(cursor.start, structures.slice(0, keywordLine - 1).join('\n').length + 1);
  assert.ok(cursor.focused);
  await page.screenshot({path: path.join(results, 'findings.png')});
});

test('a click on a sentence shows its trace, as the command line traces it, with links to its lines', async () => {
  await page.selectOption('#theme', 'space');
  const options = await showSet('space', {seed: 11, lines: 12});
  const trace = commandLine(dataFile('space.dct'), dataFile('space.sen'), `${options} TRACE`).split('\n');
  const sentences = trace.filter(l => l !== '' && !l.startsWith(' '));
  const count = await page.$$eval('#text .sentence', s => s.length);
  assert.equal(count, sentences.length);

  const third = 2;
  await page.click(`#text .sentence >> nth=${third}`);
  assert.equal(await page.textContent('#trace .traced'), sentences[third]);
  const first = trace.indexOf(sentences[third]);
  let last = first + 1;
  while (last < trace.length && trace[last].startsWith(' ')) last++;
  const expected = trace.slice(first + 1, last).map(l => l.trim()
      .replace(/ \(space\.(dct|sen):(\d+)\)$/, ' space.$1:$2'));
  const steps = await page.$$eval('#trace .step', s => s.map(e => e.textContent));
  assert.deepEqual(steps, expected);
  assert.ok(await page.$eval(`#text .sentence >> nth=${third}`, s => s.classList.contains('selected')));

  // The template's link moves the cursor to its header line.
  const link = await page.textContent('#trace .step .line-link');
  const line = Number(link.split(':')[1]);
  await page.click('#trace .step .line-link');
  const start = await page.$eval('#structures-editor textarea', a => a.selectionStart);
  const text = await page.inputValue('#structures-editor textarea');
  assert.equal(text.slice(0, start).split('\n').length, line);
  assert.match(text.split('\n')[line - 1], /^-/);
});

test('the samples tab shows every template once, in file order, as the command line samples them', async () => {
  const options = await showSet('kitchen', {seed: 5});
  await page.click('[role=tab][data-tab=samples]');
  await page.waitForSelector('#samples .sample', wait);
  const heads = await page.$$eval('#samples .sample .line-link', l => l.map(e => Number(e.textContent.split(':')[1])));
  const lines = fs.readFileSync(dataFile('kitchen.sen'), 'utf8').split('\n');
  const headers = lines.map((l, i) => (l.startsWith('-') ? i + 1 : 0)).filter(Boolean);
  assert.deepEqual(heads, headers);
  const samples = commandLine(dataFile('kitchen.dct'), dataFile('kitchen.sen'), `${options} SAMPLES`)
      .split('\n').filter(l => l && !l.startsWith('Samples of ') && !/\.sen:\d+: template \d+: /.test(l));
  assert.deepEqual(await page.$$eval('#samples .sample-text', t => t.map(e => e.textContent)), samples);
  await page.click('#samples .sample >> nth=3');
  assert.equal(await page.textContent('#trace .traced'), await page.textContent('#samples .sample-text >> nth=3'));
  await page.click('[role=tab][data-tab=text]');
});

test('the files download, and the pair is kept across a reload and in a link', async () => {
  await showSet('(empty pair)', {seed: 9, lines: 5});
  await page.fill('#name', 'tiny');
  await typeFile('words', '1 pebble\n2 pebbles\n');
  await typeFile('structures', '- the pebble\n:@=NOUN\n[@ rolls.\n');
  assert.match(await pageText(), /pebble rolls\./);

  const [download] = await Promise.all([page.waitForEvent('download', wait),
                                        page.click('#structures-editor .download')]);
  assert.equal(download.suggestedFilename(), 'tiny.sen');
  assert.equal(fs.readFileSync(await download.path(), 'utf8'), '- the pebble\n:@=NOUN\n[@ rolls.\n');

  await page.waitForFunction(() => document.body.dataset.saved === document.body.dataset.refreshes, null, wait);
  assert.match(page.url(), /pair=/);
  const link = page.url();
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  assert.equal(await page.inputValue('#words-editor textarea'), '1 pebble\n2 pebbles\n');

  await page.evaluate(() => localStorage.clear());
  const other = await context.newPage();
  await other.goto(link);
  await other.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  assert.equal(await other.inputValue('#structures-editor textarea'), '- the pebble\n:@=NOUN\n[@ rolls.\n');
  assert.equal(await other.inputValue('#seed'), '9');
  assert.equal(await other.inputValue('#name'), 'tiny');
  await other.close();
});

test('text from the data reaches the page as text, never as markup', async () => {
  await showSet('(empty pair)', {seed: 9, lines: 2, width: 300, templatesOnly: true});
  const image = '<img src=x onerror="document.body.dataset.hacked=1">';
  await typeFile('words', '1 pebble\n0 <b>none</b>\n');
  await typeFile('structures', `- <b>bold</b>\n:@=NOUN\n${image} [@ + <i>it</i>.\n`);
  const text = await pageText();
  assert.ok(text.includes(`${image} a pebble + <i>it</i>.`), text);
  await page.click('#text .sentence >> nth=0');
  assert.match(await page.textContent('#trace .step'), /<b>bold<\/b>/);
  assert.match(await page.textContent('#findings'), /<b>none<\/b>/);
  assert.equal(await page.$$eval('main img, main b, main i', e => e.length), 0);
  assert.equal((await dataset()).hacked, undefined);
});

// Puts a text into an editor as a paste does, and waits for the refresh.
async function pasteFile(kind, text) {
  const before = await refreshes();
  await page.$eval(`#${kind}-editor textarea`, (area, text) => {
    area.focus();
    area.value = text;
    area.dispatchEvent(new Event('input'));
  }, text);
  await refreshed(before);
}

const findingsShown = () => page.$$eval('#findings .finding', items => items.map(i => ({
  where: i.querySelector('.line-link').textContent,
  severity: i.querySelector('.severity').textContent,
  message: i.querySelector('.message').textContent})));

test('a file that does not load is a finding at its line, and the text pane says so plainly', async () => {
  await showSet('(empty pair)', {seed: 1, lines: 4});
  await page.fill('#name', 'mine');
  await typeFile('words', '');
  await typeFile('structures', '');
  // Nothing written is no mistake.
  assert.equal(await page.$$eval('#findings .finding', f => f.length), 0);
  assert.match(await page.textContent('#findings'), /Type a word file/);
  assert.match(await pageText(), /Both files are empty/);

  await typeFile('words', '1 pebble\nstone\n2 pebbles\n');
  await typeFile('structures', '- a\n:@=NOUNZ\n[@ rolls.\n');
  const shown = await findingsShown();
  const words = shown.find(f => f.where === 'mine.dct:2');
  assert.ok(words, JSON.stringify(shown));
  assert.equal(words.severity, 'error');
  assert.match(words.message, /^mask "stone" is not a number/);
  // The other file is still checked.
  assert.ok(shown.find(f => f.where === 'mine.sen:2' && /NOUNZ/.test(f.message)), JSON.stringify(shown));
  assert.doesNotMatch(await page.textContent('#findings'), /No findings/);
  assert.ok(await page.$eval('#text', t => t.classList.contains('fatal')));
  assert.match(await pageText(), /do not load[^]*mine\.dct:2: mask "stone" is not a number/);
  assert.ok(await page.isVisible('#words-editor .inline-message'));
  // Its fix: the categories of that line, picked.
  await page.click('#words-editor .mark.error');
  await page.click('#words-editor .popup .fix:has-text("Pick its categories")');
  const before = await refreshes();
  await page.check('#words-editor .mask-picker input[data-bit="0"]');
  await refreshed(before);
  await page.click('#words-editor .mask-button');
  assert.equal((await page.inputValue('#words-editor textarea')).split('\n')[1], '1 stone');
  assert.ok(!(await page.$eval('#text', t => t.classList.contains('fatal'))));

  // Files that load and give nothing say why in the text pane.
  await typeFile('structures', 'hello there\n');
  assert.match(await pageText(), /^No text\.\s+mine\.sen: no template/);

  // Two lines without a mask: both are found.
  await typeFile('words', '1 pebble\nstone\nrock\n2 pebbles\n');
  const both = (await findingsShown()).map(f => f.where);
  assert.ok(both.includes('mine.dct:2') && both.includes('mine.dct:3'), JSON.stringify(both));
  await page.screenshot({path: path.join(results, 'load-failure.png')});
});

test('every sentence of the text carries its trace, whatever the units and the format', async () => {
  const cases = [
    ['sentences', 'console', 7], ['sentences', 'html', 5],
    ['words', 'console', 12], ['words', 'markdown', 30], ['words', 'json', 9],
    ['paragraphs', 'console', 3], ['paragraphs', 'text', 2],
  ];
  for (const [units, format, lines] of cases) {
    const given = await showSet('babblewright', {seed: 9, lines, units, format});
    const counted = JSON.parse(commandLine(dataFile('babblewright.dct'), dataFile('babblewright.sen'),
                                           given.replace(/ FORMAT=\S+/, '') + ' FORMAT=JSON'));
    const spans = await page.$$eval('#text .sentence', s => s.map(e => e.textContent));
    assert.equal(spans.length, counted.counts.sentences, `${given}: ${JSON.stringify(spans)}`);
  }
});

test('the link keeps every option, units and format included', async () => {
  await showSet('space', {seed: 17, lines: 6, width: 60, units: 'words', format: 'markdown',
                          header: false, templatesOnly: true});
  await page.waitForFunction(() => document.body.dataset.saved === document.body.dataset.refreshes, null, wait);
  const link = page.url();
  const other = await context.newPage();
  await other.goto(link);
  await other.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  const read = async id => other.$eval(`#${id}`, e => (e.type === 'checkbox' ? e.checked : e.value));
  assert.deepEqual(await Promise.all(['theme', 'seed', 'lines', 'width', 'units', 'format', 'header',
                                      'templates-only'].map(read)),
                   ['space', '17', '6', '60', 'words', 'markdown', false, true]);
  assert.equal(await other.evaluate(() => document.body.dataset.options), (await dataset()).options);
  await other.close();
});

test('files of any size reach the generator, and a pair too large for a link is kept, not lost', async () => {
  await showSet('(empty pair)', {seed: 4, lines: 6});
  await typeFile('structures', '- the pebble\n:@=NOUN\n[@ rolls.\n');
  await typeFile('words', '1 pebble\n');
  await page.waitForFunction(() => document.body.dataset.saved === document.body.dataset.refreshes, null, wait);
  const oldLink = page.url();
  assert.match(oldLink, /pair=/);

  // 1.6 million characters: far beyond the module's stack.
  const big = Array.from({length: 130000}, (_, i) => `1 pebble${i.toString(36)}`).join('\n') + '\n';
  assert.ok(big.length > 1.5e6);
  await pasteFile('words', big);
  assert.match(await pageText(), /pebble\w+ rolls\./);
  assert.deepEqual(problems, []);
  // And the next refresh works too.
  await typeOver('structures', 3, 0, 0, 'See: ');
  assert.match(await pageText(), /See: a pebble\w+\s+rolls\./);

  // 360 KB that no compression brings into a link.
  let state = 7;
  const noise = () => { state = (state * 1103515245 + 12345) % 2147483648; return (state >> 8).toString(36); };
  const large = Array.from({length: 40000}, () => `1 ${noise()}`).join('\n') + '\n';
  assert.ok(large.length > 300000);
  await pasteFile('words', large);
  await page.waitForFunction(() => document.body.dataset.saved === document.body.dataset.refreshes, null, wait);
  await page.click('#share');
  await page.waitForFunction(() => /too large for a link/.test(document.getElementById('status').textContent),
                             null, wait);
  assert.match(await page.textContent('#kept'), /too large for a link/);
  assert.doesNotMatch(page.url(), /pair=/);
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  assert.equal(await page.inputValue('#words-editor textarea'), large);

  // An older link asks before its pair replaces the one kept here.
  dialogs.length = 0;
  dialogAnswer = false;
  await page.goto('about:blank');
  await page.goto(oldLink);
  await page.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  dialogAnswer = true;
  assert.equal(dialogs.length, 1);
  assert.match(dialogs[0], /other files than the ones kept/);
  assert.equal(await page.inputValue('#words-editor textarea'), large);
  await page.waitForFunction(() => document.body.dataset.saved === document.body.dataset.refreshes, null, wait);
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('babblewright-playground'))).words, large);
  await typeFile('words', '1 pebble\n');
});

test('a pair larger than local storage holds is kept all the same', async () => {
  const small = await context.newPage();
  // Local storage as full as a browser's gets with a pair of several MB.
  await small.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (String(value).length > 100000) throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  await small.goto(address);
  await small.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  const words = Array.from({length: 30000}, (_, i) => `1 stone${i}`).join('\n') + '\n';
  const before = Number(await small.evaluate(() => document.body.dataset.refreshes));
  await small.$eval('#words-editor textarea', (area, text) => {
    area.value = text;
    area.dispatchEvent(new Event('input'));
  }, words);
  await small.waitForFunction(n => Number(document.body.dataset.saved) > n, before, wait);
  assert.equal(await small.textContent('#kept'), 'Kept in this browser; too large for a link (download the files to share them).');
  await small.reload();
  await small.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  assert.equal(await small.inputValue('#words-editor textarea'), words);
  await small.evaluate(() => localStorage.clear());
  await small.close();
});

test('the controls say what they are', async () => {
  await showSet('babblewright', {seed: 1});
  const formats = await page.$$eval('#format option', o => o.map(e => e.textContent));
  assert.ok(!formats.some(f => /console/i.test(f)), formats.join());
  assert.ok(formats.includes('wrapped text') && formats.includes('HTML'), formats.join());
  // A menu wide enough for its longest choice.
  for (const id of ['units', 'format']) {
    const fits = await page.$eval(`#${id}`, select => {
      const probe = document.createElement('span');
      probe.style.font = getComputedStyle(select).font;
      probe.style.whiteSpace = 'pre';
      probe.style.position = 'absolute';
      document.body.append(probe);
      const widest = Math.max(...[...select.options].map(o => { probe.textContent = o.textContent; return probe.offsetWidth; }));
      probe.remove();
      // Room for the arrow beside the longest.
      return select.clientWidth - 20 >= widest;
    });
    assert.ok(fits, id);
  }
  assert.equal(await page.$eval('#theme', t => t.selectedOptions[0].textContent), 'babblewright');
  assert.ok(await page.isHidden('#structures-editor .modified'));
  await typeOver('structures', 17, 7, 7, 'S');
  assert.equal(await page.$eval('#theme', t => t.selectedOptions[0].textContent), 'babblewright (edited)');
  assert.ok(await page.isVisible('#structures-editor .modified'));
  assert.ok(await page.isHidden('#words-editor .modified'));
  // The mark's message shows at its line without a hover.
  const message = await page.$eval('#structures-editor .inline-message', m => ({
    text: m.textContent, visible: m.getBoundingClientRect().width > 100}));
  assert.match(message.text, /NOUNS/);
  assert.ok(message.visible);
});

test('the controls take their bounds and defaults from the generator\'s option table', async () => {
  await showSet('babblewright', {seed: 1});
  const table = await page.evaluate(() => page.options);
  assert.deepEqual(table.units.values, ['lines', 'sentences', 'paragraphs', 'words']);
  assert.equal(table.quiet.type, 'flag');
  // The table's bounds, narrowed where the page keeps to less.
  assert.equal(await page.$eval('#width', w => [w.min, w.max].join()), `${table.width.low},1000`);
  assert.equal(await page.$eval('#lines', l => [l.min, l.max].join()), `${table.lines.low},10000`);
  const units = await page.$$eval('#units option', o => o.map(e => e.value));
  assert.ok(units.every(u => table.units.values.includes(u)), units.join());
  // An emptied number asks for the option's default.
  await page.fill('#width', '');
  await page.waitForFunction(w => (document.body.dataset.options || '').includes(`width=${w} `) &&
                             !document.body.dataset.pending, table.width.default, wait);
});

test('the page shows that it is loading until the first text is there', async () => {
  let release;
  const held = new Promise(r => { release = r; });
  await page.route('**/*.wasm', async route => { await held; await route.continue(); });
  await page.goto(address);
  await page.waitForSelector('#text.loading', wait);
  assert.match(await pageText(), /Loading/);
  assert.equal(await page.$eval('#words-editor textarea', a => a.placeholder), 'Loading…');
  await page.screenshot({path: path.join(results, 'loading.png')});
  release();
  await page.waitForFunction(() => document.body.dataset.ready === 'yes', null, wait);
  await page.unroute('**/*.wasm');
  assert.doesNotMatch(await pageText(), /Loading/);
  assert.ok(!(await page.$eval('#text', t => t.classList.contains('loading'))));
});

test('the editor colours, completes, picks masks, offers fixes and knows its templates', async () => {
  await showSet('(empty pair)', {seed: 2, lines: 3});
  await typeFile('words', '1 pebble\n2 pebbles\n16 grey ^\n');
  await typeFile('structures', '- the pebble\n:@=NOUN\n:#=NOUNN\n[@ rolls. #\n\n- two\n:@=PLURAL\nThe @ sleep.\n');
  const classes = await page.$$eval('.colours span', s => [...new Set(s.map(e => `${e.className} ${e.textContent}`))]);
  for (const c of ['tok-mask 16', 'tok-code ^', 'tok-keyword NOUN', 'tok-bad NOUNN', 'tok-var @', 'tok-article [',
                   'tok-header - the pebble'])
    assert.ok(classes.includes(c), `${c} in ${classes.join(' | ')}`);

  // The fix that "did you mean" offers, at the mark.
  await page.click('#structures-editor .mark.error');
  const fix = await page.textContent('#structures-editor .popup .fix');
  assert.match(fix, /"NOUNN" to NOUN/);
  let before = await refreshes();
  await page.click('#structures-editor .popup .fix');
  await refreshed(before);
  assert.equal((await page.inputValue('#structures-editor textarea')).split('\n')[2], ':#=NOUN');

  // Completion of a keyword.
  await typeOver('structures', 5, 0, 0, ':$=PL');
  assert.deepEqual(await page.$$eval('#structures-editor .completion li', l => l.map(e => e.textContent)),
                   ['PLURAL', 'PLACE', 'PLVERB']);
  before = await refreshes();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await refreshed(before);
  assert.equal((await page.inputValue('#structures-editor textarea')).split('\n')[4], ':$=PLACE');

  // The category picker rewrites the mask of the cursor's line.
  await page.$eval('#words-editor textarea', a => { a.focus(); a.setSelectionRange(12, 12); });
  await page.click('#words-editor .mask-button');
  assert.ok(await page.isChecked('#words-editor .mask-picker input[data-bit="1"]'));
  before = await refreshes();
  await page.check('#words-editor .mask-picker input[data-bit="0"]');
  await refreshed(before);
  assert.equal((await page.inputValue('#words-editor textarea')).split('\n')[1], '3 pebbles');
  await page.click('#words-editor .mask-button');

  // The outline, and a sentence from the template at the cursor.
  assert.deepEqual(await page.$$eval('#outline option', o => o.slice(1).map(e => e.value)), ['1', '6']);
  await page.selectOption('#outline', '6');
  assert.equal(await page.$eval('#structures-editor textarea', a => a.value.slice(0, a.selectionStart).split('\n').length), 6);
  await page.click('#make-sentence');
  // The page picks its own seed, and "grey ^" may nest up to the bound.
  assert.match(await page.textContent('#trace .traced'), /^The [\w ]+ sleep\.$/);
  assert.match(await page.textContent('#trace .step'), /^template 2 "- two"/);

  // A file of this computer, with its name.
  const [dir] = tempPair('1 acorn\n', '');
  const file = path.join(path.dirname(dir), 'oak.dct');
  fs.writeFileSync(file, '1 acorn\n2 acorns\n');
  before = await refreshes();
  await page.setInputFiles('#words-editor input[type=file]', file);
  await refreshed(before);
  assert.equal(await page.inputValue('#words-editor textarea'), '1 acorn\n2 acorns\n');
  assert.equal(await page.inputValue('#name'), 'oak');
  assert.ok(await page.isHidden('#words-editor .modified'));
  await page.screenshot({path: path.join(results, 'editor.png')});
});

test('a screenshot for review', async () => {
  await page.selectOption('#theme', 'babblewright');
  await showSet('babblewright', {seed: 1});
  await typeOver('structures', 17, 7, 7, 'S');
  await page.click('#text .sentence >> nth=1');
  await page.click('#structures-editor .mark.error');
  await page.screenshot({path: path.join(results, 'playground.png')});
  assert.deepEqual(problems, []);
  assert.deepEqual(outside, []);
});
