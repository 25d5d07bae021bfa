# The parts that the Linux install (KadrantInstallLinux.cmake, component dev or demo) and the
# Windows SDK and demo archive (KadrantInstallWindows.cmake, component sdk or demo) both install,
# each spelled once here; the two files say where each part goes.
#   kadrant_install_targets(<libdir> <bindir> <component>)   the libraries and the converter
#   kadrant_install_cmake_package(<destination> <component> <sdk>)
#                                                            find_package(Kadrant)
#   kadrant_install_headers(<includedir> <component>)        the installed headers
#   kadrant_install_docs(<docdir> <component> [<file>...])   the guide, the internals, the
#                                                            guide's examples, and the files given
#   kadrant_install_demo(<execdir> <datadir> <component>)    the demo and its textures
#   kadrant_cpack_defaults(<generator>)                      the CPack fields both packages share
include(CMakePackageConfigHelpers)

# The exported targets, each named without its kadrant_ prefix (Kadrant::framework, ...), into
# <libdir> and <bindir>.
function(kadrant_install_targets libdir bindir component)
  set(targets kadrant_platform_core kadrant_platform kadrant_platform_main kadrant_framework kadrant_formconv)
  foreach(target IN LISTS targets)
    string(REGEX REPLACE "^kadrant_" "" export_name "${target}")
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  endforeach()
  install(TARGETS ${targets} EXPORT KadrantTargets
    ARCHIVE DESTINATION "${libdir}" COMPONENT ${component}
    LIBRARY DESTINATION "${libdir}" COMPONENT ${component}
    RUNTIME DESTINATION "${bindir}" COMPONENT ${component})
  # install/strip strips programs only. The static libraries lose their debugging information
  # the way Debian's own packages do (dh_strip's options) when the install strips, as the
  # Debian packages and the Windows SDK are made: a program linked with them carries no DWARF
  # of theirs.
  if(CMAKE_STRIP)
    string(CONFIGURE [[
      if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB kadrant_archives "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@libdir@/libkadrant_*.a")
        foreach(archive IN LISTS kadrant_archives)
          execute_process(COMMAND "@CMAKE_STRIP@" --strip-debug --remove-section=.comment --remove-section=.note
                                  --enable-deterministic-archives "${archive}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
      endif()
    ]] kadrant_strip_archives @ONLY)
    install(CODE "${kadrant_strip_archives}" COMPONENT ${component})
  endif()
endfunction()

# The CMake package: the exported targets, KadrantConfig.cmake and its version file, and the
# form and resource functions it includes. A program written for 1.0 builds against every 1.x:
# the major version changes when the interface breaks. <sdk> ON: the package imports the libjpeg
# that the SDK carries (KADRANT_SDK_JPEG_NAME); OFF: it finds the system's.
function(kadrant_install_cmake_package destination component sdk)
  set(KADRANT_SDK ${sdk})
  install(EXPORT KadrantTargets NAMESPACE Kadrant:: DESTINATION "${destination}" COMPONENT ${component})
  configure_package_config_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/KadrantConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/KadrantConfig.cmake"
    INSTALL_DESTINATION "${destination}")
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/KadrantConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/KadrantConfig.cmake"
                "${PROJECT_BINARY_DIR}/KadrantConfigVersion.cmake"
                "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/KadrantForms.cmake"
                "${PROJECT_SOURCE_DIR}/platform/${KADRANT_BACKEND}/KadrantResources.cmake"
          DESTINATION "${destination}" COMPONENT ${component})
endfunction()

# The headers framework/CMakeLists.txt lists (the tests' seams are no part of them) and the
# version header, into <includedir> and its platform/ folder.
function(kadrant_install_headers includedir component)
  install(FILES ${KADRANT_PLATFORM_PUBLIC_HEADERS} DESTINATION "${includedir}/platform" COMPONENT ${component})
  install(FILES ${KADRANT_PUBLIC_HEADERS} "${PROJECT_BINARY_DIR}/include/kadrant/KadrantVersion.h"
          DESTINATION "${includedir}" COMPONENT ${component})
endfunction()

# The documentation, where Kadrant.h points (share/doc/kadrant): the guide with its picture, the
# internals, the files given (the licence, the notices) and the guide's examples, each in
# examples/<name>/ as it stands in the tree, ready to build against the install.
function(kadrant_install_docs docdir component)
  install(FILES "${PROJECT_SOURCE_DIR}/docs/guide.md" "${PROJECT_SOURCE_DIR}/docs/example.png"
                "${PROJECT_SOURCE_DIR}/docs/internals.md" ${ARGN}
          DESTINATION "${docdir}" COMPONENT ${component})
  set(examples
    quadrics/CMakeLists.txt quadrics/Kwadryki.cpp quadrics/Kwadryki.form
    twoviews/CMakeLists.txt twoviews/DwaWidoki.cpp twoviews/Kostka.form twoviews/Plansza.form)
  foreach(file IN LISTS examples)
    get_filename_component(folder "${file}" DIRECTORY)
    install(FILES "${PROJECT_SOURCE_DIR}/examples/${file}" DESTINATION "${docdir}/examples/${folder}"
            COMPONENT ${component})
  endforeach()
endfunction()

# The demo into <execdir> and the textures it reads from its working directory into <datadir>:
# those that demo/CMakeLists.txt draws beside the program (the target's KADRANT_DEMO_TEXTURES).
function(kadrant_install_demo execdir datadir component)
  install(TARGETS kadrant RUNTIME DESTINATION "${execdir}" COMPONENT ${component})
  get_target_property(names kadrant KADRANT_DEMO_TEXTURES)
  set(textures)
  foreach(texture IN LISTS names)
    list(APPEND textures "$<TARGET_FILE_DIR:kadrant>/${texture}")
  endforeach()
  install(FILES ${textures} DESTINATION "${datadir}" COMPONENT ${component})
endfunction()

# What both packages say of themselves; the stripped install: programs by CMake, static
# libraries by the install code of kadrant_install_targets. A macro: CPack reads the caller's
# variables.
macro(kadrant_cpack_defaults generator)
  set(CPACK_GENERATOR ${generator})
  set(CPACK_PACKAGE_NAME kadrant)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "Kadrant")
  set(CPACK_STRIP_FILES TRUE)
endmacro()
