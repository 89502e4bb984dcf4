// Text files as editors save them: what comes before the text itself.
#pragma once

#include <cstdio>

namespace driftmark {

// Steps over a UTF-8 byte-order mark (EF BB BF) at the read position, which Notepad's
// "UTF-8 with BOM" and unix2dos -m put before the text; anything else is left to be
// read as it stands.
void SkipByteOrderMark(FILE* file);

}  // namespace driftmark
