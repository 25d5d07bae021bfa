# The build-time tools of a cross build, built for the build machine: this tree configured with
# KADRANT_HOST_TOOLS (the platform core, the form converter and the texture drawer only) by the
# build machine's own compiler, into <build>/host-tools. The imported programs
#   kadrant_formconv_host   what kadrant_add_forms runs (KadrantForms.cmake)
#   kadrant_texgen_host     what draws the demo's textures
# stand for them; the build runs them directly, with no emulator.
# KADRANT_HOST_CXX_COMPILER / KADRANT_HOST_C_COMPILER choose the compilers (default: the ones
# CMake finds for the build machine, c++ and cc).
include(ExternalProject)

set(KADRANT_HOST_CXX_COMPILER "" CACHE FILEPATH "The build machine's C++ compiler, for the host tools")
set(KADRANT_HOST_C_COMPILER "" CACHE FILEPATH "The build machine's C compiler, for the host tools")
set(kadrant_host_dir "${PROJECT_BINARY_DIR}/host-tools")
set(kadrant_host_args -DKADRANT_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=Release -DKADRANT_WERROR=${KADRANT_WERROR})
if(KADRANT_HOST_CXX_COMPILER)
  list(APPEND kadrant_host_args "-DCMAKE_CXX_COMPILER=${KADRANT_HOST_CXX_COMPILER}")
endif()
if(KADRANT_HOST_C_COMPILER)
  list(APPEND kadrant_host_args "-DCMAKE_C_COMPILER=${KADRANT_HOST_C_COMPILER}")
endif()
set(kadrant_host_formconv "${kadrant_host_dir}/tools/formconv/kadrant_formconv${CMAKE_HOST_EXECUTABLE_SUFFIX}")
set(kadrant_host_texgen "${kadrant_host_dir}/tools/texgen/kadrant_texgen${CMAKE_HOST_EXECUTABLE_SUFFIX}")
# The texture drawer only for the demo.
set(kadrant_host_targets kadrant_formconv)
set(kadrant_host_programs "${kadrant_host_formconv}")
if(KADRANT_BUILD_PROGRAMS)
  list(APPEND kadrant_host_targets kadrant_texgen)
  list(APPEND kadrant_host_programs "${kadrant_host_texgen}")
endif()

# The cross compiler's environment stays out: the host build finds the build machine's own
# compilers and libraries (libjpeg, for the core library).
ExternalProject_Add(kadrant_host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${kadrant_host_dir}"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS ${kadrant_host_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${kadrant_host_targets}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${kadrant_host_programs}
  INSTALL_COMMAND "")

add_executable(kadrant_formconv_host IMPORTED GLOBAL)
set_target_properties(kadrant_formconv_host PROPERTIES IMPORTED_LOCATION "${kadrant_host_formconv}")
add_dependencies(kadrant_formconv_host kadrant_host_tools)
if(KADRANT_BUILD_PROGRAMS)
  add_executable(kadrant_texgen_host IMPORTED GLOBAL)
  set_target_properties(kadrant_texgen_host PROPERTIES IMPORTED_LOCATION "${kadrant_host_texgen}")
  add_dependencies(kadrant_texgen_host kadrant_host_tools)
endif()
