// The generator compiled to WebAssembly, behind a few calls that take the
// two data files as texts and the options as blank-separated name=value
// pairs, named as the library names them (lines=40 width=79 quiet=1).
'use strict';

async function startEngine() {
  const module = await createBabblewright();
  const encoder = new TextEncoder();
  // The two texts go into the module's heap, not its small stack, so that
  // a file of any size reaches it: pointer and size of each.
  const call = name => {
    const f = module.cwrap(name, 'string', ['number', 'number', 'number', 'number', 'string']);
    return (words, structures, options) => {
      const texts = [encoder.encode(words), encoder.encode(structures)];
      const pointers = texts.map(bytes => module._malloc(Math.max(1, bytes.length)));
      if (pointers.includes(0)) {
        pointers.forEach(p => p && module._free(p));
        throw new Error('the files do not fit in the generator\'s memory');
      }
      try {
        // HEAPU8 is looked up after the allocations, which may grow memory.
        texts.forEach((bytes, i) => module.HEAPU8.set(bytes, pointers[i]));
        return f(pointers[0], texts[0].length, pointers[1], texts[1].length, options);
      } finally {
        pointers.forEach(p => module._free(p));
      }
    };
  };
  const generate = call('web_generate');
  const verify = call('web_verify');
  const trace = call('web_trace');
  const samples = call('web_samples');
  const diagnostics = module.cwrap('web_diagnostics', 'string', []);
  const exitCode = module.cwrap('web_exit_code', 'number', []);
  return {
    // {version, units: [...], formats: [...]}: the values of the units and
    // format options that this build generates with (none: show neither).
    features: () => JSON.parse(module.ccall('web_features', 'string', [], [])),
    // The library's option table: [{name, letter, type ("number", "choice"
    // or "flag"), values, low, high, default}].
    options: () => JSON.parse(module.ccall('web_options', 'string', [], [])),
    // {text, exit, diagnostics}: the text exactly as the command line
    // writes it, the exit code and standard error of its run.
    generate: (words, structures, options) => {
      const text = generate(words, structures, options);
      return {text, exit: exitCode(), diagnostics: diagnostics()};
    },
    // {findings: [{file, line, severity, message, fatal}], exit,
    // diagnostics}; fatal marks a line that stops the files from loading.
    verify: (words, structures, options) => JSON.parse(verify(words, structures, options)),
    // {sentences: [{text, lines: [{depth, text, file, line}]}], exit, diagnostics}
    trace: (words, structures, options) => JSON.parse(trace(words, structures, options)),
    // As trace, a sentence from each template in file order, each with its
    // template's line, number and title: {sentences: [{text, line, template,
    // title, lines}], exit, diagnostics}
    samples: (words, structures, options) => JSON.parse(samples(words, structures, options)),
  };
}
