// Entry point: the engine's program and the shows it carries, driftmark first (played
// unless --show names another).
#include "shell/program.h"
#include "shows/driftmark/driftmark_show.h"
#include "shows/lanternfall/lanternfall_show.h"

#include "build_commit.h"

int main(int argc, char** argv) {
    const driftmark::Show* const shows[] = {&driftmark::DriftmarkShow(), &driftmark::LanternfallShow()};
    return driftmark::RunProgram(argc, argv, shows,
                                 "driftmark " DRIFTMARK_VERSION " (" DRIFTMARK_COMMIT ")");
}
