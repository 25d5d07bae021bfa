# The Win32 backend's packages, and its way of embedding: a resource script per target,
# compiled by the resource compiler (windres) into the executable. Form streams are RCDATA
# resources named after the form's class, the icon is the ICON resource MAINICON.
#   kadrant_embed_forms(<target> <folder> <stream>...)   streams named after their resource
#   kadrant_embed_icon(<target> <PNG> <ICO>)             the ICO; the PNG is the other backend's
enable_language(RC)
find_package(OpenGL REQUIRED)

function(kadrant_embed_forms target folder)
  set(script "")
  foreach(stream IN LISTS ARGN)
    get_filename_component(name "${stream}" NAME)
    string(APPEND script "${name} RCDATA \"${stream}\"\n")
  endforeach()
  set(rc "${folder}.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "${script}" @ONLY)
  # The streams are made at build time: the script is compiled after them.
  target_sources(${target} PRIVATE "${rc}" ${ARGN})
  set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY TRUE)
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${ARGN}")
endfunction()

function(kadrant_embed_icon target png ico)
  get_filename_component(ico_path "${ico}" ABSOLUTE)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_icon.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "MAINICON ICON \"${ico_path}\"\n" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${ico_path}")
endfunction()

# What the pkg-config file (cmake/kadrant.pc.in) says of this backend.
set(KADRANT_PC_REQUIRES "")
set(KADRANT_PC_FORMS "with windres as RCDATA resources named <CLASS>")

# The manifest and the version resource of every program that links Kadrant::platform_main
# (kadrant_program_resources in KadrantForms.cmake), made at the end of the top folder's
# configuration, when the programs' names, folders and settings are all known: one resource
# script per program, <target>_program.rc in its binary folder.
set(KADRANT_DEFAULT_MANIFEST [[<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <!-- Windows 10 and Windows 11 -->
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>
      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
    </windowsSettings>
  </application>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
</assembly>
]])

# A text as a resource script's string: quotes doubled.
function(kadrant_rc_string out text)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(kadrant_finish_program_resources target)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(binary_folder ${target} BINARY_DIR)
  set(script "#pragma code_page(65001)\n")

  get_target_property(manifest ${target} KADRANT_PROGRAM_MANIFEST)
  if(NOT manifest)
    set(manifest "${binary_folder}/${target}.manifest")
    file(CONFIGURE OUTPUT "${manifest}" CONTENT "${KADRANT_DEFAULT_MANIFEST}" @ONLY)
  endif()
  # CREATEPROCESS_MANIFEST_RESOURCE_ID 1 of type RT_MANIFEST 24.
  string(APPEND script "1 24 \"${manifest}\"\n")

  get_target_property(version_resource ${target} KADRANT_PROGRAM_VERSION_RESOURCE)
  if(version_resource)
    string(APPEND script "#include \"${version_resource}\"\n")
  else()
    get_directory_property(project DIRECTORY "${folder}" DEFINITION PROJECT_NAME)
    get_directory_property(project_version DIRECTORY "${folder}" DEFINITION PROJECT_VERSION)
    get_directory_property(project_description DIRECTORY "${folder}" DEFINITION PROJECT_DESCRIPTION)
    foreach(key IN ITEMS PRODUCT DESCRIPTION COPYRIGHT COMPANY VERSION)
      get_target_property(value ${target} KADRANT_PROGRAM_${key})
      if(value STREQUAL "value-NOTFOUND")
        set(value "")
      endif()
      set(${key} "${value}")
    endforeach()
    if(NOT PRODUCT)
      set(PRODUCT "${project}")
    endif()
    if(NOT DESCRIPTION)
      if(project_description)
        set(DESCRIPTION "${project_description}")
      else()
        set(DESCRIPTION "${PRODUCT}")
      endif()
    endif()
    if(NOT VERSION)
      set(VERSION "${project_version}")
    endif()
    if(NOT VERSION)
      set(VERSION 0.0.0)
    endif()
    if(NOT COPYRIGHT)
      string(TIMESTAMP year "%Y" UTC)
      set(COPYRIGHT "Copyright (C) ${year} The ${PRODUCT} authors")
      if(COMPANY)
        set(COPYRIGHT "Copyright (C) ${year} ${COMPANY}")
      endif()
    endif()
    string(REPLACE "." ";" numbers "${VERSION}")
    list(LENGTH numbers count)
    while(count LESS 4)
      list(APPEND numbers 0)
      math(EXPR count "${count} + 1")
    endwhile()
    list(JOIN numbers "," binary_version)
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
      set(output_name ${target})
    endif()
    set(file_name "${output_name}${CMAKE_EXECUTABLE_SUFFIX}")
    set(strings "")
    foreach(pair IN ITEMS "CompanyName;COMPANY" "FileDescription;DESCRIPTION" "FileVersion;VERSION"
                          "InternalName;output_name" "LegalCopyright;COPYRIGHT" "OriginalFilename;file_name"
                          "ProductName;PRODUCT" "ProductVersion;VERSION")
      list(GET pair 0 name)
      list(GET pair 1 variable)
      if(NOT "${${variable}}" STREQUAL "")
        kadrant_rc_string(value "${${variable}}")
        string(APPEND strings "      VALUE \"${name}\", ${value}\n")
      endif()
    endforeach()
    # VS_VERSION_INFO 1: an application (VFT_APP 1) for 32-bit Windows (VOS_NT_WINDOWS32),
    # in US English with Unicode texts (0x409, 1200).
    string(APPEND script "1 VERSIONINFO
FILEVERSION ${binary_version}
PRODUCTVERSION ${binary_version}
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS 0x40004
FILETYPE 1
FILESUBTYPE 0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
${strings}    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  endif()
  set(rc "${binary_folder}/${target}_program.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "${script}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set(depends "${manifest}")
  if(version_resource)
    list(APPEND depends "${version_resource}")
  endif()
  set_source_files_properties("${rc}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()

# Every folder's programs that link the platform's entry, or asked for their resources, and
# have not been done yet.
function(kadrant_finish_folder_resources folder)
  get_directory_property(targets DIRECTORY "${folder}" BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(done ${target} KADRANT_PROGRAM_RESOURCES_DONE)
    if(NOT type STREQUAL "EXECUTABLE" OR done)
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries)
      set(libraries "")
    endif()
    list(FILTER libraries INCLUDE REGEX "^(Kadrant::platform_main|kadrant_platform_main)$")
    get_target_property(asked ${target} KADRANT_PROGRAM_RESOURCES)
    if(libraries OR asked)
      kadrant_finish_program_resources(${target})
      set_property(TARGET ${target} PROPERTY KADRANT_PROGRAM_RESOURCES_DONE TRUE)
    endif()
  endforeach()
  get_directory_property(subfolders DIRECTORY "${folder}" SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    kadrant_finish_folder_resources("${subfolder}")
  endforeach()
endfunction()

function(kadrant_finish_all_resources)
  kadrant_finish_folder_resources("${CMAKE_SOURCE_DIR}")
endfunction()

get_property(kadrant_resources_deferred GLOBAL PROPERTY KADRANT_PROGRAM_RESOURCES_DEFERRED)
if(NOT kadrant_resources_deferred)
  set_property(GLOBAL PROPERTY KADRANT_PROGRAM_RESOURCES_DEFERRED TRUE)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL kadrant_finish_all_resources)
endif()
