# The browser (WebAssembly) build of the app: `cmake --preset web && cmake --build --preset web`.
# The libraries come from Debian's source packages, built once by scripts/web-deps.sh into a cache
# folder; the package (assets, locale) from the desktop build's package folder. The output is the
# site folder: tapdown.js, tapdown.wasm, package/ with its files.json, and the page from web/.
set(TAPDOWN_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built for the browser")
set(TAPDOWN_WEB_PACKAGE "${CMAKE_SOURCE_DIR}/build/release/package" CACHE PATH
    "The package folder of a desktop build (assets, locale)")
set(TAPDOWN_WEB_SITE "${CMAKE_BINARY_DIR}/site")
set(WEB_PREFIX "${TAPDOWN_WEB_DEPS}/prefix")

# The libraries are built at configure time when missing (the first run takes a few minutes).
set(WEB_LIBS libsdl2 libsdl2-image libsdl2-mixer freetype harfbuzz libsdl2-ttf pugixml)
foreach(lib ${WEB_LIBS})
    if(NOT EXISTS "${WEB_PREFIX}/.stamp-${lib}")
        message(STATUS "Building the browser's libraries from Debian's sources (scripts/web-deps.sh)")
        execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/web-deps.sh"
            RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "scripts/web-deps.sh failed")
        endif()
        break()
    endif()
endforeach()
if(NOT EXISTS "${TAPDOWN_WEB_PACKAGE}/locale" OR NOT EXISTS "${TAPDOWN_WEB_PACKAGE}/assets/trainers")
    message(FATAL_ERROR "No package at ${TAPDOWN_WEB_PACKAGE}: build the desktop release first "
        "(cmake --preset release && cmake --build build/release), or set TAPDOWN_WEB_PACKAGE.")
