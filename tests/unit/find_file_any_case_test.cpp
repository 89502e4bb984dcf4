// Names as Windows finds them: a path that data names is found in another case where
// it is missing as written, component by component, the exact spelling first and the
// same choice on every run; a byte-order mark before a text is stepped over.
#include "core/text_file.h"
#include "platform/file_system.h"
#include "support/data_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace driftmark;

namespace {

TEST(FindFileAnyCase, FindsEachMissingComponentInAnotherCaseExactFirst) {
    ScopedWorkDir dir;
    for (const char* file : {"data/script/sequencer.ini", "data/Music/TUNE2.OGG", "data/models/b.tga",
                             "data/MODELS/c.tga", "data/Models/A.TGA", "data/twins/Tex.bmp", "data/twins/TEX.BMP",
                             "data/twins/tex.Bmp/inside"})
        WriteFile(file, "x");
    const std::string here = PlatformCurrentDir();
    const struct {
        std::string asWritten, found;
    } cases[] = {
        {"./data/script/sequencer.ini", "./data/script/sequencer.ini"},
        {"./data/music/tune2.ogg", "./data/Music/TUNE2.OGG"},
        {"data/MUSIC/Tune2.ogg", "data/Music/TUNE2.OGG"},
        {here + "/DATA/music/tune2.ogg", here + "/data/Music/TUNE2.OGG"},
        {"./data/models/b.tga", "./data/models/b.tga"},
        // "models" is there but lacks the file: the other spellings of the folder are tried.
        {"./data/models/a.tga", "./data/Models/A.TGA"},
        {"./data/models/c.TGA", "./data/MODELS/c.tga"},
        {"./data//models/c.tga", "./data/MODELS/c.tga"},
        // Several spellings and no exact one: the first in byte order, every time.
        {"./data/twins/tex.bmp", "./data/twins/TEX.BMP"},
        {"./data/twins/TEX.BMP/inside", "./data/twins/tex.Bmp/inside"},
        // Nothing matches: the name as written, for the caller's error.
        {"./data/models/missing.tga", "./data/models/missing.tga"},
        {"./data/nowhere/b.tga", "./data/nowhere/b.tga"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlatformFindFileAnyCase(c.asWritten), c.found) << c.asWritten;
}

TEST(ByteOrderMark, IsSteppedOverAndAnythingElseIsLeftToRead) {
    const struct {
        std::string text, left;
    } cases[] = {
        {"\xEF\xBB\xBF" "12 3", "12 3"},
        {"\xEF\xBB\xBF", ""},
        {"12 3", "12 3"},
        {"\xEF\xBB" "12", "\xEF\xBB" "12"},  // the start of a mark only
        {"\xEF", "\xEF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ScopedFile file = BytesFile(c.text);
        SkipByteOrderMark(file.get());
        std::string left;
        for (int ch; (ch = std::fgetc(file.get())) != EOF;) left += static_cast<char>(ch);
        EXPECT_EQ(left, c.left) << c.text;
    }
}

}  // namespace
