# The release for Windows, made with every build: a zip of the program, a
# README for Windows users and the licence, and, where msitools' wixl is
# installed, an installer that puts them in Program Files with a Start menu
# entry (installer.cmake.in). Both land in the build folder's release/. The
# text files get Windows line ends.
include(${CMAKE_CURRENT_LIST_DIR}/product_code.cmake)
vireldon_installer_codes(${PROJECT_VERSION} VIRELDON_PRODUCT_CODE VIRELDON_PACKAGE_CODE)
set(release_name vireldon-${PROJECT_VERSION}-windows-x64)
set(release_dir ${CMAKE_BINARY_DIR}/release)
set(release_stage ${release_dir}/${release_name})
configure_file(${CMAKE_CURRENT_LIST_DIR}/README-Windows.txt.in ${release_dir}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${release_dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

set(release_zip ${release_dir}/${release_name}.zip)
add_custom_command(OUTPUT ${release_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vireldon> ${release_dir}/README.txt
    ${release_dir}/LICENSE.txt ${release_stage}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip ${release_name}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_stage}
  WORKING_DIRECTORY ${release_dir}
  DEPENDS vireldon ${release_dir}/README.txt ${release_dir}/LICENSE.txt
  COMMENT "The Windows release: ${release_name}.zip"
  VERBATIM)
set(release_files ${release_zip})

find_program(WIXL wixl)
find_program(MSIBUILD msibuild)
if(WIXL AND MSIBUILD)
  # The installer is made from the files staged with its script.
  set(msi_stage ${release_dir}/installer)
  set(release_msi ${release_dir}/${release_name}.msi)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.cmake.in ${msi_stage}/make_installer.cmake
    @ONLY)
  add_custom_command(OUTPUT ${release_msi}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vireldon> ${release_dir}/README.txt
      ${release_dir}/LICENSE.txt ${VIRELDON_ICO} ${msi_stage}
    COMMAND ${CMAKE_COMMAND} -P ${msi_stage}/make_installer.cmake
    DEPENDS vireldon ${msi_stage}/make_installer.cmake ${CMAKE_CURRENT_LIST_DIR}/vireldon.wxs.in
      ${CMAKE_CURRENT_LIST_DIR}/product_code.cmake ${release_dir}/README.txt
      ${release_dir}/LICENSE.txt ${VIRELDON_ICO}
    COMMENT "The Windows installer: ${release_name}.msi"
    VERBATIM)
  list(APPEND release_files ${release_msi})
else()
  message(STATUS "msitools' wixl or msibuild was not found, so the Windows installer is not "
                 "made (apt-get install wixl msitools, then configure again)")
endif()
add_custom_target(windows_release ALL DEPENDS ${release_files})
