#!/usr/bin/env bash
# Builds the player for 64-bit Windows with Debian's MinGW-w64 and packs the download:
# build-windows/driftmark-<version>-windows-x64.zip (driftmark.exe, driftmark.dat, lanternfall.dat,
# README.txt).
#
#   scripts/build-windows.sh            libraries (once), the program, the zip
#   scripts/build-windows.sh --libs     only the libraries
#
# The libraries the player links (SDL2, libogg, libvorbis, libarchive, libjpeg-turbo,
# libpng, zlib, Dear ImGui) are built from Debian's own source packages, of the versions
# the Linux build uses here, into a prefix under the user's cache directory that is
# keyed by those versions and the compiler's: a second run, or CI on the same machine,
# reuses it. Source packages come through a private apt state with deb-src entries for
# this machine's release, so neither the system's apt configuration nor root is needed
# for them. Everything is linked statically (the C++ runtime and winpthread too): the
# zip holds no DLL. The data archive is the Linux build's (the content builder is a
# Linux tool); it is built first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}
TRIPLE=x86_64-w64-mingw32
BUILD_DIR=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
CACHE=${DRIFTMARK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/driftmark-windows}
# Raise when the way a library is built below changes: the prefix is built again.
RECIPE=2

libs_only=0
for arg in "$@"; do
  case "$arg" in
    --libs) libs_only=1 ;;
    *) echo "build-windows: unknown argument '$arg' (use --libs)" >&2; exit 2 ;;
  esac
done

say() { echo "build-windows: $*" >&2; }

"$ROOT/scripts/install-deps.sh" --windows

# source package name and the -dev package whose installed version the Linux build uses
libraries=(
  "zlib zlib1g-dev"
  "libpng1.6 libpng-dev"
  "libjpeg-turbo libjpeg62-turbo-dev"
  "libogg libogg-dev"
  "libvorbis libvorbis-dev"
  "libarchive libarchive-dev"
  "libsdl2 libsdl2-dev"
  "imgui libimgui-dev"
)

# "source=version" of the library's source package, from the installed -dev package.
source_version() {
  local dev=$1 version
  version=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)
  [ -n "$version" ] || { say "$dev is not installed (scripts/install-deps.sh installs it)"; exit 1; }
  echo "$version"
}

declare -A versions
key_text="recipe $RECIPE; $($TRIPLE-g++-posix -dumpfullversion); $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
for entry in "${libraries[@]}"; do
  read -r source dev <<<"$entry"
  versions[$source]=$(source_version "$dev")
  key_text+="; $source ${versions[$source]}"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
PREFIX=$CACHE/prefix-$key

# --- Debian's source packages through a private apt state ---
APT_STATE=$CACHE/apt
apt_options() {
  echo -o Dir::Etc::SourceList="$APT_STATE/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$APT_STATE/lists" -o Dir::Cache="$APT_STATE/cache" \
    -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)"
}
# shellcheck disable=SC2046  # the options hold no spaces unless the cache path does
apt_private() { apt-get -q $(apt_options) "$@"; }
# shellcheck disable=SC2046
apt_cache_private() { apt-cache $(apt_options) "$@"; }

setup_source_access() {
  # shellcheck disable=SC1091
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { say "cannot tell this system's release (VERSION_CODENAME in /etc/os-release)"; exit 1; }
  mkdir -p "$APT_STATE/lists/partial" "$APT_STATE/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  {
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main"
  } >"$APT_STATE/sources.list"
  apt_private update >/dev/null
}

