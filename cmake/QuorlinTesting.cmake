# GoogleTest from Debian's sources, built with this build's compiler.
if(BUILD_TESTING)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# quorlin_add_gtest_cases(<entry> EXECUTABLE <file> COMMAND ... [TIMEOUT s] [LABELS ...]
#                         [ENVIRONMENT ...] [FIXTURES_REQUIRED ...])
# One CTest test per case of a GoogleTest executable, <entry>/<Suite>.<Case>, each running
# COMMAND with the case's --gtest_filter appended (a filter in COMMAND chooses the cases
# listed). As with add_test, a COMMAND that starts with an executable target runs that target
# (through the emulator where there is one). The cases are listed when CTest starts
# (cmake/QuorlinGtestCases.cmake), through COMMAND, so a Windows executable is listed under
# Wine. Each case runs in a process of its own: the cases of this project set up what they
# need themselves.
# Not CMake's gtest_discover_tests: that lists through a pipe, which Wine's processes hold open.
function(quorlin_add_gtest_cases entry)
  cmake_parse_arguments(arg "" "EXECUTABLE;TIMEOUT"
                        "COMMAND;LABELS;ENVIRONMENT;FIXTURES_REQUIRED" ${ARGN})
  list(GET arg_COMMAND 0 program)
  if(TARGET ${program})
    list(REMOVE_AT arg_COMMAND 0)
    list(PREPEND arg_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  # The properties as literal arguments of set_tests_properties; brackets keep lists whole.
  set(properties "TIMEOUT ${arg_TIMEOUT}")
  foreach(property LABELS ENVIRONMENT FIXTURES_REQUIRED)
    if(arg_${property})
      string(APPEND properties " ${property} [==[${arg_${property}}]==]")
    endif()
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${entry}_cases.cmake)
  file(GENERATE OUTPUT ${script} CONTENT "\
set(quorlin_entry [==[${entry}]==])
set(quorlin_executable [==[${arg_EXECUTABLE}]==])
set(quorlin_command [==[${arg_COMMAND}]==])
set(quorlin_listing [==[${CMAKE_CURRENT_BINARY_DIR}/${entry}_cases.txt]==])
set(quorlin_script [==[${script}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/QuorlinGtestCases.cmake]==])
foreach(case IN LISTS quorlin_cases)
  add_test(${entry}/\${case} \${quorlin_command} --gtest_filter=\${case})
  set_tests_properties(${entry}/\${case} PROPERTIES ${properties}
                       SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])
endforeach()
if(NOT quorlin_cases)
  add_test(${entry} \${quorlin_command})
  set_tests_properties(${entry} PROPERTIES ${properties})
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# quorlin_add_gtest(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [LABELS ...] [ENVIRONMENT ...]
#                   [COMMAND ...] [LOCALE_RUNS_ONLY])
# A GoogleTest executable and one CTest test per case of it (quorlin_add_gtest_cases). Windows
# ones run through the Wine emulator unless COMMAND gives the command line that runs the
# executable instead (the case's arguments are appended to it). Windows ones are labelled
# "wine" as well as with LABELS and need the session fixture wine_session; the timeout (300 s
# unless given) is for each case. LOCALE_RUNS_ONLY: its cases run only where
# quorlin_add_locale_run registers them, not in the build's own prefix.
function(quorlin_add_gtest name)
  cmake_parse_arguments(arg "LOCALE_RUNS_ONLY" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;COMMAND"
                        ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main quorlin_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set(fixtures "")
  if(WIN32)
    # Self-contained test executables: no runtime DLLs beside them.
    target_link_libraries(${name} PRIVATE quorlin_static_runtime quorlin_code_page)
    list(APPEND arg_LABELS wine)
    # The build's prefix with a session kept for the run (tests/support).
    set(fixtures wine_session)
  endif()
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${name})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  # Runs of the same executable in other conditions (quorlin_add_locale_run) take these.
  set_target_properties(${name} PROPERTIES QUORLIN_TEST_TIMEOUT ${arg_TIMEOUT}
                                           QUORLIN_TEST_LABELS "${arg_LABELS}")
  if(NOT arg_LOCALE_RUNS_ONLY)
    quorlin_add_gtest_cases(${name} EXECUTABLE $<TARGET_FILE:${name}> COMMAND ${arg_COMMAND}
                            TIMEOUT ${arg_TIMEOUT} LABELS ${arg_LABELS}
                            ENVIRONMENT ${arg_ENVIRONMENT} FIXTURES_REQUIRED ${fixtures})
  endif()
endfunction()
