# The player as WebAssembly: the kit's browser backend in place of fontconfig,
# FluidSynth and eSpeak NG, and the link settings of the page (web/).
get_target_property(kit_sources game_kit SOURCES)
list(REMOVE_ITEM kit_sources kit/audio/MidiSynth.cpp kit/audio/FluidSynthApi.cpp kit/audio/SpeechSynth.cpp)
list(APPEND kit_sources kit/web/WebBackend.cpp kit/web/NoMidiSynth.cpp kit/web/NoSpeechSynth.cpp)
set_property(TARGET game_kit PROPERTY SOURCES ${kit_sources})

target_link_options(Game PRIVATE
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web-library-functions.json")
# SDL's browser audio calls these from its JavaScript (a file: the names begin with $).
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
