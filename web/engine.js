// The generator compiled to WebAssembly, behind a few calls that take the
// two data files as texts and the options as blank-separated name=value
// pairs, named as the library names them (lines=40 width=79 quiet=1).
'use strict';

async function startEngine() {
  const module = await createBabblewright();
  const call = name => module.cwrap(name, 'string', ['string', 'string', 'string']);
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
    // {text, exit, diagnostics}: the text exactly as the command line
    // writes it, the exit code and standard error of its run.
    generate: (words, structures, options) => {
      const text = generate(words, structures, options);
      return {text, exit: exitCode(), diagnostics: diagnostics()};
    },
    // {findings: [{file, line, severity, message}], report, exit, diagnostics}
    verify: (words, structures, options) => JSON.parse(verify(words, structures, options)),
    // {sentences: [{text, lines: [{depth, text, file, line}]}], exit, diagnostics}
    trace: (words, structures, options) => JSON.parse(trace(words, structures, options)),
    // As trace, a sentence from each template in file order, each with its
    // template's line, number and title: {sentences: [{text, line, template,
    // title, lines}], exit, diagnostics}
    samples: (words, structures, options) => JSON.parse(samples(words, structures, options)),
  };
}
