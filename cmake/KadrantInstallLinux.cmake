# What a Linux build installs and packages: the install tree and the Debian packages made from
# it (a Windows build makes its SDK and a ZIP instead: KadrantInstallWindows.cmake). The parts
# both share, KadrantInstallParts.cmake installs; this file says where they go and installs the
# rest.
#
# Under the prefix:
#   lib/                          static libraries: kadrant_platform_core, kadrant_platform,
#                                 kadrant_platform_main (main() calling WinMain), kadrant_framework
#   include/kadrant/              Kadrant.h, KadrantVersion.h, Teksturowanie.h, platform/*.h;
#                                 programs include "Kadrant.h" or <kadrant/Kadrant.h>
#   lib/cmake/Kadrant/            find_package(Kadrant): Kadrant::framework, Kadrant::platform,
#                                 Kadrant::platform_main, Kadrant::platform_core, Kadrant::formconv
#                                 and kadrant_add_forms (with the backend's KadrantResources.cmake)
#   lib/pkgconfig/kadrant.pc
#   bin/kadrant_formconv          the form-file converter that kadrant_add_forms runs
#   bin/kadrant                   the demo's launcher: the demo reads its textures from the working
#                                 directory, so the launcher changes to share/kadrant and runs
#   libexec/kadrant/kadrant       the demo itself
#   share/kadrant/                the demo's textures
#   share/applications/kadrant.desktop, share/icons/hicolor/<N>x<N>/apps/kadrant.png
#   share/man/man6/kadrant.6.gz, share/man/man1/kadrant_formconv.1.gz
#   share/doc/kadrant/            the guide (guide.md, its picture example.png), internals.md and
#                                 the guide's examples, examples/quadrics/ and
#                                 examples/twoviews/; LICENSE
# With KADRANT_DEBIAN_PACKAGE (packaging/build-deb.sh sets it) also what only the Debian packages
# carry: share/doc/<package>/copyright and changelog.Debian.gz and share/lintian/overrides/
# <package>, and no LICENSE (the copyright file holds it).
# Every path is relative to the prefix, so the tree works wherever it is unpacked.
#
# Two install components, which are also the two Debian packages:
#   demo  -> kadrant         the program, its textures, launcher, desktop entry, icons, man page
#   dev   -> libkadrant-dev  libraries, headers, CMake and pkg-config files, the converter, the
#                            guide and its example
# Configured with CMAKE_INSTALL_PREFIX=/usr (packaging/build-deb.sh does that), GNUInstallDirs
# puts the libraries into the multiarch folder lib/<triplet>.
include(GNUInstallDirs)
include(KadrantInstallParts)

