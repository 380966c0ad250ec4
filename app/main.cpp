// The thin main of pwisp: everything else is in the libraries.
#include "run_program.h"

int main(int argc, char** argv)
{
    return pwisp::runProgram(argc, argv);
}
