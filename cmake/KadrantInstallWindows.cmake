# What a Windows build installs and packages: two install components, each a ZIP archive with one
# folder (cmake --build <build> --target package, or cpack --config <build>/CPackConfig.cmake).
# The parts the Linux install has too, KadrantInstallParts.cmake installs; this file says where
# they go and installs the rest.
#
# demo -> kadrant-<version>-<win64|win32>.zip
#   kadrant.exe                         the demo, linked fully static (Windows' own DLLs only)
#   tekstura1.bmp ... tekstura3.bmp     its textures, read from the working directory: the
#                                       folder the program is started in
#   LICENSE.txt                         Kadrant's licence and the notices of the libraries
#                                       linked into kadrant.exe (packaging/windows/NOTICES.txt)
#
# sdk -> kadrant-sdk-<version>-<win64|win32>.zip, for programs of one's own on the framework:
#   include/kadrant/                    Kadrant.h, KadrantVersion.h, Teksturowanie.h, platform/*.h
#   lib/                                the static libraries, and libjpeg.a, the cross-built
#                                       libjpeg-turbo they link (its licence in share/doc/kadrant)
#   lib/cmake/Kadrant/                  find_package(Kadrant), kadrant_add_forms, kadrant_add_icon
#   bin/kadrant_formconv.exe            the form converter, for a build on Windows itself
#   libexec/kadrant/<system>-<processor>/kadrant_formconv
#                                       the converter built for the machine the SDK was built on,
#                                       which a cross build there runs (no emulator)
#   share/kadrant/toolchain.cmake       the cross build's toolchain file, which finds the SDK
#                                       (and share/kadrant/toolchains/, what it includes)
#   share/kadrant/program.manifest      the application manifest programs carry by default
#                                       (KadrantResources.cmake), for a build without CMake
#   share/doc/kadrant/                  the guide, internals.md, the guide's example, LICENSE,
#                                       NOTICES.txt (what a program built with the SDK carries)
# A program is built against it with
#   cmake -S <program> -B <build> -DCMAKE_TOOLCHAIN_FILE=<sdk>/share/kadrant/toolchain.cmake \
#         -DCMAKE_PREFIX_PATH=<sdk>
include(KadrantInstallParts)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KADRANT_WINDOWS_SUFFIX win64)
else()
  set(KADRANT_WINDOWS_SUFFIX win32)
endif()

# ---------------------------------------------------------------------------------------------
# The demo

if(TARGET kadrant)
  kadrant_install_demo(. . demo)
endif()
# The licence beside the program: Kadrant's (without the lines on the test images, which the
# archive does not hold) and the notices of what the program links statically, with Windows'
# line ends.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" kadrant_licence)
string(REGEX REPLACE "\n+The third-party test images [^\n]*\n[^\n]*\n*$" "\n" kadrant_licence "${kadrant_licence}")
file(READ "${PROJECT_SOURCE_DIR}/packaging/windows/NOTICES.txt" kadrant_notices)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/packaging/windows/NOTICES.txt")
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/package/LICENSE.txt" CONTENT "${kadrant_licence}\n\n${kadrant_notices}"
     @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/package/LICENSE.txt" DESTINATION . COMPONENT demo)

# ---------------------------------------------------------------------------------------------
# The SDK: libraries, headers, the converter and the CMake package

kadrant_install_targets(lib bin sdk)
kadrant_install_headers(include/kadrant sdk)

# libjpeg-turbo, static, as the build found it (scripts/build-windows.sh builds it into
# <build>/deps); the package imports it as JPEG::JPEG, the name the libraries link.
get_target_property(kadrant_jpeg_library JPEG::JPEG IMPORTED_LOCATION)
if(NOT kadrant_jpeg_library)
  get_target_property(kadrant_jpeg_library JPEG::JPEG IMPORTED_LOCATION_RELEASE)
endif()
if(NOT kadrant_jpeg_library MATCHES "\\.a$")
  message(FATAL_ERROR "The SDK takes a static libjpeg; found ${kadrant_jpeg_library}")
endif()
get_filename_component(KADRANT_SDK_JPEG_NAME "${kadrant_jpeg_library}" NAME)
install(FILES "${kadrant_jpeg_library}" DESTINATION lib COMPONENT sdk)
get_filename_component(kadrant_jpeg_prefix "${kadrant_jpeg_library}" DIRECTORY)
get_filename_component(kadrant_jpeg_prefix "${kadrant_jpeg_prefix}" DIRECTORY)
file(GLOB kadrant_jpeg_licence "${kadrant_jpeg_prefix}/share/doc/libjpeg-turbo/LICENSE.md")
if(kadrant_jpeg_licence)
  install(FILES ${kadrant_jpeg_licence} DESTINATION share/doc/kadrant RENAME libjpeg-turbo-LICENSE.md COMPONENT sdk)
endif()

