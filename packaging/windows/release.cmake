# The release for Windows, made with every build: a zip of the program, a
# README for Windows users and the licence, and, where msitools' wixl is
# installed, an installer that puts them in Program Files with a Start menu
# entry. Both land in the build folder's release/. The text files get
# Windows line ends.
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
if(WIXL)
  # wixl takes the files by name from the folder it runs in.
  set(msi_stage ${release_dir}/installer)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/vireldon.wxs.in ${msi_stage}/vireldon.wxs @ONLY)
  set(release_msi ${release_dir}/${release_name}.msi)
  add_custom_command(OUTPUT ${release_msi}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vireldon> ${release_dir}/README.txt
      ${release_dir}/LICENSE.txt ${msi_stage}
    COMMAND ${WIXL} --arch x64 --output ${release_msi} vireldon.wxs
    WORKING_DIRECTORY ${msi_stage}
    DEPENDS vireldon ${msi_stage}/vireldon.wxs ${release_dir}/README.txt
      ${release_dir}/LICENSE.txt
    COMMENT "The Windows installer: ${release_name}.msi"
    VERBATIM)
  list(APPEND release_files ${release_msi})
else()
  message(STATUS "msitools' wixl was not found, so the Windows installer is not made "
                 "(apt-get install wixl, then configure again)")
endif()
add_custom_target(windows_release ALL DEPENDS ${release_files})
