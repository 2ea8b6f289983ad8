# The browser build's libraries, under the names the desktop build gets from pkg-config and
# find_package, so the rest of the tree links the same targets on every platform.
# scripts/web-deps builds them with emscripten from Debian's sources into
# build/web-deps/prefix (static, no threads, -O2, C++ with wasm exceptions).
set(QUENDAL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/web-deps put the browser build's libraries")
set(_web "${QUENDAL_WEB_DEPS}")
foreach(_lib z freetype harfbuzz SDL2 BulletDynamics BulletCollision LinearMath stb imgui)
  if(NOT EXISTS "${_web}/lib/lib${_lib}.a")
    message(FATAL_ERROR "${_web}/lib/lib${_lib}.a is missing: run scripts/web-deps first")
  endif()
endforeach()

# The libraries' C++ throws and catches with wasm exceptions, so the game's code does too
# (an exception thrown another way aborts the page).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Links at -O1 and above run emscripten's JavaScript optimizer, which needs Debian's node
# modules; the link is run with them unless the environment already names a folder.
if(NOT DEFINED ENV{NODE_PATH} AND NOT CMAKE_CXX_LINKER_LAUNCHER)
  foreach(_dir /usr/share/nodejs /usr/lib/nodejs /usr/local/lib/node_modules)
    if(EXISTS "${_dir}/acorn")
      set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${_dir})
      set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${_dir})
      break()
    endif()
  endforeach()
endif()

# quendal_web_library(TARGET [INCLUDES dir...] [LIBS lib-or-target...] [LINK_OPTIONS opt...])
function(quendal_web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDES;LIBS;LINK_OPTIONS")
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${arg_INCLUDES})
  endif()
  if(arg_LIBS)
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${arg_LIBS})
  endif()
  if(arg_LINK_OPTIONS)
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_OPTIONS ${arg_LINK_OPTIONS})
  endif()
endfunction()

quendal_web_library(ZLIB::ZLIB INCLUDES "${_web}/include" LIBS "${_web}/lib/libz.a")
# race/ asks find_package(ZLIB) too: it finds these and keeps the target above.
set(ZLIB_INCLUDE_DIR "${_web}/include" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${_web}/lib/libz.a" CACHE FILEPATH "" FORCE)

quendal_web_library(PkgConfig::FREETYPE INCLUDES "${_web}/include/freetype2"
  LIBS "${_web}/lib/libfreetype.a" ZLIB::ZLIB)
quendal_web_library(PkgConfig::HARFBUZZ INCLUDES "${_web}/include/harfbuzz"
  LIBS "${_web}/lib/libharfbuzz.a" PkgConfig::FREETYPE)
quendal_web_library(PkgConfig::SDL2 INCLUDES "${_web}/include/SDL2" "${_web}/include"
  LIBS "${_web}/lib/libSDL2.a")
quendal_web_library(PkgConfig::BULLET INCLUDES "${_web}/include/bullet"
  LIBS "${_web}/lib/libBulletDynamics.a" "${_web}/lib/libBulletCollision.a"
       "${_web}/lib/libLinearMath.a")
quendal_web_library(PkgConfig::STB INCLUDES "${_web}/include/stb" LIBS "${_web}/lib/libstb.a")
# As on the desktop: the FreeType builder is in the archive and stb packs the atlas.
quendal_web_library(PkgConfig::IMGUI INCLUDES "${_web}/include/imgui" "${_web}/include/stb"
  "${_web}/include" LIBS "${_web}/lib/libimgui.a" PkgConfig::FREETYPE PkgConfig::STB)
# OpenAL is emscripten's own, on Web Audio.
quendal_web_library(PkgConfig::OPENAL LIBS -lopenal)
# GL is WebGL 2, linked directly; <epoxy/gl.h> is our header for it.
quendal_web_library(PkgConfig::EPOXY INCLUDES "${CMAKE_CURRENT_LIST_DIR}/../engine/render/web"
  LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
quendal_web_library(glm::glm INCLUDES "${_web}/include")
quendal_web_library(nlohmann_json::nlohmann_json INCLUDES "${_web}/include")
# No threads in a page served without cross-origin isolation.
quendal_web_library(Threads::Threads)

# What the tree reads of the pkg-config results besides the targets.
set(SDL2_INCLUDE_DIRS "${_web}/include/SDL2" "${_web}/include")
set(SDL2_CFLAGS_OTHER "")
set(OPENAL_INCLUDE_DIRS "${EMSCRIPTEN_SYSROOT}/include/AL")
set(OPENAL_CFLAGS_OTHER "")
set(IMGUI_INCLUDEDIR "${_web}/include/imgui")
# Dear ImGui's OpenGL 3 renderer source, which engine/gui compiles on our GL header.
set(QUENDAL_IMGUI_OPENGL3_SOURCE "${_web}/share/imgui/backends/imgui_impl_opengl3.cpp"
  CACHE FILEPATH "" FORCE)