# The converter of the build machine, from the host tools' build (KadrantHostTools.cmake).
if(TARGET kadrant_formconv_host)
  install(PROGRAMS "$<TARGET_FILE:kadrant_formconv_host>"
          DESTINATION "libexec/kadrant/${CMAKE_HOST_SYSTEM_NAME}-${CMAKE_HOST_SYSTEM_PROCESSOR}" COMPONENT sdk)
endif()

# The CMake package, importing the libjpeg beside it.
set(KADRANT_CMAKE_DIR lib/cmake/Kadrant)
kadrant_install_cmake_package("${KADRANT_CMAKE_DIR}" sdk ON)

# The toolchain file: the tree's own for this architecture, with the SDK as the place its
# libraries are found (KADRANT_WIN32_DEPS, which the tree's toolchain files take).
if(CMAKE_TOOLCHAIN_FILE)
  get_filename_component(kadrant_toolchain_dir "${CMAKE_TOOLCHAIN_FILE}" DIRECTORY)
  get_filename_component(KADRANT_SDK_TOOLCHAIN "${CMAKE_TOOLCHAIN_FILE}" NAME)
  file(GLOB kadrant_toolchain_files "${kadrant_toolchain_dir}/*.cmake")
  file(GLOB kadrant_toolchain_programs "${kadrant_toolchain_dir}/*.sh")
  install(FILES ${kadrant_toolchain_files} DESTINATION share/kadrant/toolchains COMPONENT sdk)
  install(PROGRAMS ${kadrant_toolchain_programs} DESTINATION share/kadrant/toolchains COMPONENT sdk)
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/sdk/toolchain.cmake" CONTENT [[
# The toolchain file of this Kadrant SDK (@PROJECT_VERSION@, @KADRANT_WINDOWS_SUFFIX@):
#   cmake -S <program> -B <build> -DCMAKE_TOOLCHAIN_FILE=<sdk>/share/kadrant/toolchain.cmake \
#         -DCMAKE_PREFIX_PATH=<sdk>
# The cross compiler's settings are those the SDK was built with (toolchains/@KADRANT_SDK_TOOLCHAIN@);
# the SDK's own folder is where its libraries and its CMake package are found.
get_filename_component(KADRANT_WIN32_DEPS "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
include("${CMAKE_CURRENT_LIST_DIR}/toolchains/@KADRANT_SDK_TOOLCHAIN@")
]] @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/sdk/toolchain.cmake" DESTINATION share/kadrant COMPONENT sdk)
endif()

file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/sdk/program.manifest" CONTENT "${KADRANT_DEFAULT_MANIFEST}" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/sdk/program.manifest" DESTINATION share/kadrant COMPONENT sdk)

kadrant_install_docs(share/doc/kadrant sdk "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/packaging/windows/NOTICES.txt")

# ---------------------------------------------------------------------------------------------
# The two ZIP archives, each from a CPack configuration of its own (each archive's one folder is
# named after it): CPackConfig.cmake packs the demo and then, as its post-build step,
# CPackSdkConfig.cmake the SDK, into the same folder.

kadrant_cpack_defaults(ZIP)
set(CPACK_PACKAGE_FILE_NAME "kadrant-${PROJECT_VERSION}-${KADRANT_WINDOWS_SUFFIX}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# One archive of one component each: the component is the third field of the project's entry.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Kadrant;demo;/")
set(kadrant_sdk_cpack_config "${PROJECT_BINARY_DIR}/CPackSdkConfig.cmake")
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/sdk/package-sdk.cmake" CONTENT [[
# The demo's archive is made: now the SDK's, beside it.
if(NOT CPACK_PACKAGE_DIRECTORY)
  set(CPACK_PACKAGE_DIRECTORY "@PROJECT_BINARY_DIR@")
endif()
execute_process(COMMAND "@CMAKE_CPACK_COMMAND@" --config "@kadrant_sdk_cpack_config@" -B "${CPACK_PACKAGE_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
]] @ONLY)
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_BINARY_DIR}/sdk/package-sdk.cmake")
include(CPack)

file(READ "${PROJECT_BINARY_DIR}/CPackConfig.cmake" kadrant_cpack_config)
string(APPEND kadrant_cpack_config "
# The SDK (cmake/KadrantInstallWindows.cmake)
set(CPACK_PACKAGE_FILE_NAME \"kadrant-sdk-${PROJECT_VERSION}-${KADRANT_WINDOWS_SUFFIX}\")
set(CPACK_INSTALL_CMAKE_PROJECTS \"${PROJECT_BINARY_DIR};Kadrant;sdk;/\")
set(CPACK_TOPLEVEL_TAG \"sdk-${KADRANT_WINDOWS_SUFFIX}\")  # a staging folder of its own
set(CPACK_POST_BUILD_SCRIPTS \"\")
")
file(CONFIGURE OUTPUT "${kadrant_sdk_cpack_config}" CONTENT "${kadrant_cpack_config}")
