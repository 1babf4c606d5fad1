/*
 * Entry point: hands the whole run to runProgram and returns its exit code.
 */
#include "shell/Game.h"

int main()
{
    return runProgram();
}