# The versions of `source` to try, best first: the installed one, then the others of
# the same upstream version the archive serves, newest first (a security update may
# have replaced the installed one's source on a machine that has not upgraded).
candidate_versions() {
  local source=$1 version=$2 served
  served=$(apt_cache_private showsrc --only-source "$source" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  if grep -qxF -- "$version" <<<"$served"; then echo "$version"; fi
  grep -F -- "${version%-*}-" <<<"$served" | grep -vxF -- "$version" | sort -rV || true
}

# Unpacks Debian's source of `source` (its patches applied) into $CACHE/sources and
# sets `src` to its directory; says on stderr when that is not the installed version.
fetch_source() {
  local source=$1 wanted=$2 version dir
  for version in $(candidate_versions "$source" "$wanted"); do
    dir="$CACHE/sources/$source-${version#*:}"   # no epoch: make cannot take a colon in a path
    if [ ! -f "$dir/.unpacked" ]; then
      rm -rf "$dir" && mkdir -p "$dir"
      (cd "$dir" && apt_private source --only-source "$source=$version" >"$dir.log" 2>&1) || continue
      touch "$dir/.unpacked"
    fi
    [ "$version" = "$wanted" ] || say "$source $wanted: its source is not served, building $version (same upstream version)"
    src=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name "${source%1.6}*" | head -n 1)
    [ -n "$src" ] && return 0
  done
  say "no source of $source ${wanted%-*} could be fetched (see $CACHE/sources/$source-*.log)"
  return 1
}

# --- the libraries ---
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
export PKG_CONFIG_PATH=

cmake_library() {  # cmake_library SOURCE_DIR NAME OPTION...
  local src=$1 name=$2; shift 2
  local build=$CACHE/build/$name
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$CACHE/build/$name.log"
  cmake --build "$build" -j"$JOBS" >>"$CACHE/build/$name.log"
  cmake --install "$build" >>"$CACHE/build/$name.log"
}

build_zlib() {
  # Debian's source leaves out zlib's win32/ folder (its MinGW makefile, the DLL's
  # resources): the portable configure builds the static libz.a the others look for.
  local build=$CACHE/build/zlib
  rm -rf "$build" && cp -a "$1" "$build"
  (cd "$build" && CHOST=$TRIPLE CC=$TRIPLE-gcc-posix AR=$TRIPLE-ar RANLIB=$TRIPLE-ranlib \
     ./configure --static --prefix="$PREFIX" && make -j"$JOBS" libz.a) >"$CACHE/build/zlib.log"
  install -D -m 644 "$build/libz.a" "$PREFIX/lib/libz.a"
  install -D -m 644 -t "$PREFIX/include" "$build/zlib.h" "$build/zconf.h"
  # libpng's pkg-config file requires zlib's.
  cat >"$PREFIX/lib/pkgconfig/zlib.pc" <<EOF
prefix=$PREFIX
Name: zlib
Description: zlib (static)
Version: ${versions[zlib]%%.dfsg*}
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF
}

build_imgui() {
  # Upstream has no build system: the core and the SDL2 platform back end the dialog
  # uses, as one static library with a pkg-config file like Debian's.
  local src=$1 build=$CACHE/build/imgui
  rm -rf "$build" && mkdir -p "$build" "$PREFIX/include/imgui/backends"
  local file sdl_cflags backend=imgui_impl_sdl2
  # 1.89.3 renamed the back end's files (imgui_impl_sdl to imgui_impl_sdl2).
  [ -f "$src/backends/$backend.cpp" ] || backend=imgui_impl_sdl
  sdl_cflags=$(pkg-config --cflags-only-I sdl2)
  for file in imgui imgui_draw imgui_tables imgui_widgets backends/$backend; do
    # shellcheck disable=SC2086
    $TRIPLE-g++-posix -O2 -std=c++17 -I"$src" $sdl_cflags -c "$src/$file.cpp" -o "$build/$(basename "$file").o"
  done
  $TRIPLE-ar rcs "$PREFIX/lib/libimgui.a" "$build"/*.o
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$PREFIX/include/imgui/"
  cp "$src/backends/$backend.h" "$PREFIX/include/imgui/backends/"
  cat >"$PREFIX/lib/pkgconfig/imgui.pc" <<EOF
prefix=$PREFIX
Name: imgui
Description: Dear ImGui (core and SDL2 back end)
Version: ${versions[imgui]%%+*}
Libs: -L\${prefix}/lib -limgui
Cflags: -I\${prefix}/include/imgui
EOF
}

build_library() {
  local source=$1 src
  fetch_source "$source" "${versions[$source]}"
  say "building $source (${src##*/})"
  case "$source" in
    zlib) build_zlib "$src" ;;
    libpng1.6) cmake_library "$src" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                 -DZLIB_ROOT="$PREFIX" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    libjpeg-turbo) cmake_library "$src" libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
                     -DWITH_JPEG8=OFF -DCMAKE_ASM_NASM_COMPILER=nasm ;;
    libogg) cmake_library "$src" libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF ;;
    libvorbis) cmake_library "$src" libvorbis -DBUILD_TESTING=OFF ;;
    libarchive)
      # The RAR readers need no compression library, crypto or XML: all off. Only the
      # static library is built (its build makes a DLL and bsdtar too by default).
      local build=$CACHE/build/libarchive
      rm -rf "$build"
      cmake -S "$src" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
        -DENABLE_ZLIB=OFF -DENABLE_BZip2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_LZ4=OFF \
        -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF \
        -DENABLE_CNG=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF \
        -DENABLE_XATTR=OFF >"$CACHE/build/libarchive.log"
      cmake --build "$build" -j"$JOBS" --target archive_static >>"$CACHE/build/libarchive.log"
      install -m 644 "$build/libarchive/libarchive_static.a" "$PREFIX/lib/libarchive.a"
      install -m 644 -t "$PREFIX/include" "$src/libarchive/archive.h" "$src/libarchive/archive_entry.h"
      cat >"$PREFIX/lib/pkgconfig/libarchive.pc" <<EOF
