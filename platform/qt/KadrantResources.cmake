# The Qt backend's packages, and its way of embedding: form streams as ":/forms/<CLASS>" and
# the icon as ":/icons/MAINICON" in Qt's resource system.
#   kadrant_embed_forms(<target> <folder> <stream>...)   streams named after their resource
#   kadrant_embed_icon(<target> <PNG> <ICO>)             the PNG; the ICO is Windows'
if(NOT Qt6_FOUND)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)
endif()
if(NOT DEFINED OpenGL_GL_PREFERENCE)
  set(OpenGL_GL_PREFERENCE GLVND)
endif()
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(X11 REQUIRED)

# What the pkg-config file (cmake/kadrant.pc.in) says of this backend.
set(KADRANT_PC_REQUIRES "Qt6Widgets Qt6Gui Qt6Core gl glu x11")
# The Debian -dev packages of the libraries this backend's static library needs.
set(KADRANT_DEB_BACKEND_DEV_DEPENDS "qt6-base-dev, libgl-dev, libglu1-mesa-dev, libx11-dev")
set(KADRANT_PC_FORMS "with Qt's rcc (in pkg-config --variable=libexecdir Qt6Core) as the resource \":/forms/<CLASS>\"")

function(kadrant_embed_forms target folder)
  qt_add_resources(${target} "${target}_forms" PREFIX "/forms" BASE "${folder}" FILES ${ARGN})
endfunction()

function(kadrant_embed_icon target png ico)
  set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS MAINICON)
  qt_add_resources(${target} ${target}_icon PREFIX /icons FILES ${png})
endfunction()
