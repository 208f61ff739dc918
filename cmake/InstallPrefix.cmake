# Included before project(): the install prefix starts out empty, which the
# install rules (cmake/Install.cmake) read as "each interpreter's own
# site-packages". A prefix given on the command line is kept; so is one set
# in an existing cache, unless it is the value CMake itself put there.
get_property(_zaviz_prefix_help CACHE CMAKE_INSTALL_PREFIX PROPERTY HELPSTRING)
if(NOT DEFINED CACHE{CMAKE_INSTALL_PREFIX} OR
   (CMAKE_INSTALL_PREFIX STREQUAL "/usr/local" AND
    _zaviz_prefix_help STREQUAL "Install path prefix, prepended onto install directories."))
  set(CMAKE_INSTALL_PREFIX "" CACHE PATH
      "Install prefix; empty: each interpreter's own site-packages" FORCE)
endif()
