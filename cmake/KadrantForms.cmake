# kadrant_add_forms(<target> <form file>...)
# Converts each text form file ("object Form1: TForm1 ... end") to a binary form stream at
# build time and embeds it in <target> through Qt's resource system as ":/forms/<CLASS>",
# the upper-case class name, where the form constructor looks it up.
function(kadrant_add_forms target)
  set(outputs)
  foreach(form IN LISTS ARGN)
    get_filename_component(form_path "${form}" ABSOLUTE)
    file(READ "${form_path}" form_text)
    if(NOT form_text MATCHES "object[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*:[ \t]*([A-Za-z_][A-Za-z0-9_]*)")
      message(FATAL_ERROR "${form}: no 'object Name: TClass' line")
    endif()
    string(TOUPPER "${CMAKE_MATCH_1}" resource)
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_forms")
    set(out "${out_dir}/${resource}")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
      COMMAND kadrant_formconv "${form_path}" "${out}"
      DEPENDS kadrant_formconv "${form_path}"
      COMMENT "Converting form ${form}"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  set_source_files_properties(${outputs} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} "${target}_forms"
    PREFIX "/forms"
    BASE "${CMAKE_CURRENT_BINARY_DIR}/${target}_forms"
    FILES ${outputs})
endfunction()
