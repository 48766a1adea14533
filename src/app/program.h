// The program behind the platform's entry point. Main thread.
#pragma once

namespace qoravel {

// Runs the command line (UTF-8 words, argv[0] the program) and gives the exit status.
int RunProgram(int argc, char** argv);

}  // namespace qoravel
