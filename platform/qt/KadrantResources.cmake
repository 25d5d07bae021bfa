# The Qt backend's packages, and its way of embedding: form streams as ":/forms/<CLASS>" and
# the icon as ":/icons/MAINICON" in Qt's resource system.
#   kadrant_embed_forms(<target> <folder> <stream>...)   streams named after their resource
#   kadrant_embed_icon(<target> <PNG> <ICO>)             the PNG; the ICO is Windows'
# Both run Qt's resource compiler, rcc, themselves and compile its output into the program, the
# way a build by hand does (docs/guide.md): Qt's own CMake functions work only in the folder that
# found Qt, and these serve targets of any folder, also of a project that includes the tree.
if(NOT TARGET Qt6::rcc)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)
endif()
if(NOT DEFINED OpenGL_GL_PREFERENCE)
  set(OpenGL_GL_PREFERENCE GLVND)
endif()
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xi)
  message(FATAL_ERROR "libXi not found (Debian: libxi-dev)")
endif()

get_target_property(kadrant_rcc Qt6::rcc IMPORTED_LOCATION)
if(NOT kadrant_rcc)
  get_target_property(kadrant_rcc_configurations Qt6::rcc IMPORTED_CONFIGURATIONS)
  list(GET kadrant_rcc_configurations 0 kadrant_rcc_configuration)
  get_target_property(kadrant_rcc Qt6::rcc IMPORTED_LOCATION_${kadrant_rcc_configuration})
endif()
set_property(GLOBAL PROPERTY KADRANT_QT_RCC "${kadrant_rcc}")

# What the pkg-config file (cmake/kadrant.pc.in) says of this backend.
set(KADRANT_PC_REQUIRES "Qt6Widgets Qt6Gui Qt6Core gl glu x11 xi")
# The Debian -dev packages of the libraries this backend's static library needs.
set(KADRANT_DEB_BACKEND_DEV_DEPENDS "qt6-base-dev, libgl-dev, libglu1-mesa-dev, libx11-dev, libxi-dev")
set(KADRANT_PC_FORMS "with Qt's rcc (in pkg-config --variable=libexecdir Qt6Core) as the resource \":/forms/<CLASS>\"")

# kadrant_qt_resource(<target> <name> <prefix> <alias> <file> [<alias> <file>...]): a resource
# file <name>.qrc of the given files under their aliases, compiled by rcc into the target.
function(kadrant_qt_resource target name prefix)
  get_property(rcc GLOBAL PROPERTY KADRANT_QT_RCC)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}_rcc")
  set(entries "")
  set(files "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs alias file)
    get_filename_component(file "${file}" ABSOLUTE)
    string(APPEND entries "<file alias=\"${alias}\">${file}</file>")
    list(APPEND files "${file}")
  endwhile()
  file(CONFIGURE OUTPUT "${dir}/${name}.qrc"
       CONTENT "<RCC><qresource prefix=\"${prefix}\">${entries}</qresource></RCC>\n" @ONLY)
  set(cpp "${dir}/qrc_${name}.cpp")
  add_custom_command(OUTPUT "${cpp}"
    COMMAND "${rcc}" --name "${name}" --output "${cpp}" "${dir}/${name}.qrc"
    DEPENDS "${dir}/${name}.qrc" ${files} "${rcc}"
    COMMENT "Running rcc for resource ${name}"
    VERBATIM)
  set_source_files_properties("${cpp}" PROPERTIES SKIP_AUTOGEN ON GENERATED TRUE)
  target_sources(${target} PRIVATE "${cpp}")
endfunction()

function(kadrant_embed_forms target folder)
  set(pairs "")
  foreach(stream IN LISTS ARGN)
    get_filename_component(name "${stream}" NAME)
    list(APPEND pairs "${name}" "${stream}")
  endforeach()
  kadrant_qt_resource(${target} "${target}_forms" /forms ${pairs})
endfunction()

function(kadrant_embed_icon target png ico)
  kadrant_qt_resource(${target} "${target}_icon" /icons MAINICON "${png}")
endfunction()
