# Install rules, the CMake package, the pkg-config file and the Debian package.
#
# Under the prefix:
#   lib/                          static libraries: kadrant_platform_core, kadrant_platform,
#                                 kadrant_platform_main (main() calling WinMain), kadrant_framework
#   include/kadrant/              Kadrant.h, Teksturowanie.h, platform/*.h
#   lib/cmake/Kadrant/            find_package(Kadrant): Kadrant::framework, Kadrant::platform,
#                                 Kadrant::platform_main, Kadrant::platform_core, Kadrant::formconv
#                                 and kadrant_add_forms
#   lib/pkgconfig/kadrant.pc
#   bin/kadrant_formconv          the form-file converter that kadrant_add_forms runs
#   bin/kadrant                   the demo's launcher: the demo reads its textures from the working
#                                 directory, so the launcher changes to share/kadrant and runs
#   libexec/kadrant/kadrant       the demo itself
#   share/kadrant/                the demo's textures
#   share/applications/kadrant.desktop, share/icons/hicolor/<N>x<N>/apps/kadrant.png
# Every path is relative to the prefix, so the tree works wherever it is unpacked.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KADRANT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Kadrant")
set(KADRANT_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/kadrant")
set(KADRANT_DEMO_DATA_DIR "${CMAKE_INSTALL_DATADIR}/kadrant")
set(KADRANT_DEMO_EXEC_DIR "${CMAKE_INSTALL_LIBEXECDIR}/kadrant")

# ---------------------------------------------------------------------------------------------
# Libraries, the converter and the headers

set(kadrant_export_targets kadrant_platform_core kadrant_platform kadrant_framework kadrant_formconv)
if(TARGET kadrant_platform_main)
  list(APPEND kadrant_export_targets kadrant_platform_main)
endif()
foreach(target IN LISTS kadrant_export_targets)
  string(REGEX REPLACE "^kadrant_" "" export_name "${target}")
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
endforeach()
# The headers need C++20; say so to every program that links them.
set_property(TARGET kadrant_platform_core APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)

install(TARGETS ${kadrant_export_targets} EXPORT KadrantTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB kadrant_platform_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/platform/include/platform/*.h")
install(FILES ${kadrant_platform_headers} DESTINATION "${KADRANT_INCLUDE_DIR}/platform")
foreach(header Kadrant.h Teksturowanie.h)
  if(EXISTS "${PROJECT_SOURCE_DIR}/framework/${header}")
    install(FILES "${PROJECT_SOURCE_DIR}/framework/${header}" DESTINATION "${KADRANT_INCLUDE_DIR}")
  endif()
endforeach()

# ---------------------------------------------------------------------------------------------
# CMake package

install(EXPORT KadrantTargets NAMESPACE Kadrant:: DESTINATION "${KADRANT_CMAKE_DIR}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/KadrantConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/KadrantConfig.cmake"
  INSTALL_DESTINATION "${KADRANT_CMAKE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/KadrantConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/KadrantConfig.cmake"
              "${PROJECT_BINARY_DIR}/KadrantConfigVersion.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/KadrantForms.cmake"
        DESTINATION "${KADRANT_CMAKE_DIR}")

# ---------------------------------------------------------------------------------------------
# pkg-config: the prefix is found from the file's own place, like the CMake package's.

file(RELATIVE_PATH KADRANT_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" KADRANT_PC_TO_PREFIX "${KADRANT_PC_TO_PREFIX}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/kadrant.pc.in" "${PROJECT_BINARY_DIR}/kadrant.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/kadrant.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# ---------------------------------------------------------------------------------------------
# The demo, its textures, launcher, desktop entry and icons

set(KADRANT_DEMO_TEXTURES tekstura1.bmp tekstura2.bmp tekstura3.bmp)
set(KADRANT_DEMO_ICON "${PROJECT_SOURCE_DIR}/demo/kadrant.png" CACHE FILEPATH
    "The demo's 32 x 32 icon, from which the other hicolor sizes are made")
set(KADRANT_ICON_SIZES 16 22 24 32 48 64 128 256)

if(TARGET kadrant)
  install(TARGETS kadrant RUNTIME DESTINATION "${KADRANT_DEMO_EXEC_DIR}")
  set(kadrant_textures)
  foreach(texture IN LISTS KADRANT_DEMO_TEXTURES)
    list(APPEND kadrant_textures "$<TARGET_FILE_DIR:kadrant>/${texture}")
  endforeach()
  install(FILES ${kadrant_textures} DESTINATION "${KADRANT_DEMO_DATA_DIR}")

  file(RELATIVE_PATH KADRANT_LAUNCHER_TO_DATA "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${KADRANT_DEMO_DATA_DIR}")
  file(RELATIVE_PATH KADRANT_LAUNCHER_TO_EXEC "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${KADRANT_DEMO_EXEC_DIR}")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/kadrant-launcher.sh.in" "${PROJECT_BINARY_DIR}/launcher/kadrant" @ONLY)
  install(PROGRAMS "${PROJECT_BINARY_DIR}/launcher/kadrant" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

if(EXISTS "${PROJECT_SOURCE_DIR}/demo/kadrant.desktop")
  install(FILES "${PROJECT_SOURCE_DIR}/demo/kadrant.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
endif()

if(EXISTS "${KADRANT_DEMO_ICON}")
  find_program(KADRANT_CONVERT NAMES convert DOC "ImageMagick's convert, which scales the icon")
  if(KADRANT_CONVERT)
    set(icon_outputs)
    foreach(size IN LISTS KADRANT_ICON_SIZES)
      set(icon "${PROJECT_BINARY_DIR}/icons/${size}x${size}/kadrant.png")
      # A small pixel-art icon: point sampling keeps its edges sharp when it grows.
      add_custom_command(OUTPUT "${icon}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/icons/${size}x${size}"
        COMMAND "${KADRANT_CONVERT}" "${KADRANT_DEMO_ICON}" -filter point -resize "${size}x${size}!" "PNG32:${icon}"
        DEPENDS "${KADRANT_DEMO_ICON}"
        COMMENT "Icon ${size}x${size}"
        VERBATIM)
      list(APPEND icon_outputs "${icon}")
      install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
    endforeach()
    add_custom_target(kadrant_icons ALL DEPENDS ${icon_outputs})
  else()
    message(WARNING "convert (ImageMagick) not found: only the 32x32 icon is installed")
    install(FILES "${KADRANT_DEMO_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps"
            RENAME kadrant.png)
  endif()
endif()

# ---------------------------------------------------------------------------------------------
# Debian package: cpack -G DEB in the build folder

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kadrant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kadrant")
set(CPACK_PACKAGE_CONTACT "Kadrant developers <kadrant-dev@lists.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OpenGL view-form framework for C++ programs, with its demo")
# One paragraph, wrapped as a Debian description's lines are.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "TKadrant is a form that is an OpenGL view: it renders a whole frame whenever\n"
  "something changes, lets the user orbit, pan and zoom with the mouse and keeps\n"
  "the scene turning after a flick. The package holds the demo (a textured,\n"
  "shiny cube mirrored in a checkered floor), the static libraries, their\n"
  "headers, a CMake package and a pkg-config file.")
# Strips the programs; static libraries are left as they are.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6, libqt6gui6, libqt6widgets6, libqt6opengl6, libgl1, libglu1-mesa, libjpeg62-turbo, libx11-6")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kadrant.example.org")
include(CPack)
