// The prefix is made by "wineboot --init" (about half a minute on a busy machine): the
// test suites make one and share it.
#include "support/wine_prefix.h"

#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string EnvironmentPrefix(const std::vector<std::string>& entries) {
    std::string line;
    for (const std::string& entry : entries) {
        size_t equals = entry.find('=');
        line += entry.substr(0, equals + 1) + Quoted(entry.substr(equals + 1)) + " ";
    }
    return line;
}

}  // namespace

std::string MissingWineTools() {
    std::string missing;
    for (const char* tool : {"wine", "wineboot", "wineserver", "unzip"})
        if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

std::string WindowsZip() {
    if (const char* given = std::getenv("DRIFTMARK_WINDOWS_ZIP")) return fs::exists(given) ? given : "";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(DRIFTMARK_SOURCE_DIR) / "build-windows", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("driftmark-", 0) == 0 && name.size() > 16 && name.substr(name.size() - 16) == "-windows-x64.zip")
            return entry.path().string();
    }
    return "";
}

WinePrefix::~WinePrefix() { Stop(); }

bool WinePrefix::Start(const std::string& display, std::string* error) {
    char pattern[] = "/tmp/driftmark-wine-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = "cannot make a directory for the Wine prefix";
        return false;
    }
    path_ = pattern;
    display_ = display;
    const std::string command = EnvironmentPrefix(Environment()) + "wineboot --init >" + Quoted(path_ + ".boot.log") +
                                " 2>&1 && " + EnvironmentPrefix(Environment()) + "wineserver --wait";
    if (std::system(command.c_str()) != 0) {
        *error = "wineboot failed: " + ReadFile(path_ + ".boot.log");
        return false;
    }
    return true;
}

void WinePrefix::Stop() {
    if (path_.empty()) return;
    std::system((EnvironmentPrefix(Environment()) + "wineserver --kill >/dev/null 2>&1").c_str());
    std::error_code ec;
    fs::remove_all(path_, ec);
    fs::remove(path_ + ".boot.log", ec);
    path_.clear();
}

// Wine's own messages off (they would fill the program's stderr); no Mono or Gecko
// installer dialogs; no debugger started on a crash (it would wait for a user, and the
// program's own report has been written by then); a user whose name no single code
// page holds, as many users' names are (Wine names the profile folder, and so
// %LOCALAPPDATA%, after $USER, in the UTF-8 a user's desktop speaks); the sound
// through Wine's PulseAudio driver wherever PULSE_SERVER points (the test's private
// server).
std::vector<std::string> WinePrefix::Environment() const {
    return {"WINEPREFIX=" + path_, "WINEARCH=win64", "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe=d",
            "USER=" + std::string(kWineUserName), "LOGNAME=" + std::string(kWineUserName), "LC_ALL=C.UTF-8",
            "DISPLAY=" + display_};
}
