# Compile flags shared by every target of the system.
#
# Texts inside the system are Windows-1251 bytes: sources are UTF-8 and every
# narrow literal is turned into CP1251 by the compiler.
function(orvena_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter
    -finput-charset=UTF-8 -fexec-charset=CP1251)
  # Parsing the shared headers costs most of a source's compile time: sources
  # are joined in batches of a few, so the headers are parsed once a batch
  # and two cores still have batches to share. A source whose file-local
  # names clash with a neighbour's stays out with SKIP_UNITY_BUILD_INCLUSION.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # A joined source is an included file to the compiler, which then takes a
  # class deriving from one in its own file's anonymous namespace (every test
  # fixture there) for a type shared between files. It is not.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# The test programs' own code checks; the libraries it calls do the work. It
# is compiled without optimisation, which halves the time its many expanded
# assertions cost the compiler (most of the build is test code) and costs the
# runs next to nothing. Everything that shares its precompiled header must be
# compiled so too.
function(orvena_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# A test program: GoogleTest, headless Qt, registered with CTest as one test
# that runs all of its cases in one process (a process a case would spend
# more on starting, loading the libraries and the sanitizer's exit checks than
# on most cases). The process runs under cmake/runcases, which names a case
# that crashes or hangs and runs the cases after it in a new process. One
# case is run with
#   build/bin/PROGRAM --gtest_filter=Suite.Case
# The locale is the caller's: the suite also runs under the Russian one.
#   orvena_test(PROGRAM [SPLIT FILTER] SOURCES...)
# A program with a case that takes longer than most programs names it (a
# GoogleTest filter) after SPLIT, beside its sources: it then runs as two
# tests of CTest, so that two cores share it, PROGRAM_part with the cases
# named and PROGRAM with every other (a new one among them). The runner
# fails a test that runs no case, so a case renamed away from the filter
# fails PROGRAM_part.
function(orvena_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SPLIT" "")
  add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
  orvena_target(${target})
  orvena_test_code(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main orvtestsupport)
  if(ORVENA_PCH)
    # A header precompiled for the test support; -fPIC as there, or the
    # compiler refuses it. Which one is known once the directory has said
    # what the program links.
    target_compile_options(${target} PRIVATE -fPIC)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL orvena_test_pch [[${target}]])")
  endif()
  if(arg_SPLIT)
    add_test(NAME ${target} COMMAND ${PROJECT_SOURCE_DIR}/cmake/runcases $<TARGET_FILE:${target}>
                                    --gtest_filter=-${arg_SPLIT})
    add_test(NAME ${target}_part COMMAND ${PROJECT_SOURCE_DIR}/cmake/runcases $<TARGET_FILE:${target}>
                                         --gtest_filter=${arg_SPLIT})
    set(tests ${target} ${target}_part)
  else()
    add_test(NAME ${target} COMMAND ${PROJECT_SOURCE_DIR}/cmake/runcases $<TARGET_FILE:${target}>)
    set(tests ${target})
  endif()
  foreach(test ${tests})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    orvena_test_cost(${test})
  endforeach()
endfunction()

# The seconds the longest test programs take under the sanitizers on two
# cores. CTest starts the costliest first when it has no times of its own
# (a fresh build folder, as on CI): started last, in the order they are
# defined, the longest ran alone at the end while the other cores idled.
set(orvena_test_costs
  workkit_tests_part=150 DrawingsKeepTheirNames=125 workkit_tests=65
  sequence_tests=53 runcases_names_the_stopping_case=40 exchange_tests=29
  objects_make_prints_tests=19 adjust_tests=18 ui_tests=7 wiring_tests=7 shell_tests=5)
function(orvena_test_cost test)
  foreach(entry ${orvena_test_costs})
    if(entry MATCHES "^${test}=(.*)$")
      set_tests_properties(${test} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# A test program that makes windows (it links orvtestui) and meets Qt's
# headers (it drives windows with Qt's test library, or a source includes
# them) takes the header that has Qt's widgets parsed too; any other, the
# one of GoogleTest and the standard library alone, which is half the size
# and so half as slow to load.
function(orvena_test_pch target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(pch orvtestsupport)
  if(TARGET orvtestui AND orvtestui IN_LIST libs)
    if(Qt6::Test IN_LIST libs)
      set(pch orvtestui)
    else()
      get_target_property(sources ${target} SOURCES)
      foreach(source ${sources})
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(STRINGS ${path} qt REGEX "^#include <Q" LIMIT_COUNT 1)
        if(qt)
          set(pch orvtestui)
          break()
        endif()
      endforeach()
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()
