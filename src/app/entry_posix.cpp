// The arguments arrive in the locale's encoding, UTF-8 on the systems the program supports.
#include "app/program.h"

int main(int argc, char** argv) { return qoravel::RunProgram(argc, argv); }
