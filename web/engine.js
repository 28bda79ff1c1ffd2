// The generator compiled to WebAssembly, behind a few calls that take the
// two data files as texts and the options as command-line parameters.
'use strict';

async function startEngine() {
  const module = await createBabblewright();
  const call = name => module.cwrap(name, 'string', ['string', 'string', 'string']);
  const generate = call('bw_generate');
  const verify = call('bw_verify');
  const trace = call('bw_trace');
  const samples = call('bw_samples');
  const diagnostics = module.cwrap('bw_diagnostics', 'string', []);
  const exitCode = module.cwrap('bw_exit_code', 'number', []);
  const features = JSON.parse(module.ccall('bw_features', 'string', [], []));
  return {
    features,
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
    // As trace, one sentence from each template in file order.
    samples: (words, structures, options) => JSON.parse(samples(words, structures, options)),
  };
}
