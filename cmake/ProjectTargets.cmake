# Helpers that give every project target the same warnings and layout.

option(ENGINE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

option(ENGINE_FUZZ "Also build the libFuzzer executables of fuzz/ (clang; scripts/fuzz)" OFF)

if(ENGINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ENGINE_FUZZ)
  # Coverage for libFuzzer in every library, so the fuzzer sees into the code under test.
  # Clang 14 cannot emit the "function" check of UBSan together with that coverage in some
  # coroutines ("Cannot represent a difference across sections"); the other checks stay.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 with optimisation reports std::string concatenation as overlapping copies (GCC bug
  # 105329) and the standard library's own std::function and std::optional members inside
  # <regex> and <variant> as uninitialised (GCC bug 105562); both are false and break -Werror.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-maybe-uninitialized)
  endif()
  # In a unity build each source is included into a batch file, so GCC takes a class that keeps
  # a file's anonymous-namespace type as a member for one defined in a header and warns; the
  # one-file-per-unit build (the debug preset) still checks it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
                           $<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>)
  endif()
endfunction()

# project_library(NAME SOURCES ... [DEPS ...]): a static library whose includes read
# "engine/core/world.h". Each library's include folder holds only its own folder (a link in the
# build tree, e.g. include/engine_core/engine/core), so it sees its own headers and those of the
# libraries it links and nothing else: an include of a module it does not depend on fails.
function(project_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(include_root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(link_parent ${include_root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  project_warnings(${name})
endfunction()

# project_test(NAME SOURCES ... [DEPS ...]): a GoogleTest executable registered with CTest. Each
# runs in a home folder of its own (tests/test_home.cpp).
function(project_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Tests sit above everything: their own helpers are included as "tests/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/test_home.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  project_warnings(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
