# The shared main() of the area binaries; also used by the devserver's standalone build.
if(NOT TARGET ridodor-test-main)
  add_library(ridodor-test-main STATIC
    ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_registry.h)
  target_include_directories(ridodor-test-main PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(ridodor-test-main PUBLIC Qt6::Test)
endif()

# One binary per area holding the area's QtTest classes. CTest runs each class as its own test,
# named after its file, in its own process: `ctest -R test_kit_formats` still picks one class.
#   ridodor_add_test_area(kit TESTS a.cpp b.cpp [SOURCES helper.cpp] [LIBS ...] [PREFIX p.]
#                         [TIMEOUT s] [PCH_FROM target] [ENVIRONMENT ...])
function(ridodor_add_test_area area)
  cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT;PCH_FROM" "TESTS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  set(target tests-${area})
  add_executable(${target} ${ARG_TESTS} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ridodor-test-main ${ARG_LIBS})
  if(ARG_PCH_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_PCH_FROM})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  foreach(src IN LISTS ARG_TESTS)
    get_filename_component(name ${src} NAME_WE)
    add_test(NAME ${ARG_PREFIX}${name} COMMAND ${target} ${name})
    set_tests_properties(${ARG_PREFIX}${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(ARG_ENVIRONMENT)
      set_tests_properties(${ARG_PREFIX}${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    # The same class once more under valgrind, labelled so that `ctest -L valgrind` runs these
    # and `ctest -LE valgrind` the rest.
    if(RIDODOR_VALGRIND AND area IN_LIST RIDODOR_VALGRIND_AREAS)
      add_test(NAME valgrind.${ARG_PREFIX}${name}
               COMMAND ${RIDODOR_VALGRIND} -q --error-exitcode=99 --num-callers=30
                       --suppressions=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/valgrind.supp
                       $<TARGET_FILE:${target}> ${name})
      math(EXPR slow "${ARG_TIMEOUT} * 4")
      # PCRE2's JIT code reads past the ends of its buffers on purpose; valgrind cannot tell.
      set_tests_properties(valgrind.${ARG_PREFIX}${name} PROPERTIES TIMEOUT ${slow} LABELS valgrind
                           ENVIRONMENT "${ARG_ENVIRONMENT};QT_ENABLE_REGEXP_JIT=0")
    endif()
  endforeach()
endfunction()