set(KADRANT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Kadrant")
set(KADRANT_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/kadrant")
set(KADRANT_DEMO_DATA_DIR "${CMAKE_INSTALL_DATADIR}/kadrant")
set(KADRANT_DEMO_EXEC_DIR "${CMAKE_INSTALL_LIBEXECDIR}/kadrant")
set(KADRANT_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/kadrant")
option(KADRANT_DEBIAN_PACKAGE "Install the Debian packages' own files (packaging/build-deb.sh)" OFF)

# ---------------------------------------------------------------------------------------------
# Libraries, the converter, the headers and the CMake package, which finds the system's libjpeg

kadrant_install_targets("${CMAKE_INSTALL_LIBDIR}" "${CMAKE_INSTALL_BINDIR}" dev)
kadrant_install_headers("${KADRANT_INCLUDE_DIR}" dev)
kadrant_install_cmake_package("${KADRANT_CMAKE_DIR}" dev OFF)

# ---------------------------------------------------------------------------------------------
# pkg-config: the prefix is found from the file's own place, like the CMake package's.

file(RELATIVE_PATH KADRANT_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" KADRANT_PC_TO_PREFIX "${KADRANT_PC_TO_PREFIX}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/kadrant.pc.in" "${PROJECT_BINARY_DIR}/kadrant.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/kadrant.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT dev)

# ---------------------------------------------------------------------------------------------
# The demo, its textures, launcher, desktop entry, icons and man page (component demo)

kadrant_install_demo("${KADRANT_DEMO_EXEC_DIR}" "${KADRANT_DEMO_DATA_DIR}" demo)

file(RELATIVE_PATH KADRANT_LAUNCHER_TO_DATA "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${KADRANT_DEMO_DATA_DIR}")
file(RELATIVE_PATH KADRANT_LAUNCHER_TO_EXEC "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${KADRANT_DEMO_EXEC_DIR}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/kadrant-launcher.sh.in" "${PROJECT_BINARY_DIR}/launcher/kadrant" @ONLY)
install(PROGRAMS "${PROJECT_BINARY_DIR}/launcher/kadrant" DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT demo)

install(FILES "${PROJECT_SOURCE_DIR}/demo/kadrant.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
        COMPONENT demo)

# The icon is drawn at 16, 32 and 48 pixels (demo/icons, demo/kadrant.png: pixel art on a
# transparent background); the larger sizes are whole multiples of a drawn one, scaled by point
# sampling so that its pixels stay sharp squares.
set(kadrant_drawn_icons 16 "${PROJECT_SOURCE_DIR}/demo/icons/kadrant-16.png"
                        32 "${PROJECT_SOURCE_DIR}/demo/kadrant.png"
                        48 "${PROJECT_SOURCE_DIR}/demo/icons/kadrant-48.png")
set(kadrant_scaled_icons 64 32 96 48 128 32 256 32)
while(kadrant_drawn_icons)
  list(POP_FRONT kadrant_drawn_icons size icon)
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME kadrant.png COMPONENT demo)
  set(kadrant_icon_${size} "${icon}")
endwhile()
find_program(KADRANT_CONVERT NAMES convert DOC "ImageMagick's convert, which scales the icon")
if(KADRANT_CONVERT)
  set(icon_outputs)
  while(kadrant_scaled_icons)
    list(POP_FRONT kadrant_scaled_icons size from)
    set(icon "${PROJECT_BINARY_DIR}/icons/${size}x${size}/kadrant.png")
    add_custom_command(OUTPUT "${icon}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/icons/${size}x${size}"
      COMMAND "${KADRANT_CONVERT}" "${kadrant_icon_${from}}" -filter point -resize "${size}x${size}!"
              "PNG32:${icon}"
      DEPENDS "${kadrant_icon_${from}}"
      COMMENT "Icon ${size}x${size}"
      VERBATIM)
    list(APPEND icon_outputs "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            COMPONENT demo)
  endwhile()
  add_custom_target(kadrant_icons ALL DEPENDS ${icon_outputs})
else()
  message(WARNING "convert (ImageMagick) not found: only the drawn icon sizes are installed")
endif()

# ---------------------------------------------------------------------------------------------
# The documentation with libkadrant-dev; a plain install has the licence there, the Debian
# packages their copyright files (below).

set(kadrant_licence "${PROJECT_SOURCE_DIR}/LICENSE")
if(KADRANT_DEBIAN_PACKAGE)
  set(kadrant_licence "")
endif()
kadrant_install_docs("${KADRANT_DOC_DIR}" dev ${kadrant_licence})

# ---------------------------------------------------------------------------------------------
# Man pages, and what only the Debian packages carry: copyright (machine-readable, DEP-5) and the
# Debian changelog in each package's share/doc/<package> folder, and the lintian overrides.
# gzip -9n, as Debian wants them: the best compression and no time stamp in the file.

set(KADRANT_DEMO_PACKAGE kadrant)
set(KADRANT_DEV_PACKAGE libkadrant-dev)
find_program(KADRANT_GZIP NAMES gzip REQUIRED)
set(kadrant_compressed)
function(kadrant_gzip source output)
  # Ninja makes an output's folder itself, Make does not.
  get_filename_component(folder "${output}" DIRECTORY)
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND "${KADRANT_GZIP}" -9n -c "${source}" > "${output}"
    DEPENDS "${source}"
    VERBATIM)
  set(kadrant_compressed ${kadrant_compressed} "${output}" PARENT_SCOPE)
endfunction()

kadrant_gzip("${PROJECT_SOURCE_DIR}/packaging/kadrant_formconv.1" "${PROJECT_BINARY_DIR}/packaging/kadrant_formconv.1.gz")
install(FILES "${PROJECT_BINARY_DIR}/packaging/kadrant_formconv.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
        COMPONENT dev)
set(kadrant_components demo dev)
kadrant_gzip("${PROJECT_SOURCE_DIR}/packaging/kadrant.6" "${PROJECT_BINARY_DIR}/packaging/kadrant.6.gz")
install(FILES "${PROJECT_BINARY_DIR}/packaging/kadrant.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6"
        COMPONENT demo)
if(KADRANT_DEBIAN_PACKAGE)
  kadrant_gzip("${PROJECT_SOURCE_DIR}/packaging/changelog" "${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz")
  foreach(component IN LISTS kadrant_components)
    string(TOUPPER "${component}" upper)
    set(package "${KADRANT_${upper}_PACKAGE}")
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
    configure_file("${PROJECT_SOURCE_DIR}/packaging/lintian-overrides.in"
                   "${PROJECT_BINARY_DIR}/packaging/lintian/${package}" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/packaging/lintian/${package}"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" COMPONENT ${component})
  endforeach()
endif()
add_custom_target(kadrant_packaging_files ALL DEPENDS ${kadrant_compressed})

# ---------------------------------------------------------------------------------------------
# Debian packages: packaging/build-deb.sh configures a tree for /usr with the distribution's
# hardening flags and KADRANT_DEBIAN_PACKAGE, builds it and runs cpack -G DEB, which makes one package per component.
#
# Lintian (--pedantic --info) reports no error, no warning and no note on either package. One
# warning is overridden in the packages themselves (packaging/lintian-overrides.in):
# initial-upload-closes-no-bugs, which asks the first Debian revision to close the bug that
# announced the package for Debian; these packages are not uploaded there.

kadrant_cpack_defaults(DEB)
set(CPACK_PACKAGE_CONTACT "Kadrant developers <kadrant-dev@lists.example.org>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${kadrant_components})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first Debian revision of this upstream version: it goes with packaging/changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs load, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${KADRANT_DEMO_PACKAGE})
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION graphics)
string(CONCAT CPACK_DEBIAN_DEMO_DESCRIPTION
  "OpenGL demo of a textured cube mirrored in a checkered floor\n"
  "A shiny, textured cube floats over a translucent checkered floor that\n"
  "mirrors it, under a diffuse light and a spotlight. It turns on its own;\n"
  "the mouse turns, pans and zooms the view, and keys switch the lights,\n"
  "blending, antialiasing, fog, a room box and the textures.\n"
  "\n"
  "The program is built on the Kadrant view-form framework (libkadrant-dev).")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${KADRANT_DEV_PACKAGE})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The static libraries' own dependencies, as the CMake package finds them (KadrantConfig.cmake).
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${KADRANT_DEB_BACKEND_DEV_DEPENDS}, libjpeg62-turbo-dev")
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
  "OpenGL view-form framework for C++ programs\n"
  "TKadrant is a form that is an OpenGL view: it renders a whole frame\n"
  "whenever something changes, lets the user orbit, pan and zoom with the\n"
  "mouse and keeps the scene turning after a flick.\n"
  "\n"
  "This package holds the static libraries, their headers, a CMake package,\n"
  "a pkg-config file, kadrant_formconv, the form-file converter, and the\n"
  "guide for writing views with its example program.")
include(CPack)
