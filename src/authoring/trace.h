// TRACE: the generation run as it is, each sentence written on a line of
// its own and followed by indented lines saying where it came from: the
// template (number, header, file:line), built-in pattern or outburst; each
// assignment's variable, keyword and value; each word drawn with its
// file:line; each rule applied; slot-code expansions nested beneath. The
// paragraph formatter still runs, since its draws decide paragraph ends,
// but writes into nothing; there are no colours and no pause.
#pragma once

struct Run;

// Before the data files are loaded: listens to the loaders and the
// producers and wraps the sentence sink in force.
void start_trace(Run& run);
// At the start of the generation run, once the structures are loaded:
// from here on the run's own output goes nowhere.
void begin_traced_output(Run& run);
// After the last sentence: writes the last sentence's trace.
void finish_trace(Run& run);
