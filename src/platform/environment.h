// The environment variables the program reads: the terminal's type and the
// places where a user keeps themes.
#pragma once

#include <string_view>

// The value of the environment variable `name`, empty when it is unset. The
// text stays valid for the whole run (the program never changes its
// environment).
std::string_view environment_variable(const char* name);
