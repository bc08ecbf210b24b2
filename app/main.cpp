// cloudops: the command-line program (program_main.h).

#include "app/program_main.h"

int main(int argc, char** argv) {
    return programMain(argc, argv);
}
