// Cutting file names and paths into pieces.
//
// The separators are "/", the backslash and the colon, so names written for
// either kind of system split the same way. An extension is whatever follows
// the first "." anywhere in the text.
#pragma once

#include "util/short_string.h"

// The characters before the first "."; all of name when it holds none.
ShortString strip_extension(const ShortString& name);

// Up to and including the last separator; empty when there is none.
ShortString directory_part(const ShortString& path);

// After the last separator; all of path when there is none.
ShortString file_name_part(const ShortString& path);

bool is_path_separator(char c);
