# km_add_gtest_suites(TARGET [EXTRA_ENVIRONMENT suite-pattern env...]) registers one ctest test
# per GoogleTest suite of TARGET instead of one per test case.
#
# The sanitised test binary is hundreds of megabytes and registers every component type, scene
# fixture and command table before main(): starting it costs about a third of a second of CPU,
# and two thousand cases started one by one spent more time starting than testing. A suite's
# cases share their fixtures' set-up and tear-down anyway, so running them in one process
# tests the same things; a failure still names the case (GoogleTest's own output, shown on
# failure) and a suite can be rerun alone with `ctest -R '^Suite$'` or its cases with
# `--gtest_filter`.
#
# The list is read from the binary after each link (as gtest_discover_tests does), so a new
# suite needs no CMake line.
include_guard(GLOBAL)

set(_km_gtest_suites_script ${CMAKE_CURRENT_LIST_DIR}/gtest_suites_list.cmake)

# SUITE_ENV is a list of alternating entries: a regular expression matched against the suite
# name, and the ENVIRONMENT_MODIFICATION entry given to the suites it matches (the first match
# wins). ENVIRONMENT and ENVIRONMENT_MODIFICATION apply to every suite.
function(km_add_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ENVIRONMENT;ENVIRONMENT_MODIFICATION;SUITE_ENV")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 900)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  # Lists go to the script through files: semicolons and equals signs in them would not survive
  # a -D argument.
  set(args_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_args.cmake")
  file(WRITE ${args_file}
    "set(km_environment [==[${arg_ENVIRONMENT}]==])\n"
    "set(km_environment_modification [==[${arg_ENVIRONMENT_MODIFICATION}]==])\n"
    "set(km_suite_env [==[${arg_SUITE_ENV}]==])\n"
    "set(km_timeout ${arg_TIMEOUT})\n")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "KM_EXECUTABLE=$<TARGET_FILE:${target}>" -D "KM_OUTPUT=${list_file}"
            -D "KM_ARGS=${args_file}" -P ${_km_gtest_suites_script}
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