prefix=$PREFIX
Name: libarchive
Description: libarchive (its readers, static)
Version: ${src##*-}
Libs: -L\${prefix}/lib -larchive
Cflags: -I\${prefix}/include -DLIBARCHIVE_STATIC
EOF
      ;;
    libsdl2)
      # Video, audio, events and the renderer the dialog draws with (OpenGL: the show
      # needs it anyway); no joysticks, haptics, sensors, power, Vulkan, Direct3D, or
      # OpenGL ES through EGL (ANGLE's).
      cmake_library "$src" libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
        -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF -DSDL_DIRECTX=OFF -DSDL_OPENGLES=OFF ;;
    imgui) build_imgui "$src" ;;
  esac
}

if [ -f "$PREFIX/.complete" ]; then
  say "libraries: $PREFIX (built before)"
else
  say "libraries into $PREFIX"
  started=$SECONDS
  mkdir -p "$PREFIX/lib/pkgconfig" "$CACHE/build"
  setup_source_access
  # Each library built is marked, so a run stopped half way goes on where it stopped.
  for entry in "${libraries[@]}"; do
    read -r source _ <<<"$entry"
    [ -f "$PREFIX/.built-$source" ] && continue
    build_library "$source"
    touch "$PREFIX/.built-$source"
  done
  printf '%s\n' "$key_text" >"$PREFIX/.complete"
  say "libraries built in $((SECONDS - started)) s"
fi
[ "$libs_only" = 1 ] && exit 0

# --- the program ---
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS"

# --- the data archive, the same file as on Linux ($DRIFTMARK_DATA names another) ---
archive=${DRIFTMARK_DATA:-$ROOT/build/driftmark.dat}
if [ ! -f "$archive" ]; then
  say "making the data archive with the Linux build"
  "$ROOT/scripts/build.sh"
fi

# --- the zip ---
version=$(sed -n 's/^project(driftmark VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
name=driftmark-$version-windows-x64
stage=$BUILD_DIR/$name
rm -rf "$stage" "$BUILD_DIR/$name.zip"
mkdir -p "$stage"
$TRIPLE-strip -o "$stage/driftmark.exe" "$BUILD_DIR/driftmark.exe"
cp "$archive" "$stage/driftmark.dat"
# The second show's archive, when the Linux build made it (--show lanternfall plays it).
if [ -f "$ROOT/build/lanternfall.dat" ]; then cp "$ROOT/build/lanternfall.dat" "$stage/"; fi
sed 's/$/\r/' "$ROOT/packaging/windows/README.txt" >"$stage/README.txt"
touch -d @0 "$stage"/*
(cd "$BUILD_DIR" && zip -q -X -r "$name.zip" "$name")
say "$BUILD_DIR/$name.zip"
