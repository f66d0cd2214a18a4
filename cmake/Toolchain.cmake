# The supported compiler is clang 16 (Debian 12's clang-16). g++ 12 miscompiles C++20 coroutines
# under optimisation: a co_await inside a conditional expression, temporaries of an awaited call
# and braced lists across a suspension were destroyed twice, and the optimised build corrupted
# memory where the -O0 sanitizer build passed. Included before project(), so that a plain
# `cmake -S . -B build` picks it; a compiler given on the command line or in CXX still wins and
# is checked after project().
if(NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  find_program(RIDODOR_CLANGXX NAMES clang++-16)
  if(RIDODOR_CLANGXX)
    set(CMAKE_CXX_COMPILER ${RIDODOR_CLANGXX} CACHE FILEPATH "C++ compiler")
  endif()
endif()

# After project(): refuse what is known to miscompile this code.
macro(ridodor_check_compiler)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    message(FATAL_ERROR
      "g++ ${CMAKE_CXX_COMPILER_VERSION} miscompiles this project's coroutines when optimising. "
      "Install clang-16 (scripts/setup-deps does) and configure a new build folder, or pass "
      "-DCMAKE_CXX_COMPILER=clang++-16.")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(WARNING "clang ${CMAKE_CXX_COMPILER_VERSION}: the supported compiler is clang 16.")
  endif()
endmacro()
