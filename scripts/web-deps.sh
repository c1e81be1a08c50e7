#!/usr/bin/env bash
# Builds the libraries the WebAssembly target links (SDL2, SDL2_image, SDL2_mixer, FreeType, HarfBuzz,
# SDL2_ttf, pugixml) from Debian's source packages with emscripten, into build/web-deps/.
# A library whose stamp matches its source version is not built again, so later runs take a second.
# emscripten's own ports download from the internet and are never used.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
deps="${TAPDOWN_WEB_DEPS:-$root/build/web-deps}"
src="$deps/src"
prefix="$deps/prefix"
jobs="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$src" "$prefix"

# package name -> source package
libs=(libsdl2 libsdl2-image libsdl2-mixer freetype harfbuzz libsdl2-ttf pugixml)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# apt-get source needs deb-src entries for the suites the machine already uses.
ensure_deb_src() {
    if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then return; fi
    local list=/etc/apt/sources.list.d/tapdown-src.sources
    echo "web-deps: adding deb-src entries ($list)"
    local tmp
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$list" ] || continue
        grep -q 'debian' "$f" || continue
        sed 's/^Types: deb$/Types: deb-src/' "$f" >>"$tmp"
        echo >>"$tmp"
    done
    if [ ! -s "$tmp" ] && [ -f /etc/apt/sources.list ]; then
        # one-line format: the same entries as deb-src
        grep -E '^deb\s' /etc/apt/sources.list | grep debian | sed 's/^deb /deb-src /' >"${tmp}.list" || true
        "${sudo_cmd[@]}" install -m 644 "${tmp}.list" /etc/apt/sources.list.d/tapdown-src.list
        rm -f "${tmp}.list"
    else
        "${sudo_cmd[@]}" install -m 644 "$tmp" "$list"
    fi
    rm -f "$tmp"
    "${sudo_cmd[@]}" apt-get update -qq
}

emcc_version() { emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p'; }

version_of() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }

# Unpacks the source package once into $src/<pkg>; prints its folder.
fetch() {
    local pkg="$1" ver="$2"
    local dir="$src/$pkg-$ver"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$src/$pkg-dl"
        mkdir -p "$src/$pkg-dl"
        (cd "$src/$pkg-dl" && apt-get source -qq --only-source "$pkg=$ver" >/dev/null 2>&1 ||
            apt-get source -qq --only-source "$pkg" >/dev/null)
        local unpacked
        unpacked="$(find "$src/$pkg-dl" -mindepth 1 -maxdepth 1 -type d | head -1)"
        mv "$unpacked" "$dir"
        rm -rf "$src/$pkg-dl"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

cmake_build() {
    local dir="$1"
    shift
    local bdir="$dir/build-wasm"
    rm -rf "$bdir"
    # The optimisation level comes from the build type, so the configure checks link unoptimised.
    emcmake cmake "$@" -S "$dir" -B "$bdir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DBUILD_SHARED_LIBS=OFF >"$bdir.log" 2>&1 ||
        { tail -30 "$bdir.log"; return 1; }
    cmake --build "$bdir" -j"$jobs" >>"$bdir.log" 2>&1 || { tail -30 "$bdir.log"; return 1; }
    cmake --install "$bdir" >>"$bdir.log" 2>&1 || { tail -30 "$bdir.log"; return 1; }
}

build_one() {
    local pkg="$1" dir="$2"
    case "$pkg" in
    libsdl2)
        # Its configure checks' answers for this emscripten, when known, skip two minutes of checks.
        local checks=()
        local known="$root/cmake/web/sdl2-emscripten-$(emcc_version)-checks.cmake"
        if [ -f "$known" ] && [[ "$dir" == *2.26.5* ]]; then checks=(-C "$known"); fi
        # No threads: the page runs without cross-origin isolation.
        cmake_build "$dir" "${checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
        ;;
    libsdl2-image)
        # stb_image reads PNG and JPEG; no other formats are packaged.
        cmake_build "$dir" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
            -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_WEBP=OFF \
            -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
            -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=ON -DSDL2IMAGE_BACKEND_IMAGEIO=OFF -DSDL2IMAGE_BACKEND_WIC=OFF
        ;;
    libsdl2-mixer)
        # MP3 through the bundled dr_mp3; WAV is built in.
        cmake_build "$dir" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
            -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF \
            -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
            -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
        ;;
    freetype)
        cmake_build "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
            -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
        ;;
    harfbuzz)
        cmake_build "$dir" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
            -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF \
            -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
        ;;
    libsdl2-ttf)
        cmake_build "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
            -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
        ;;
    pugixml)
        cmake_build "$dir" -DPUGIXML_BUILD_TESTS=OFF
        ;;
    esac
}

start=$(date +%s)
built=()
for pkg in "${libs[@]}"; do
    stamp="$prefix/.stamp-$pkg"
    if [ -f "$stamp" ]; then continue; fi
    if [ ${#built[@]} -eq 0 ] && [ -z "${ensured:-}" ]; then
        ensure_deb_src
        ensured=1
    fi
    ver="$(version_of "$pkg")"
    [ -n "$ver" ] || { echo "web-deps: no source package $pkg" >&2; exit 1; }
    t0=$(date +%s)
    dir="$(fetch "$pkg" "$ver")"
    build_one "$pkg" "$dir"
    echo "$ver" >"$stamp"
    built+=("$pkg")
    echo "web-deps: $pkg $ver built in $(($(date +%s) - t0)) s"
done
if [ ${#built[@]} -gt 0 ]; then
    echo "web-deps: ${#built[@]} libraries in $(($(date +%s) - start)) s into $prefix"
fi
