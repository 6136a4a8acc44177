# The flags every target of the build shares, each an interface target to link.
# The program's own code: warnings on, no exceptions, no RTTI.
add_library(quorlin_warnings INTERFACE)
target_compile_options(quorlin_warnings INTERFACE -Wall -Wextra)
add_library(quorlin_product_flags INTERFACE)
target_link_libraries(quorlin_product_flags INTERFACE quorlin_warnings)
target_compile_options(quorlin_product_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
target_include_directories(quorlin_product_flags INTERFACE ${CMAKE_SOURCE_DIR})

if(WIN32)
  # Japanese literals are written in UTF-8 and held in code page 932 at run time.
  add_library(quorlin_code_page INTERFACE)
  target_compile_options(quorlin_code_page INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=CP932>)
  target_link_libraries(quorlin_product_flags INTERFACE quorlin_code_page)
  # Only Windows' own DLLs at run time: each program carries the compiler's runtimes.
  add_library(quorlin_static_runtime INTERFACE)
  target_link_options(quorlin_static_runtime INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# A build with AddressSanitizer (the native-asan preset) keeps every shared library loaded to
# the end, so that LeakSanitizer's report names the library of each block (see the file).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  add_library(quorlin_keep_libraries_loaded OBJECT
              ${CMAKE_CURRENT_LIST_DIR}/keep_libraries_loaded.cpp)
  link_libraries(quorlin_keep_libraries_loaded)
  # Exported, so that the libraries a program loads later call this one too.
  add_link_options(LINKER:--export-dynamic-symbol=dlclose)
endif()
