# Helpers so that each module's CMakeLists.txt stays a few lines long.

function(lb_warnings target)
  # Clang (emcc) spells GCC's -Wshadow=local its own way.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(shadow -Wshadow-uncaptured-local)
  else()
    set(shadow -Wshadow=local)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${shadow}
    -Wnon-virtual-dtor -Woverloaded-virtual)
  if(LB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lb_library(NAME SOURCES a.cpp ... DEPS lib ...)  -- a static library of ours.
# Without SOURCES the folder's .cpp files are taken.
function(lb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  lb_warnings(${name})
endfunction()

# lb_test(NAME SOURCES a.cpp ... DEPS lib ... [TIMEOUT s] [ENVIRONMENT VAR=value ...]
#         [LOCK name]) -- a GoogleTest executable, each test registered with
# CTest on its own, with a timeout; tests holding the same lock never run at
# the same time.
function(lb_test name)
  if(NOT LB_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;LOCK" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LB_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lb_warnings(${name})
  # What a test exercises lives in the libraries, built as the preset says;
  # the test's own code is assertions and set-up, and optimising it took
  # about 40 % of the optimised build's time for nothing the tests measure.
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    target_compile_options(${name} PRIVATE -O0)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
