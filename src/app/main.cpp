/*
 * Hands the arguments and both standard output streams to run_cli, whose result becomes the exit
 * code.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) { return km::app::run_cli(argc, argv, std::cout, std::cerr); }
