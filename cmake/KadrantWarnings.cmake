# Warnings for the project's own targets: kadrant_warnings(target)
function(kadrant_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-qual -Wformat=2)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports overlapping copies inside std::string's own code (a known false
    # positive of -Wrestrict); it stays a warning, not an error.
    target_compile_options(${target} PRIVATE -Wshadow=local -Wno-error=restrict)
  else()
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
  endif()
  if(KADRANT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
