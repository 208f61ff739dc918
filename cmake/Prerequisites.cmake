# What the build needs beyond the compiler. tools/prereqs installs the
# Debian packages; here we only check, with a message that says what to do.
find_package(Threads REQUIRED)
if(ZAVIZ_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest is missing: run tools/prereqs (it installs Debian's libgtest-dev), "
                        "or configure with -DZAVIZ_TESTS=OFF")
  endif()
endif()
