# Cross build to WebAssembly with Debian's emscripten package (the web preset). The programs
# become NAME.js and NAME.wasm, which web/ turns into the site and the node launchers.
set(emscripten_root /usr/share/emscripten)
if(DEFINED ENV{EMSCRIPTEN})
    set(emscripten_root $ENV{EMSCRIPTEN})
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's linker runs its JavaScript optimiser under the system's node, which finds the
# parser it needs only among Debian's node modules: at configure time through this process's
# environment, at build time through a launcher in front of every compile and link.
set(node_modules /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH})
    set(node_modules "$ENV{NODE_PATH}")
endif()
set(ENV{NODE_PATH} "${node_modules}")
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${node_modules})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${node_modules})

# The C++ library that comes with this emscripten predates std::bit_cast.
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/emscripten-bit-cast.hpp")
