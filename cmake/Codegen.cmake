# The generated code: codegen/ reads bindings/ and writes C++ into the build
# tree, once per configure, with the first interpreter found. Every file of
# bindings/ and codegen/ is a configure dependency, so a change to either
# runs the generator again; it rewrites only the files whose text changed.
#
# The generated sources go into the core, which the module and the test
# probe share: the probe builds the same tables to reach the registry and
# the start-up's failure paths. The generated sources named standin_*.cpp
# (the managed side's share: the lists of binding types and members) go
# into the stand-in assembly instead, and those named probe_*.cpp (the list
# of every type object, against which the probe holds the readying) into
# the probe alone.
set(ZAVIZ_CODEGEN_OUT ${CMAKE_BINARY_DIR}/generated)
file(GLOB_RECURSE _codegen_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/bindings/*.txt ${CMAKE_SOURCE_DIR}/codegen/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_codegen_inputs})

execute_process(
  COMMAND ${ZAVIZ_PY_${ZAVIZ_PY_FIRST}_EXE} -B -m codegen --bindings ${CMAKE_SOURCE_DIR}/bindings
          --out ${ZAVIZ_CODEGEN_OUT}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  RESULT_VARIABLE _codegen_result OUTPUT_VARIABLE _codegen_output ERROR_VARIABLE _codegen_errors
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _codegen_result EQUAL 0)
  message(FATAL_ERROR "The API description under bindings/ does not hold:\n${_codegen_errors}")
endif()
message(STATUS "${_codegen_output}")

file(STRINGS ${ZAVIZ_CODEGEN_OUT}/sources.txt ZAVIZ_GENERATED_CORE_SOURCES)
file(STRINGS ${ZAVIZ_CODEGEN_OUT}/standin_sources.txt _codegen_standin_sources)
file(STRINGS ${ZAVIZ_CODEGEN_OUT}/probe_sources.txt ZAVIZ_GENERATED_PROBE_SOURCES)
set(ZAVIZ_GENERATED_MODULE_SOURCES "")
set(ZAVIZ_GENERATED_INCLUDE ${ZAVIZ_CODEGEN_OUT})

# The stand-in assembly reads the generated catalogue of the class-like types
# and the generic adapters (standin_catalogue.h), from a folder of its own
# that holds nothing the module includes. A module-only build has no
# stand-ins.
if(TARGET standin_assembly)
  target_sources(standin_assembly PRIVATE ${_codegen_standin_sources})
  target_include_directories(standin_assembly PRIVATE ${ZAVIZ_CODEGEN_OUT}/standin)
endif()
