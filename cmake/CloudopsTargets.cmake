# The standard headers that most test and benchmark sources include.
set(CLOUDOPS_STD_HEADERS <algorithm> <atomic> <cfloat> <climits> <cmath> <cstdint> <cstdio>
    <cstring> <functional> <map> <memory> <mutex> <string> <utility> <vector>)

# GCC takes the headers of a precompiled header without the warnings that
# libstdc++ turns off around its own string code (the #pragma GCC diagnostic
# of <bits/char_traits.h>), and then reports std::string's own copies as out
# of bounds. The test and benchmark programs, whose precompiled header holds
# <string>, build without those three warnings.
set(CLOUDOPS_PCH_WARNINGS)
if(CLOUDOPS_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CLOUDOPS_PCH_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# cloudops_module_library(<target> <folder>...)
# A static library made of every .cpp under src/<folder>. Module code is built
# with hidden visibility so that the shared module exports nothing by accident.
function(cloudops_module_library target)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  find_package(Threads REQUIRED)
  target_link_libraries(${target} PUBLIC Threads::Threads)
endfunction()

# cloudops_test(<name> FOLDERS <folder>... [SUPPORT <lib>] [LIBS <libs>...] [EXCLUDE <regex>]
#               [HEADERS <header>...])
# One GoogleTest program per tested folder, discovered test by test, or with
# CLOUDOPS_TEST_SHARDS > 0 run as that many shards (GoogleTest's own sharding:
# each shard runs every N-th test in one process). Sources whose path matches
# EXCLUDE stay out (they build a program of their own). SUPPORT names the
# test support library (default cloudops_test_support: the whole module and
# the host; the tests of the base need only cloudops_test_host_support).
# The programs share one precompiled header of GoogleTest and the standard
# headers (cloudops_test_pch in tests/CMakeLists.txt); a program given
# HEADERS precompiles its own with those added (Eigen for the tests that
# check against it).
function(cloudops_test name)
  cmake_parse_arguments(T "" "EXCLUDE;SUPPORT" "FOLDERS;LIBS;HEADERS" ${ARGN})
  if(NOT T_SUPPORT)
    set(T_SUPPORT cloudops_test_support)
  endif()
  set(sources)
  foreach(folder IN LISTS T_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(T_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "${T_EXCLUDE}")
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_SUPPORT} ${T_LIBS} GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${CLOUDOPS_PCH_WARNINGS} ${CLOUDOPS_TEST_OPTIONS})
  if(CLOUDOPS_PCH AND T_HEADERS)
    target_precompile_headers(${name} PRIVATE ${CLOUDOPS_TEST_HEADERS} ${T_HEADERS})
  elseif(CLOUDOPS_PCH)
    target_precompile_headers(${name} REUSE_FROM cloudops_test_pch)
  endif()
  if(CLOUDOPS_TEST_SHARDS GREATER 0)
    math(EXPR last "${CLOUDOPS_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}/shard-${shard} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${name}/shard-${shard} PROPERTIES TIMEOUT 3600 ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${CLOUDOPS_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
