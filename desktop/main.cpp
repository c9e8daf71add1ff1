/*
 * Hands the command line to desktop::runDesktop and returns its exit code.
 */
#include "desktop/Desktop.h"

int main(int argc, char** argv) { return desktop::runDesktop(argc, argv); }
