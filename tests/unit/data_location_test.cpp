// The per-user working directory from the environment, and the manual page against
// the options --help prints.
#include "loading/data_location.h"
#include "shell/command_line.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

using namespace driftmark;

namespace {

TEST(DataLocation, PerUserDirectoryFollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;  // "" : an error
    };
    // An absolute first path wins and gets "/driftmark" appended, without doubling a trailing
    // slash. Otherwise an absolute home gets "/.cache/driftmark". With neither, the result is
    // empty.
    const Case cases[] = {
        {"/var/cache/u", "/home/u", "/var/cache/u/driftmark"},
        {"/var/cache/u/", nullptr, "/var/cache/u/driftmark"},
        {nullptr, "/home/u", "/home/u/.cache/driftmark"},
        {"relative/cache", "/home/u", "/home/u/.cache/driftmark"},  // ignored, as the rules say
        {"", "/home/u", "/home/u/.cache/driftmark"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
        {nullptr, "home-not-absolute", ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from one case cannot carry over into the
        // next.
        std::string error;
        EXPECT_EQ(UserWorkDir(c.xdg, c.home, &error), c.expected) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
        // The error text must be set exactly when no directory is returned: a message beside a
        // valid path fails as well.
        EXPECT_EQ(error.empty(), !c.expected.empty()) << error;
    }
}

// Collects the first capture group of each match, so a pattern needs at least one group. Repeated
// mentions collapse into one entry.
std::set<std::string> Options(const std::string& text, const std::regex& pattern) {
    std::set<std::string> options;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        options.insert((*it)[1].str());
    return options;
}

// Two options are documented before the program has them; they may be missing from
// --help, never the other way round.
TEST(DataLocation, ManualPageListsEveryOptionOfHelp) {
    std::string page = ReadFile(std::string(DRIFTMARK_SOURCE_DIR) + "/packaging/driftmark.6");
    ASSERT_FALSE(page.empty());
    // Only the text between the two headings counts, so an option mentioned elsewhere in the page
    // does not pass as documented. OPTIONS has to come before FILES for the length to be right.
    std::string optionsSection = page.substr(page.find(".SH OPTIONS"), page.find(".SH FILES") - page.find(".SH OPTIONS"));
    // Matches lines opening with .B or .BI and then an escaped "\-\-". The captured name keeps its
    // inner escapes, as in "video\-driver".
    std::set<std::string> inPage = Options(optionsSection, std::regex(R"(^\.BI?\s+\\-\\-([a-z]+(?:\\-[a-z]+)*))",
                                                                      std::regex::multiline));
    std::set<std::string> cleaned;
    for (std::string option : inPage) {
        // Turns "video\-driver" into "video-driver", the spelling --help uses; without it,
        // hyphenated names would never match.
        for (size_t at; (at = option.find("\\-")) != std::string::npos;) option.replace(at, 2, "-");
        cleaned.insert(option);
    }
    std::set<std::string> inHelp = Options(UsageText(), std::regex(R"(^  --([a-z-]+))", std::regex::multiline));
    for (const std::string& option : inHelp) EXPECT_EQ(cleaned.count(option), 1u) << "--" << option << " not in the page";
    for (const std::string& option : cleaned) {
        if (option != "loop" && option != "video-driver") {
            EXPECT_EQ(inHelp.count(option), 1u) << "--" << option << " in the page, not in --help";
        }
    }
    // Guards the loops above: if the pattern stopped matching the help text, inHelp would be empty
    // and the first loop would pass without checking anything.
    EXPECT_GE(inHelp.size(), 18u);
}

}  // namespace
