#include "driver/load_statistics.h"

void report_load_statistics() {}
