/*
 * Keeps one settings record, reached through a const and a writable reference.
 */
#include "util/settings.h"

namespace {
Settings state;
}  // namespace

const Settings& settings() { return state; }
Settings& mutable_settings() { return state; }
void init_settings() { state = Settings(); }
