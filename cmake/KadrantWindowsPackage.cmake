# The Windows package: a ZIP archive with one folder, kadrant-<version>-win64 (or -win32), holding
#   kadrant.exe                         the demo, linked fully static (Windows' own DLLs only)
#   tekstura1.bmp ... tekstura3.bmp     its textures, read from the working directory: the
#                                       folder the program is started in
#   LICENSE.txt                         the licence
#   cmake --build <build> --target package      (or: cpack --config <build>/CPackConfig.cmake)
# Nothing else is installed by a Windows build: the libraries and the converter are for
# developers, who build the tree.
set(KADRANT_DEMO_TEXTURES tekstura1.bmp tekstura2.bmp tekstura3.bmp)

if(TARGET kadrant)
  install(TARGETS kadrant RUNTIME DESTINATION . COMPONENT demo)
  set(kadrant_textures)
  foreach(texture IN LISTS KADRANT_DEMO_TEXTURES)
    list(APPEND kadrant_textures "$<TARGET_FILE_DIR:kadrant>/${texture}")
  endforeach()
  install(FILES ${kadrant_textures} DESTINATION . COMPONENT demo)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt COMPONENT demo)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kadrant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kadrant")
math(EXPR kadrant_windows_bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(CPACK_PACKAGE_FILE_NAME "kadrant-${PROJECT_VERSION}-win${kadrant_windows_bits}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_COMPONENTS_ALL demo)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
