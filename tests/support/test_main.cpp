// The entry point of every test binary but those that ask for a framed screen.
#include "TestSupport.h"

int main(int argc, char** argv) { return testing_support::RunTestProgram(argc, argv); }
