# Install rules: the module of every interpreter built, one component per
# interpreter (cmake --install build --component py311), into that
# interpreter's vornal/ folder, and nothing else: not the stand-ins, the
# test probe or the benchmarks' extensions. vornal is a namespace package
# that the sibling modules share, so no __init__.py goes with it.
#
#   no prefix (CMAKE_INSTALL_PREFIX empty, the default)
#       the interpreter's own site-packages, as the interpreter reports it
#   --prefix DIR (or -DCMAKE_INSTALL_PREFIX=DIR)
#       the folder the interpreter uses under DIR, e.g.
#       DIR/lib/python3.11/site-packages
#
# Installing again replaces the file. The module is installed as built:
# the default RelWithDebInfo keeps its debug information in it. With
# --strip the installed module loses only its debug sections (the symbol
# table stays) and the debug information goes to a separate file in the
# build tree, debug/.build-id/<xx>/<rest>.debug, for `set
# debug-file-directory <build>/debug` in the debugger.
foreach(_tag IN LISTS ZAVIZ_PY_TAGS)
  if(NOT TARGET zaviz_${_tag})
    continue()
  endif()
  execute_process(COMMAND ${ZAVIZ_PY_${_tag}_EXE} ${CMAKE_SOURCE_DIR}/cmake/interpreter_site.py
                  OUTPUT_VARIABLE _site OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _site_result)
  if(NOT _site_result EQUAL 0)
    message(FATAL_ERROR "${ZAVIZ_PY_${_tag}_EXE} does not say where its site-packages are")
  endif()
  list(GET _site 0 _own_site)
  list(GET _site 1 _prefix_site)
  install(CODE "
    set(ZAVIZ_MODULE \"$<TARGET_FILE:zaviz_${_tag}>\")
    set(ZAVIZ_OWN_SITE \"${_own_site}\")
    set(ZAVIZ_PREFIX_SITE \"${_prefix_site}\")
    set(ZAVIZ_DEBUG_DIR \"${CMAKE_BINARY_DIR}/debug\")
    set(ZAVIZ_OBJCOPY \"${CMAKE_OBJCOPY}\")
    set(ZAVIZ_READELF \"${CMAKE_READELF}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallModule.cmake\")"
    COMPONENT ${_tag})
endforeach()
