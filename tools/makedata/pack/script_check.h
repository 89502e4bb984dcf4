// The builder's check of a show's timeline script: read by the program's own reader
// against the show's table of scene kinds, and refused for every row the program would
// warn about (rows out of order, types the show has no kind for, marks past a row's
// end, a list the script lacks, text that ends the rows early), so a mistake stops the
// build instead of playing black or cut short.
#pragma once

#include "timeline/show.h"

#include <string>
#include <vector>

namespace pack {

// The script's mistakes, one line each naming the row; empty when it plays as it reads.
// The types are checked against the show's kinds; the show in use stays as it was.
std::vector<std::string> ScriptMistakes(const driftmark::Show& show, const std::string& script);

// False, with "makedata: show NAME: ..." on stderr for each mistake, when the script
// has any.
bool CheckScript(const driftmark::Show& show, const std::string& script);

}  // namespace pack