endif()
# nlohmann-json is header-only: the system's headers serve the browser too, through a folder of
# their own (all of /usr/include would bring the host's C library headers in).
find_path(NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(WEB_JSON_INCLUDE "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${WEB_JSON_INCLUDE}")
file(CREATE_LINK "${NLOHMANN_JSON_DIR}/nlohmann" "${WEB_JSON_INCLUDE}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_JSON_INCLUDE}")
# ICU's UTF-8 and UTF-16 macros (platform/Utf8) are header-only: its headers alone, the same way.
find_path(ICU_HEADERS_DIR unicode/utf8.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(WEB_ICU_INCLUDE "${CMAKE_BINARY_DIR}/icu-include")
file(MAKE_DIRECTORY "${WEB_ICU_INCLUDE}")
file(CREATE_LINK "${ICU_HEADERS_DIR}/unicode" "${WEB_ICU_INCLUDE}/unicode" SYMBOLIC)
# dr_mp3 (platform/web/Mp3InfoDrMp3) from the SDL_mixer source the libraries were built from.
file(GLOB WEB_DR_LIBS "${TAPDOWN_WEB_DEPS}/src/libsdl2-mixer-*/src/codecs/dr_libs/dr_mp3.h")
if(NOT WEB_DR_LIBS)
    message(FATAL_ERROR "No dr_mp3.h in ${TAPDOWN_WEB_DEPS}/src: run scripts/web-deps.sh again")
endif()
list(GET WEB_DR_LIBS 0 WEB_DR_MP3)
get_filename_component(WEB_DR_LIBS "${WEB_DR_MP3}" DIRECTORY)

function(web_library name file)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${WEB_PREFIX}/lib/${file}"
        INTERFACE_INCLUDE_DIRECTORIES "${WEB_PREFIX}/include;${WEB_PREFIX}/include/SDL2")
endfunction()
web_library(web_sdl2 libSDL2.a)
web_library(web_sdl2_image libSDL2_image.a)
web_library(web_sdl2_mixer libSDL2_mixer.a)
web_library(web_sdl2_ttf libSDL2_ttf.a)
web_library(web_harfbuzz libharfbuzz.a)
web_library(web_freetype libfreetype.a)
web_library(web_pugixml libpugixml.a)

set(SRC "${CMAKE_SOURCE_DIR}/src")
set(LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
foreach(layer platform engine)
    file(MAKE_DIRECTORY ${LAYER_ROOT}/${layer})
    file(CREATE_LINK ${SRC}/${layer} ${LAYER_ROOT}/${layer}/${layer} SYMBOLIC)
endforeach()

# The desktop's facilities that have browser counterparts in platform/web, engine/web and app/web
# (GLib's escaping, ICU, libmpg123 are not built for the browser), and those the browser has no use
# for: the command line and the single-instance socket (main_web.cpp and tapdown.pre.js do their
# jobs), the desktop device and its link opener (WebDevice).
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES
    ${SRC}/platform/CameraGStreamer.cpp ${SRC}/platform/CameraFromOptions.cpp ${SRC}/platform/CameraClip.cpp
    ${SRC}/platform/NetworkMonitorGio.cpp ${SRC}/platform/NotificationDesktop.cpp ${SRC}/platform/MixerLibrary.cpp
    ${SRC}/platform/ShareServiceDesktop.cpp ${SRC}/platform/ShareUrlsGlib.cpp ${SRC}/platform/Mp3InfoMpg123.cpp
    ${SRC}/platform/TaskQueue.cpp ${SRC}/platform/StorageLock.cpp ${SRC}/platform/FilesLocal.cpp
    ${SRC}/platform/CommandLine.cpp ${SRC}/platform/RuntimeOptions.cpp ${SRC}/platform/InstanceChannel.cpp
    ${SRC}/platform/DesktopDevice.cpp ${SRC}/platform/LinkOpener.cpp)
file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/web/*.cpp)
file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS ${SRC}/engine/*.cpp)
list(REMOVE_ITEM ENGINE_SOURCES ${SRC}/engine/FontLibraryFontconfig.cpp ${SRC}/engine/LineBreaksIcu.cpp
    ${SRC}/engine/CharDirectionIcu.cpp)
file(GLOB ENGINE_WEB_SOURCES CONFIGURE_DEPENDS ${SRC}/engine/web/*.cpp)
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS ${SRC}/app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${SRC}/app/Localization/PluralRulesIcu.cpp)

# Exceptions as WebAssembly's own (the JSON parsers report malformed files by throwing).
# Optimised for size: the code is most of what the first screen waits for.
set(WEB_FLAGS -fwasm-exceptions -Os)
add_compile_options(${WEB_FLAGS})

add_library(tapdown_platform STATIC ${PLATFORM_SOURCES} ${PLATFORM_WEB_SOURCES})
target_include_directories(tapdown_platform PUBLIC ${LAYER_ROOT}/platform ${CMAKE_BINARY_DIR}/generated)
target_include_directories(tapdown_platform SYSTEM PRIVATE ${WEB_ICU_INCLUDE} ${WEB_DR_LIBS})
target_link_libraries(tapdown_platform PUBLIC web_sdl2 PRIVATE web_sdl2_mixer web_sdl2_image
    nlohmann_json::nlohmann_json tapdown_warnings)

add_library(tapdown_engine STATIC ${ENGINE_SOURCES} ${ENGINE_WEB_SOURCES})
target_include_directories(tapdown_engine PUBLIC ${LAYER_ROOT}/engine)
target_link_libraries(tapdown_engine PUBLIC tapdown_platform
    PRIVATE web_sdl2_image web_sdl2_ttf web_pugixml tapdown_warnings)

add_library(tapdown_app STATIC ${APP_SOURCES})
target_include_directories(tapdown_app PUBLIC ${SRC}/app ${SRC})
target_link_libraries(tapdown_app PUBLIC tapdown_engine tapdown_platform PRIVATE web_sdl2_image tapdown_warnings)

add_executable(tapdown ${SRC}/main_web.cpp)
# The link's JavaScript optimiser needs Debian's acorn, wherever the build is started from.
set_target_properties(tapdown PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
target_link_libraries(tapdown PRIVATE tapdown_app web_sdl2_ttf web_harfbuzz web_freetype web_sdl2_mixer
    web_sdl2_image web_pugixml web_sdl2 tapdown_warnings)
set(WEB_PRE_JS "${SRC}/platform/web/tapdown.pre.js")
set(WEB_JS_LIB "${SRC}/platform/web/tapdown.lib.js")
target_link_options(tapdown PRIVATE ${WEB_FLAGS}
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "-sEXPORTED_RUNTIME_METHODS=['FS']" --pre-js "${WEB_PRE_JS}" --js-library "${WEB_JS_LIB}")
set_target_properties(tapdown PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TAPDOWN_WEB_SITE}"
    LINK_DEPENDS "${WEB_PRE_JS};${WEB_JS_LIB}")

# The package beside the app, with the list of its files the page fetches from, then the page.
add_custom_target(web_site ALL
    COMMAND ${CMAKE_COMMAND} -DPACKAGE=${TAPDOWN_WEB_PACKAGE} -DSITE=${TAPDOWN_WEB_SITE}
        -P ${CMAKE_SOURCE_DIR}/cmake/WebPackage.cmake
    COMMAND ${CMAKE_COMMAND} -DSITE=${TAPDOWN_WEB_SITE} -DSOURCE=${CMAKE_SOURCE_DIR}/web
        -DICON=${TAPDOWN_WEB_PACKAGE}/assets/appIcon.png -P ${CMAKE_SOURCE_DIR}/web/MakeSite.cmake
    COMMENT "Laying out the site in ${TAPDOWN_WEB_SITE}"
    VERBATIM)
add_dependencies(web_site tapdown)
