# The stage: the stand-in platform and, per interpreter, the module and the
# stand-in sibling modules, laid out as an installation would be.
#
#   stage/platform/dotnet/netcore3.1/    wrapper library and runtime
#   stage/platform/assemblies/interop/   the interop assembly
#   stage/platform/assemblies/skevane/   the drawing module's folder
#   stage/py/<tag>/site/vornal/          the module (vornal.zaviz)
#   stage/py/<tag>/siblings/vornal/      vornal.mirrat, skevane, tolmerin, dranvel
#   stage/py/<tag>/python                the interpreter's path
set(ZAVIZ_STAGE ${CMAKE_BINARY_DIR}/stage)
set(ZAVIZ_PLATFORM ${ZAVIZ_STAGE}/platform)
set(ZAVIZ_NETCORE_DIR ${ZAVIZ_PLATFORM}/dotnet/netcore3.1)
set(ZAVIZ_ASSEMBLY_DIR ${ZAVIZ_PLATFORM}/assemblies/interop)
# A module-only build stages the module alone.
if(NOT ZAVIZ_MODULE_ONLY)
  file(MAKE_DIRECTORY ${ZAVIZ_NETCORE_DIR} ${ZAVIZ_ASSEMBLY_DIR} ${ZAVIZ_PLATFORM}/assemblies/skevane)
endif()
foreach(_tag IN LISTS ZAVIZ_PY_TAGS)
  set(ZAVIZ_PY_${_tag}_SITE ${ZAVIZ_STAGE}/py/${_tag}/site/vornal)
  set(ZAVIZ_PY_${_tag}_SIBLINGS ${ZAVIZ_STAGE}/py/${_tag}/siblings/vornal)
  file(MAKE_DIRECTORY ${ZAVIZ_PY_${_tag}_SITE})
  if(NOT ZAVIZ_MODULE_ONLY)
    file(MAKE_DIRECTORY ${ZAVIZ_PY_${_tag}_SIBLINGS})
  endif()
  file(WRITE ${ZAVIZ_STAGE}/py/${_tag}/python "${ZAVIZ_PY_${_tag}_EXE}\n")
endforeach()

# Under the sanitizers the interpreter (not built with them) must preload
# the address sanitizer's runtime, and the C++ runtime with it: the
# sanitizer can intercept C++ throws only when the C++ runtime is there at
# its start. tools/zaviz-env reads this file.
if(ZAVIZ_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE _asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                  OUTPUT_VARIABLE _cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-preload "${_asan}:${_cxx_runtime}")
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/sanitizer-preload)
endif()
