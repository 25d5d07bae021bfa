# The Win32 backend's packages, and its way of embedding: a resource script per target,
# compiled by the resource compiler (windres) into the executable. Form streams are RCDATA
# resources named after the form's class, the icon is the ICON resource MAINICON.
#   kadrant_embed_forms(<target> <folder> <stream>...)   streams named after their resource
#   kadrant_embed_icon(<target> <PNG> <ICO>)             the ICO; the PNG is the other backend's
enable_language(RC)
find_package(OpenGL REQUIRED)

function(kadrant_embed_forms target folder)
  set(script "")
  foreach(stream IN LISTS ARGN)
    get_filename_component(name "${stream}" NAME)
    string(APPEND script "${name} RCDATA \"${stream}\"\n")
  endforeach()
  set(rc "${folder}.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "${script}" @ONLY)
  # The streams are made at build time: the script is compiled after them.
  target_sources(${target} PRIVATE "${rc}" ${ARGN})
  set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY TRUE)
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${ARGN}")
endfunction()

function(kadrant_embed_icon target png ico)
  get_filename_component(ico_path "${ico}" ABSOLUTE)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_icon.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "MAINICON ICON \"${ico_path}\"\n" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${ico_path}")
endfunction()

# What the pkg-config file (cmake/kadrant.pc.in) says of this backend.
set(KADRANT_PC_REQUIRES "")
set(KADRANT_PC_FORMS "with windres as RCDATA resources named <CLASS>")
