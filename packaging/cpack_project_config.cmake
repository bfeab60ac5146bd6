# Read by cpack for every package it makes.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without dpkg-shlibdeps the package would be made with no dependencies at
  # all, rather than refused.
  find_program(VIRELDON_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT VIRELDON_DPKG_SHLIBDEPS)
    message(FATAL_ERROR
      "The Debian package reads its dependencies with dpkg-shlibdeps: apt-get install dpkg-dev")
  endif()
endif()
