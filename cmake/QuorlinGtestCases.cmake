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
    # Into files, not pipes: Wine's system processes, which linger for seconds after the
    # program, would hold pipes open that long. Wine makes a missing prefix on first use,
    # which takes a while on a loaded machine.
    execute_process(COMMAND ${quorlin_command} --gtest_list_tests
                    OUTPUT_FILE "${quorlin_listing}.new" ERROR_FILE "${quorlin_listing}.errors"
                    RESULT_VARIABLE result TIMEOUT 300)
    if(result EQUAL 0)
      file(RENAME "${quorlin_listing}.new" "${quorlin_listing}")
    else()
      file(READ "${quorlin_listing}.errors" errors)
      message(WARNING "${quorlin_entry}: its cases could not be listed (${result}), it runs "
                      "as one test:\n${errors}")
    endif()
    file(REMOVE "${quorlin_listing}.new" "${quorlin_listing}.errors")
  endif()
endif()

if(EXISTS "${quorlin_listing}")
  # "Suite." lines, then "  Case" lines; Windows programs end their lines with CR LF. Disabled
  # cases stay out, as a run of the whole executable leaves them out.
  file(STRINGS "${quorlin_listing}" lines)
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(NOT suite STREQUAL "" AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)( +#.*)?$")
      set(found "${suite}.${CMAKE_MATCH_1}")
      if(NOT found MATCHES "(^|[./])DISABLED_")
        list(APPEND quorlin_cases "${found}")
      endif()
    endif()
  endforeach()
endif()
