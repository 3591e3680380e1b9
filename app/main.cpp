/*
 * Passes the process arguments to OrvenaMain and exits with its result.
 */
#include "ovapp.h"

int main(int argc, char** argv) { return OrvenaMain(argc, argv); }
