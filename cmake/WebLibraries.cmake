# The libraries of the web build (Emscripten): static archives that
# scripts/build-web.sh built from Debian's source packages into GAME_WEB_PREFIX.
# They stand in for the pkg-config targets of the native build, under the same names.
set(GAME_WEB_PREFIX "$ENV{HOME}/.cache/game-web/prefix" CACHE PATH "Where build-web.sh installed the web libraries")

# Exceptions are caught (the command line, damaged files), so they are compiled in.
add_compile_options(-fexceptions)
# The kit's SSE2 code runs on WebAssembly's SIMD.
add_compile_options(-msimd128 -msse2)
add_link_options(-fexceptions)

function(game_web_library name)
  set(libs)
  foreach(lib ${ARGN})
    set(file ${GAME_WEB_PREFIX}/lib/lib${lib}.a)
    if(NOT EXISTS ${file})
      message(WARNING "${file} is missing: run scripts/build-web.sh first")
    endif()
    list(APPEND libs ${file})
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_PREFIX}/include;${GAME_WEB_PREFIX}/include/SDL2;${GAME_WEB_PREFIX}/include/freetype2;${GAME_WEB_PREFIX}/include/pixman-1"
    INTERFACE_LINK_LIBRARIES "${libs}"
    # Not system folders: they must come before Emscripten's own (older) SDL headers.
    IMPORTED_NO_SYSTEM TRUE)
endfunction()

game_web_library(PkgConfig::SDL2 SDL2_image SDL2 png16 jpeg z)
game_web_library(PkgConfig::PIXMAN pixman-1)
game_web_library(PkgConfig::FT freetype png16 z)
game_web_library(PkgConfig::AUDIO vorbisfile vorbis ogg sndfile mpg123 mp3lame speexdsp)
game_web_library(PkgConfig::LIBZIP zip mbedcrypto z)
game_web_library(PkgConfig::LIBDEFLATE deflate)
# No speech library on the web: the player runs as where it is missing.
set(ESPEAK_NG_LIBRARY "")

# Header-only libraries, copied by build-web.sh from the machine's packages.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_PREFIX}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_PREFIX}/include")
