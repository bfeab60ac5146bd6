# Read by cpack for every package it makes.
if(CPACK_GENERATOR STREQUAL "RPM")
  find_program(VIRELDON_RPMBUILD rpmbuild)
  if(NOT VIRELDON_RPMBUILD)
    message(FATAL_ERROR "The RPM package is made with rpmbuild: apt-get install rpm")
  endif()
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without dpkg-shlibdeps the package would be made with no dependencies at
  # all, rather than refused.
  find_program(VIRELDON_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT VIRELDON_DPKG_SHLIBDEPS)
    message(FATAL_ERROR
      "The Debian package reads its dependencies with dpkg-shlibdeps: apt-get install dpkg-dev")
  endif()
endif()

# Every time in the package, of its files and of its archives, is
# SOURCE_DATE_EPOCH, which CPack reads: as the packager gives it, or else the
# time of the last commit of the source tree, or else, outside a git checkout,
# the date of the newest release in NEWS.md. The same sources then give the
# same package, whenever it is made.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch ${CPACK_VIRELDON_RELEASE_EPOCH})
  find_program(VIRELDON_GIT git)
  if(VIRELDON_GIT)
    # "-- ." asks for the last commit that changed the source tree, so that a
    # source tree unpacked inside some other checkout does not take its time.
    execute_process(COMMAND ${VIRELDON_GIT} log -1 --format=%ct -- .
      WORKING_DIRECTORY ${CPACK_VIRELDON_SOURCE_DIR}
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(epoch ${commit_time})
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
