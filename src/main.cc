/*
 * Runs the program and ends the process with its result.
 */
#include "driver/driver.h"
#include "platform/fatal.h"

int main(int argc, char** argv) { end_process(run_program(argc, argv)); }
