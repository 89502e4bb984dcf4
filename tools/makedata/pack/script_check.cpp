// Script check: the program's reader over the script text, its warnings as refusals.
#include "pack/script_check.h"

#include "timeline/sequencer.h"

#include <cstdio>
#include <memory>

namespace pack {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

// The reader fills the sequencer's record and asks the show in use for its kinds; both
// are as they were afterwards.
std::vector<std::string> ScriptMistakes(const driftmark::Show& show, const std::string& script) {
    std::string text = script;   // fmemopen wants a writable buffer
    std::unique_ptr<FILE, FileCloser> file(fmemopen(text.data(), text.size(), "r"));
    if (!file) return {"the script cannot be read from memory"};
    const driftmark::Show& before = driftmark::CurrentShow();
    auto saved = std::make_unique<driftmark::SequencerState>(driftmark::sequencer);
    driftmark::UseShow(show);
    driftmark::sequencer = driftmark::SequencerState();
    std::string fault;
    std::vector<std::string> warnings;
    const bool read = driftmark::ReadSequence(file.get(), &fault, &warnings);
    driftmark::sequencer = *saved;
    driftmark::UseShow(before);
    if (!read) return {fault};
    return warnings;
}

bool CheckScript(const driftmark::Show& show, const std::string& script) {
    const std::vector<std::string> mistakes = ScriptMistakes(show, script);
    for (const std::string& mistake : mistakes)
        std::fprintf(stderr, "makedata: show %s: %s\n", show.name, mistake.c_str());
    return mistakes.empty();
}

}  // namespace pack
