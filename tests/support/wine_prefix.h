// A private Wine prefix for a test: a fresh one in a temporary directory, made with
// wineboot against the test's own X server, without the Mono and Gecko installers
// (the program needs neither), and its wineserver ended and the directory removed when
// the test is done. Nothing of the user's ~/.wine is read or touched. The Windows build
// is found as the zip scripts/build-windows.sh makes.
#pragma once

#include <string>
#include <vector>

// Empty when wine, wineboot and wineserver are installed; otherwise what is missing.
std::string MissingWineTools();

// The zip of the Windows build (build-windows/driftmark-*-windows-x64.zip, or
// $DRIFTMARK_WINDOWS_ZIP); "" when there is none.
std::string WindowsZip();

// The prefix's user, whose name no single code page holds.
constexpr const char* kWineUserName = "J\u00fcrgen \u00d8stby \u5c0f\u6797";

class WinePrefix {
public:
    WinePrefix() = default;
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;
    ~WinePrefix();

    // Makes the prefix with its windows on `display`; false with the reason.
    bool Start(const std::string& display, std::string* error);
    // Ends the prefix's wineserver and every Windows process in it, and removes it.
    void Stop();

    // "NAME=value" entries that run a Windows program in this prefix on the display.
    std::vector<std::string> Environment() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string display_;
};
