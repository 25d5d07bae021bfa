# The libraries and the converter, and the CMake package, installed alike by the Linux install
# (component dev) and the Windows SDK (component sdk): the exported targets, KadrantConfig.cmake
# and its version file, and the form and resource functions it includes. A program written for 1.0 builds against every 1.x: the
# major version changes when the interface breaks.
#   kadrant_install_package(<destination> <component> <sdk>)
# <sdk> ON: the package imports the libjpeg that the SDK carries (KADRANT_SDK_JPEG_NAME);
# OFF: it finds the system's.
include(CMakePackageConfigHelpers)

# The exported targets, each named without its kadrant_ prefix (Kadrant::framework, ...), into
# <libdir> and <bindir>.
#   kadrant_install_targets(<libdir> <bindir> <component>)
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

function(kadrant_install_package destination component sdk)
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
