# All third-party code comes from Debian packages; nothing is fetched.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

if(LB_DESKTOP)
  pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
  find_package(OpenGL REQUIRED)
  find_package(OpenAL REQUIRED)
endif()

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

if(LB_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LB_BENCH)
  find_package(benchmark QUIET)
endif()

# The UI font is taken from the system at build time, never committed.
find_file(LB_FONT_FILE DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu
  NO_DEFAULT_PATH)
