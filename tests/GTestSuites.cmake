# Registers a GoogleTest binary with ctest as one test per test suite (a
# process each), named "<binary>:<suite>", instead of one process per test
# case. A failing suite's output shows the failing cases by name.
# -DQM_TEST_PER_CASE=ON registers every case on its own, as before.
option(QM_TEST_PER_CASE "One ctest test (and process) per test case" OFF)
set(QM_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest_suites.cmake)

function(qm_add_gtests target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  if(QM_TEST_PER_CASE)
    if(ARG_ENVIRONMENT)
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    else()
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
    endif()
    return()
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D BIN=$<TARGET_FILE:${target}> -D NAME=${target} -D OUT=${out}
            -D "ENVIRONMENT=${ARG_ENVIRONMENT}" -P ${QM_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${out}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${out})
endfunction()
