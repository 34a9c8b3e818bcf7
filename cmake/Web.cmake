# The browser build (emcc). Header-only libraries come from the machine's
# Debian packages; Bullet and SQLite are compiled from the Debian source
# packages scripts/setup-deps unpacks into a cache outside the repository.
# GLFW 3, WebGL 2 and OpenAL are emscripten's own built-in libraries.
set(LB_WEB_SRC "$ENV{HOME}/.cache/longbar/web-src" CACHE PATH
  "Where scripts/setup-deps web unpacked the Bullet and SQLite sources")
if(NOT EXISTS ${LB_WEB_SRC}/bullet/src/btBulletDynamicsAll.cpp OR
   NOT EXISTS ${LB_WEB_SRC}/sqlite/sqlite3.c)
  message(FATAL_ERROR "no web sources in ${LB_WEB_SRC}: run scripts/setup-deps web")
endif()

# The game catches the exceptions of refused data (a damaged file, a bad
# scene): they must be thrown and caught here too, not abort the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# GCC-only switches of some modules, and the coroutine shim below, are not
# faults of the code.
add_compile_options(-Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)

# Only the wanted folders of /usr/include are shown to emcc: the whole folder
# would bring the host's C library headers in.
set(LB_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${LB_WEB_INCLUDE})
foreach(dir nlohmann glm)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} missing: run scripts/setup-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${LB_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
# stb is linked header by header: the renderer includes its folder's parent,
# which through a linked folder would be /usr/include again.
file(GLOB stb_headers /usr/include/stb/*.h)
file(MAKE_DIRECTORY ${LB_WEB_INCLUDE}/stb)
foreach(header IN LISTS stb_headers)
  get_filename_component(name ${header} NAME)
  file(CREATE_LINK ${header} ${LB_WEB_INCLUDE}/stb/${name} SYMBOLIC)
endforeach()

# emcc 3.1.6's C++ library has coroutines only under std::experimental; this
# generated header gives them their standard names. Written only when its
# text changes, so that configuring again rebuilds nothing.
file(CONFIGURE OUTPUT ${LB_WEB_INCLUDE}/coroutine @ONLY CONTENT [=[
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
]=])

# Nor does it parse floating-point numbers with from_chars; the simulator's
# options do. strtod in the "C" locale reads the same numbers.
file(CONFIGURE OUTPUT ${LB_WEB_INCLUDE}/charconv @ONLY CONTENT [=[
#pragma once
#include_next <charconv>
#include <cerrno>
#include <cstdlib>
#include <string>
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text.c_str()), errc::result_out_of_range};
    value = parsed;
    return {first + (end - text.c_str()), errc{}};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    double wide = 0;
    const from_chars_result r = from_chars(first, last, wide, format);
    if (r.ec == errc{}) value = static_cast<float>(wide);
    return r;
}
}  // namespace std
]=])

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${LB_WEB_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${LB_WEB_INCLUDE})
set(STB_INCLUDE_DIR ${LB_WEB_INCLUDE}/stb)
# No pthreads on the web build: the libraries that ask for threads get none.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(lb_web_bullet STATIC
  ${LB_WEB_SRC}/bullet/src/btLinearMathAll.cpp
  ${LB_WEB_SRC}/bullet/src/btBulletCollisionAll.cpp
  ${LB_WEB_SRC}/bullet/src/btBulletDynamicsAll.cpp)
target_include_directories(lb_web_bullet SYSTEM PUBLIC ${LB_WEB_SRC}/bullet/src)
target_compile_options(lb_web_bullet PRIVATE -w -O2)
add_library(PkgConfig::BULLET ALIAS lb_web_bullet)

add_library(lb_web_sqlite STATIC ${LB_WEB_SRC}/sqlite/sqlite3.c)
target_include_directories(lb_web_sqlite SYSTEM PUBLIC ${LB_WEB_SRC}/sqlite)
target_compile_definitions(lb_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(lb_web_sqlite PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS lb_web_sqlite)

# GL through emscripten's WebGL 2 headers and library.
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
set(OPENAL_FOUND TRUE)
set(OPENAL_INCLUDE_DIR "")
set(OPENAL_LIBRARY openal)

find_file(LB_FONT_FILE DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
