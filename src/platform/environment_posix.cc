/*
 * Reads environment variables, turning an unset one into empty text.
 */
#include "platform/environment.h"

#include <stdlib.h>

std::string_view environment_variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}
