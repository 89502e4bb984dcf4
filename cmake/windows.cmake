# The Windows build (scripts/build-windows.sh, cross-compiled with MinGW-w64): the
# player alone, linked statically against the libraries built into the prefix that
# CMAKE_PREFIX_PATH names, and the MinGW runtime (libstdc++, libgcc, winpthread) too,
# so the program needs no DLL beside it. The content builder and the tests are Linux
# programs; the data archive is the Linux build's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(IMGUI REQUIRED imgui)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(ARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

# Each platform module's Linux form (EGL/GLX, PipeWire, POSIX signals and processes)
# has a *_windows.cpp beside it; those are compiled instead.
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX ".*/src/shows/main\\.cpp$")
foreach(windows_form IN LISTS CORE_SOURCES)
  if(windows_form MATCHES "^(.*)_windows\\.cpp$")
    list(REMOVE_ITEM CORE_SOURCES "${CMAKE_MATCH_1}.cpp")
  endif()
endforeach()

add_library(driftcore STATIC ${CORE_SOURCES})
# cmake/mingw-include first: its GL/gl.h gives the OpenGL declarations Mesa's does.
target_include_directories(driftcore BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/cmake/mingw-include)
target_include_directories(driftcore PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
# Windows 7 and later; the POSIX calls the shared code makes (setenv) come from a small
# header of the platform layer, included first in every file.
target_compile_definitions(driftcore PUBLIC
  DRIFTMARK_VERSION="${PROJECT_VERSION}" GL_GLEXT_PROTOTYPES LIBARCHIVE_STATIC
  SDL_MAIN_HANDLED _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
# SHELL: keeps each "-include FILE" whole (CMake folds repeated options into one).
target_compile_options(driftcore PUBLIC
  "SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/posix_compat_windows.h")
add_custom_target(build_commit
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DOUT=${CMAKE_BINARY_DIR}/generated/build_commit.h -P ${CMAKE_SOURCE_DIR}/cmake/build_commit.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/generated/build_commit.h
  VERBATIM)
add_dependencies(driftcore build_commit)
# SDL's own link line would add SDL2main (a WinMain that calls SDL_main) and make a
# windowed program (-mwindows); the program has its own main and is a console one.
set(SDL2_LINK ${SDL2_STATIC_LDFLAGS})
find_library(IMGUI_ARCHIVE NAMES libimgui.a HINTS ${IMGUI_LIBRARY_DIRS} REQUIRED)
list(REMOVE_ITEM SDL2_LINK -lSDL2main -mwindows)
target_include_directories(driftcore PUBLIC ${SDL2_INCLUDE_DIRS} ${IMGUI_INCLUDE_DIRS})
target_link_libraries(driftcore PUBLIC
  ${IMGUI_ARCHIVE} PkgConfig::VORBIS PkgConfig::ARCHIVE PkgConfig::JPEG PkgConfig::PNG z
  ${SDL2_LINK} glu32 opengl32 psapi shell32 ole32 uuid)

# A console program: its log lines and errors go to the console it was started from, and
# Ctrl+C there ends the show, as on Linux (under Wine a windowed one gets no Ctrl+C,
# seen there). Started by a double-click, it lets go of the console Windows
# made for it (PlatformUseStartingTerminal), so only the dialog stays on the screen.
# SDL_MAIN_HANDLED: the C library calls main itself, no SDL2main needed.
# The manifest asks for UTF-8 as the process's code page, so the C library's narrow
# file names are UTF-8 like the rest of the program's strings.
add_executable(driftmark src/shows/main.cpp ${CMAKE_SOURCE_DIR}/packaging/windows/driftmark.rc)
target_link_libraries(driftmark PRIVATE driftcore)
target_link_options(driftmark PRIVATE -static -static-libgcc -static-libstdc++)
# The program's own functions in its export table, so a crash report's backtrace names
# them (even in the stripped zip), as the Linux build's dynamic symbol table does; the
# libraries' functions stay out of it. The MinGW runtime's are left out by the linker.
set(OWN_FUNCTIONS_EXPORTED
  "LINKER:--export-all-symbols"
  "LINKER:--exclude-libs=libSDL2.a:libimgui.a:libvorbisfile.a:libvorbis.a:libogg.a:libarchive.a:libjpeg.a:libpng16.a:libpng.a:libz.a:libwinpthread.a:libpthread.a:libuuid.a:libgcc_eh.a:libstdc++.a")
target_link_options(driftmark PRIVATE ${OWN_FUNCTIONS_EXPORTED})

# The fuzz inputs replayed through the readers (tests/wine/ runs it under Wine); not
# part of the download.
file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/targets/*.cpp)
# It carries the program's manifest for its UTF-8 code page: the fuzz entries make
# their scratch files under %TEMP% with narrow calls, and the test prefix's user name
# holds characters no other code page has.
add_executable(fuzzreplay ${CMAKE_SOURCE_DIR}/tests/wine/fuzz_replay.cpp ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp
  ${FUZZ_TARGET_SOURCES} ${CMAKE_SOURCE_DIR}/packaging/windows/driftmark.rc)
target_include_directories(fuzzreplay PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
target_compile_options(fuzzreplay PRIVATE
  "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/wine/fuzz_replay_compat_windows.h")
target_link_libraries(fuzzreplay PRIVATE driftcore)
target_link_options(fuzzreplay PRIVATE -static -static-libgcc -static-libstdc++)

# Faults on purpose, for the crash report's test under Wine; not part of the download.
add_executable(faultchild ${CMAKE_SOURCE_DIR}/tests/wine/fault_child.cpp)
target_include_directories(faultchild PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(faultchild PRIVATE driftcore)
target_link_options(faultchild PRIVATE ${OWN_FUNCTIONS_EXPORTED})
target_link_options(faultchild PRIVATE -static -static-libgcc -static-libstdc++)

# A stand-in for ffmpeg.exe, for the video capture's test under Wine; not part of the
# download.
add_executable(fakeffmpeg ${CMAKE_SOURCE_DIR}/tests/wine/fake_ffmpeg.cpp)
target_link_options(fakeffmpeg PRIVATE -static -static-libgcc -static-libstdc++)
