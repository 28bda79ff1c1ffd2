/*
 * Each function acts on the current run's record, so no settings live here.
 */
#include "util/settings.h"

#include "engine/run.h"

const Settings& settings() { return current_run().settings; }
Settings& mutable_settings() { return current_run().settings; }
void init_settings() { current_run().settings = Settings(); }
