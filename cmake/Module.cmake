# The module, built once per interpreter from the runtime, frame, interop,
# generic, classes and module sources and the generated code, plus a test-only extension
# (_zaviz_probe) built from the same runtime sources and tests/probe, which
# the Python suites use to reach internal functions. Neither links libpython.
file(GLOB ZAVIZ_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/runtime/*.cpp ${CMAKE_SOURCE_DIR}/frame/*.cpp ${CMAKE_SOURCE_DIR}/interop/*.cpp
  ${CMAKE_SOURCE_DIR}/generic/*.cpp ${CMAKE_SOURCE_DIR}/classes/*.cpp)
file(GLOB ZAVIZ_MODULE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/module/*.cpp)
file(GLOB ZAVIZ_PROBE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/probe/*.cpp)

# Generated sources (set by cmake/Codegen.cmake when it is present).
set(ZAVIZ_GENERATED_CORE_SOURCES "")
set(ZAVIZ_GENERATED_MODULE_SOURCES "")
set(ZAVIZ_GENERATED_PROBE_SOURCES "")
set(ZAVIZ_GENERATED_INCLUDE "")
if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/Codegen.cmake)
  include(Codegen)
endif()

foreach(_tag IN LISTS ZAVIZ_PY_TAGS)
  if(NOT ZAVIZ_CORE_SOURCES AND NOT ZAVIZ_GENERATED_CORE_SOURCES)
    break()
  endif()
  add_library(zaviz_core_${_tag} OBJECT ${ZAVIZ_CORE_SOURCES} ${ZAVIZ_GENERATED_CORE_SOURCES})
  target_include_directories(zaviz_core_${_tag} PUBLIC
    ${CMAKE_SOURCE_DIR} "${ZAVIZ_PY_${_tag}_INCLUDE}" ${ZAVIZ_GENERATED_INCLUDE})
  target_link_libraries(zaviz_core_${_tag} PUBLIC zaviz_host)

  if(ZAVIZ_MODULE_SOURCES)
    zaviz_python_extension(zaviz_${_tag} ${_tag} zaviz ${ZAVIZ_PY_${_tag}_SITE}
      ${ZAVIZ_MODULE_SOURCES} ${ZAVIZ_GENERATED_MODULE_SOURCES})
    target_link_libraries(zaviz_${_tag} PRIVATE zaviz_core_${_tag} zaviz_host)
    if(TARGET standin_platform)
      add_dependencies(zaviz_${_tag} standin_platform)
    endif()
  endif()

  if(ZAVIZ_TESTS AND ZAVIZ_PROBE_SOURCES)
    zaviz_python_extension(zaviz_probe_${_tag} ${_tag} _zaviz_probe ${ZAVIZ_STAGE}/py/${_tag}/testing
      ${ZAVIZ_PROBE_SOURCES} ${ZAVIZ_GENERATED_PROBE_SOURCES})
    target_link_libraries(zaviz_probe_${_tag} PRIVATE zaviz_core_${_tag} zaviz_host)
    add_dependencies(zaviz_probe_${_tag} standin_platform)
  endif()
endforeach()
