// The builder's check of a show's script: each show's own script passes, and the
// mistakes that would play black or cut short are refused, each naming the show and
// the row, without leaving the checked show in use.
#include "lanternfall/build.h"
#include "pack/build.h"
#include "pack/script_check.h"
#include "shows/driftmark/driftmark_show.h"
#include "shows/lanternfall/lanternfall_show.h"
#include "timeline/show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace driftmark;

namespace {

TEST(BuilderScriptCheck, EachShowsOwnScriptPasses) {
    EXPECT_EQ(pack::ScriptMistakes(DriftmarkShow(), pack::kSequencerScript), std::vector<std::string>{});
    EXPECT_EQ(pack::ScriptMistakes(LanternfallShow(), lanternfall::kSequencerScript), std::vector<std::string>{});
}

TEST(BuilderScriptCheck, RefusesRowsThatWouldNotPlayAsTheyRead) {
    const std::string row = "./data/script/sequencer.ini, row ";
    const struct Case {
        const char* what;
        const char* script;
        std::vector<std::string> mistakes;
    } cases[] = {
        {"rows out of order", "12500 0 0 1\n9000 0 0 2\n0 0 0 0\n",
         {row + "2: ends at 9000 ms, before row 1 above it (12500 ms); it lasts one frame"}},
        // lanternfall has four kinds; driftmark's eleven would let type 5 pass.
        {"a type the show has no kind for", "12500 0 0 1\n20000 0 0 5\n0 0 0 0\n",
         {row + "2: type 5 is no scene of this show (1 to 4); the row shows only the frame overlay"}},
        {"a mark past its row's end", "12500 0 0 1\n20000 0 1 2\n0 0 0 0\nmarks\n1 2 1000000 8000000\n",
         {row + "2: mark 2 of list 1 (8000000 us) lies past the row's end (7500 ms); what it keys is not seen"}},
        {"too many rows", nullptr, {"Too many rows in ./data/script/sequencer.ini!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string script = c.script ? c.script : "";
        if (!c.script)
            for (int i = 1; i <= 300; ++i) script += std::to_string(i * 100) + " 0 0 1\n";
        EXPECT_EQ(pack::ScriptMistakes(LanternfallShow(), script), c.mistakes);
        EXPECT_EQ(&CurrentShow(), &DriftmarkShow()) << "the show in use is left as it was";
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pack::CheckScript(LanternfallShow(), cases[0].script));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "makedata: show lanternfall: " + cases[0].mistakes[0] + "\n");
}

}  // namespace
