# The web build: Debian's emscripten.
# emcc's JavaScript optimiser loads acorn, which Debian keeps in its own node folder.
set(ENV{NODE_PATH} "/usr/share/nodejs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Linking happens later, in the build tool's environment: give it the same folder.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs")
