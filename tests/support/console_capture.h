// Standard output and the diagnostic lines captured into strings, for the
// tests, benchmarks and fuzz targets: the program itself never captures,
// so its console needs no string code from the C++ library.
#pragma once

#include <string>

#include "platform/console.h"

namespace console_capture_detail {
inline void append(void* context, const char* bytes, size_t n) {
  static_cast<std::string*>(context)->append(bytes, n);
}
}  // namespace console_capture_detail

// Console writes append to *capture until called with nullptr.
inline void capture_console_for_testing(Run& run, std::string* capture) {
  capture_console_to_for_testing(
      run, capture == nullptr ? nullptr : console_capture_detail::append,
      capture);
}

// Each diagnostic line appends to *capture until called with nullptr.
inline void capture_diagnostics_for_testing(Run& run, std::string* capture) {
  divert_diagnostics(
      run, capture == nullptr ? nullptr : console_capture_detail::append,
      capture);
}
