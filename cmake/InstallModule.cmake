# Run by cmake --install (cmake/Install.cmake) for one interpreter's module.
# Uses ZAVIZ_MODULE, ZAVIZ_OWN_SITE, ZAVIZ_PREFIX_SITE, ZAVIZ_DEBUG_DIR,
# ZAVIZ_OBJCOPY and ZAVIZ_READELF.
if(CMAKE_INSTALL_PREFIX STREQUAL "")
  set(_folder "${ZAVIZ_OWN_SITE}/vornal")
else()
  set(_folder "${CMAKE_INSTALL_PREFIX}/${ZAVIZ_PREFIX_SITE}/vornal")
endif()
file(INSTALL DESTINATION "${_folder}" TYPE MODULE USE_SOURCE_PERMISSIONS FILES "${ZAVIZ_MODULE}")

if(CMAKE_INSTALL_DO_STRIP)
  get_filename_component(_name "${ZAVIZ_MODULE}" NAME)
  set(_installed "$ENV{DESTDIR}${_folder}/${_name}")
  # The debug file is taken from the built module, which keeps everything.
  execute_process(COMMAND "${ZAVIZ_READELF}" -n "${ZAVIZ_MODULE}" OUTPUT_VARIABLE _notes)
  if(NOT _notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${ZAVIZ_MODULE} has no build id to name its debug file by")
  endif()
  set(_debug "${ZAVIZ_DEBUG_DIR}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
  get_filename_component(_debug_folder "${_debug}" DIRECTORY)
  file(MAKE_DIRECTORY "${_debug_folder}")
  execute_process(COMMAND "${ZAVIZ_OBJCOPY}" --only-keep-debug "${ZAVIZ_MODULE}" "${_debug}"
                  RESULT_VARIABLE _kept)
  execute_process(COMMAND "${ZAVIZ_OBJCOPY}" --strip-debug "${_installed}" RESULT_VARIABLE _stripped)
  if(NOT _kept EQUAL 0 OR NOT _stripped EQUAL 0)
    message(FATAL_ERROR "could not move the debug information of ${_installed} to ${_debug}")
  endif()
  message(STATUS "Debug information: ${_debug}")
endif()
