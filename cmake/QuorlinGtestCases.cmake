# Run by CTest, not by CMake: lists the cases of one GoogleTest executable through the command
# that runs it (under Wine for the Windows build, so the listing works where the executable
# cannot run natively) and adds one test per case, named <entry>/<Suite>.<Case>. The listing is
# kept beside the build and made again only when the executable or this entry's script is newer.
#
# Set by the entry's script before it includes this file:
#   quorlin_entry       the entry's name (the executable's, or a run of it such as a locale's)
#   quorlin_executable  the file whose cases are listed
#   quorlin_command     the command line that runs it; case arguments are appended to it
#   quorlin_listing     where the listing is kept
#   quorlin_script      the entry's script (its command line, filter and properties)
# It leaves the case names in quorlin_cases; empty when the listing failed, and then the
# entry runs whole, as one test, so that the failure is seen.

set(quorlin_cases "")
if(NOT EXISTS "${quorlin_listing}"
   OR "${quorlin_executable}" IS_NEWER_THAN "${quorlin_listing}"
   OR "${quorlin_script}" IS_NEWER_THAN "${quorlin_listing}")
  file(REMOVE "${quorlin_listing}")
  if(EXISTS "${quorlin_executable}")
    # Wine makes a missing prefix on first use, which takes a while on a loaded machine.
    execute_process(COMMAND ${quorlin_command} --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                    TIMEOUT 300)
    if(result EQUAL 0)
      file(WRITE "${quorlin_listing}" "${listing}")
    else()
      message(WARNING "${quorlin_entry}: its cases could not be listed (${result}), it runs "
                      "as one test:\n${errors}")
    endif()
  endif()
endif()

if(EXISTS "${quorlin_listing}")
  # "Suite." lines, then "  Case" lines; Windows programs end their lines with CR LF.
  file(STRINGS "${quorlin_listing}" lines)
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)( +#.*)?$")
      list(APPEND quorlin_cases "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
