# Warnings for the project's own targets: kadrant_warnings(target)
function(kadrant_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-qual -Wformat=2)
  if(KADRANT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
