// Entry point: the engine's program, playing driftmark.
#include "shell/program.h"
#include "shows/driftmark/driftmark_show.h"

#include "build_commit.h"

int main(int argc, char** argv) {
    return driftmark::RunProgram(argc, argv, driftmark::DriftmarkShow(),
                                 "driftmark " DRIFTMARK_VERSION " (" DRIFTMARK_COMMIT ")");
}
