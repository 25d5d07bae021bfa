# kadrant_add_forms(<target> <form file>...)
# Converts each text form file ("object Form1: TForm1 ... end") to a binary form stream at
# build time and embeds it in <target> under the upper-case class name, where the form
# constructor looks it up; the backend's kadrant_embed_forms (platform/<backend>/
# KadrantResources.cmake) decides how.
# kadrant_add_icon(<target> <PNG> <ICO>): the program's icon, MAINICON, the same way.
# The converter is the build machine's, kadrant_formconv_host, when there is one (a cross build:
# cmake/KadrantHostTools.cmake in the tree, the SDK's own in the package); otherwise
# kadrant_formconv, which a cross build runs under its emulator.
if(NOT COMMAND kadrant_embed_forms)
  include("${CMAKE_CURRENT_LIST_DIR}/KadrantResources.cmake")
endif()

function(kadrant_add_forms target)
  if(TARGET kadrant_formconv_host)
    set(converter "$<TARGET_FILE:kadrant_formconv_host>")
    if(TARGET kadrant_host_tools)
      add_dependencies(${target} kadrant_host_tools)
    endif()
    set(depends "${converter}")
  elseif(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    # The package's Windows converter (an imported program, which CMake does not run under the
    # emulator by itself).
    set(converter ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:kadrant_formconv>")
    set(depends "$<TARGET_FILE:kadrant_formconv>")
  else()
    set(converter kadrant_formconv)
    set(depends kadrant_formconv)
  endif()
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
      COMMAND ${converter} "${form_path}" "${out}"
      DEPENDS ${depends} "${form_path}"
      COMMENT "Converting form ${form}"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  set_source_files_properties(${outputs} PROPERTIES GENERATED TRUE)
  kadrant_embed_forms(${target} "${CMAKE_CURRENT_BINARY_DIR}/${target}_forms" ${outputs})
endfunction()

function(kadrant_add_icon target png ico)
  kadrant_embed_icon(${target} "${png}" "${ico}")
endfunction()

# kadrant_program_resources(<target> [MANIFEST <file>] [VERSION_RESOURCE <file.rc>]
#                           [PRODUCT <name>] [DESCRIPTION <text>] [COPYRIGHT <text>]
#                           [COMPANY <text>] [VERSION <major.minor.patch.tweak>])
# What a Windows program carries besides its forms and icon. By default every program that
# links Kadrant::platform_main gets, at the end of the configuration:
#   - an application manifest: per-monitor DPI awareness (v2, and per-monitor for systems
#     before it), common controls 6 (the boxes' visual styles), UTF-8 as the active code page,
#     Windows 10 and 11 as the supported systems;
#   - a version resource: product name, description, file and product version, original file
#     name, copyright; from the project() of the program's folder (its name, DESCRIPTION and
#     VERSION) unless given here.
# MANIFEST replaces the manifest by a file of one's own, VERSION_RESOURCE the whole version
# resource by a resource script of one's own. A program that gets its WinMain's main() another
# way gets both by calling this. On the Linux backends nothing is embedded.
function(kadrant_program_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 R "" "MANIFEST;VERSION_RESOURCE;PRODUCT;DESCRIPTION;COPYRIGHT;COMPANY;VERSION" "")
  if(R_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kadrant_program_resources: unknown arguments ${R_UNPARSED_ARGUMENTS}")
  endif()
  if(R_VERSION AND NOT R_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "kadrant_program_resources: VERSION ${R_VERSION} is not up to four numbers")
  endif()
  foreach(file IN ITEMS MANIFEST VERSION_RESOURCE)
    if(R_${file})
      get_filename_component(R_${file} "${R_${file}}" ABSOLUTE)
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY KADRANT_PROGRAM_RESOURCES TRUE)
  foreach(key IN ITEMS MANIFEST VERSION_RESOURCE PRODUCT DESCRIPTION COPYRIGHT COMPANY VERSION)
    if(DEFINED R_${key})
      set_property(TARGET ${target} PROPERTY KADRANT_PROGRAM_${key} "${R_${key}}")
    endif()
  endforeach()
endfunction()
