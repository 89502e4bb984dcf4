// Entry point: the engine's program and the shows it carries (shows/carried_shows),
// driftmark first (played unless --show names another).
#include "shell/program.h"
#include "shows/carried_shows.h"

#include "build_commit.h"

int main(int argc, char** argv) {
    return driftmark::RunProgram(argc, argv, driftmark::CarriedShows(),
                                 "driftmark " DRIFTMARK_VERSION " (" DRIFTMARK_COMMIT ")");
}
