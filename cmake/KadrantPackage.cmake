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
