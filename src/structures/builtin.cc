#include "structures/builtin.h"

void produce_builtin_sentence() {}
