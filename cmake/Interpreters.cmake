# Finds the CPython interpreters 3.6 to 3.11 to build the module for: every
# interpreter in pyenv's versions folder, or the list given in ZAVIZ_PYTHONS.
# For each one found it defines ZAVIZ_PY_<tag>_{EXE,VERSION,INCLUDE,SUFFIX}
# (tag: py36 ... py311) and appends the tag to ZAVIZ_PY_TAGS.
set(ZAVIZ_PYTHONS "" CACHE STRING "Interpreters to build for (paths); empty: every CPython 3.6-3.11 of pyenv")

set(_candidates ${ZAVIZ_PYTHONS})
if(NOT _candidates)
  execute_process(COMMAND pyenv root OUTPUT_VARIABLE _pyenv_root OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE _pyenv_result)
  if(NOT _pyenv_result EQUAL 0 OR NOT _pyenv_root)
    if(DEFINED ENV{PYENV_ROOT})
      set(_pyenv_root $ENV{PYENV_ROOT})
    else()
      set(_pyenv_root $ENV{HOME}/.pyenv)
    endif()
  endif()
  file(GLOB _version_dirs LIST_DIRECTORIES true "${_pyenv_root}/versions/3.*")
  foreach(_dir IN LISTS _version_dirs)
    if(EXISTS "${_dir}/bin/python3")
      list(APPEND _candidates "${_dir}/bin/python3")
    endif()
  endforeach()
endif()

set(ZAVIZ_PY_TAGS "")
foreach(_exe IN LISTS _candidates)
  execute_process(
    COMMAND "${_exe}" -c "import sys, sysconfig; v = sys.version_info; print('%d;%d;%d;%s;%s' % (v[0], v[1], v[2], sysconfig.get_paths()['include'], sysconfig.get_config_var('EXT_SUFFIX')))"
    OUTPUT_VARIABLE _info OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _result ERROR_QUIET)
  if(NOT _result EQUAL 0)
    message(STATUS "zaviz: skipping ${_exe}: it does not run")
    continue()
  endif()
  list(GET _info 0 _major)
  list(GET _info 1 _minor)
  list(GET _info 2 _micro)
  list(GET _info 3 _include)
  list(GET _info 4 _suffix)
  if(NOT _major EQUAL 3 OR _minor LESS 6 OR _minor GREATER 11)
    continue()
  endif()
  if(NOT EXISTS "${_include}/Python.h")
    message(STATUS "zaviz: skipping ${_exe}: no Python.h in ${_include}")
    continue()
  endif()
  set(_tag py${_major}${_minor})
  if(DEFINED ZAVIZ_PY_${_tag}_EXE)
    # Two installs of one minor version: keep the newer patch release.
    if(NOT ZAVIZ_PY_${_tag}_VERSION VERSION_LESS ${_major}.${_minor}.${_micro})
      continue()
    endif()
  else()
    list(APPEND ZAVIZ_PY_TAGS ${_tag})
  endif()
  set(ZAVIZ_PY_${_tag}_EXE "${_exe}")
  set(ZAVIZ_PY_${_tag}_VERSION ${_major}.${_minor}.${_micro})
  set(ZAVIZ_PY_${_tag}_INCLUDE "${_include}")
  set(ZAVIZ_PY_${_tag}_SUFFIX "${_suffix}")
endforeach()

if(NOT ZAVIZ_PY_TAGS)
  message(FATAL_ERROR "No CPython 3.6-3.11 with its headers was found (looked in pyenv's versions folder; "
                      "name interpreters with -DZAVIZ_PYTHONS=/path/to/python3;...)")
endif()
# Oldest first, so that tags sort by version.
set(_sorted "")
foreach(_minor RANGE 6 11)
  if(py3${_minor} IN_LIST ZAVIZ_PY_TAGS)
    list(APPEND _sorted py3${_minor})
  endif()
endforeach()
set(ZAVIZ_PY_TAGS ${_sorted})
foreach(_tag IN LISTS ZAVIZ_PY_TAGS)
  message(STATUS "zaviz: building for CPython ${ZAVIZ_PY_${_tag}_VERSION} (${ZAVIZ_PY_${_tag}_EXE})")
endforeach()
list(GET ZAVIZ_PY_TAGS 0 ZAVIZ_PY_FIRST)
list(GET ZAVIZ_PY_TAGS -1 ZAVIZ_PY_LAST)

# A Python extension for one interpreter: no libpython link, the
# interpreter's suffix, placed in the given folder.
function(zaviz_python_extension target tag name output_dir)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE "${ZAVIZ_PY_${tag}_INCLUDE}")
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name} SUFFIX "${ZAVIZ_PY_${tag}_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${output_dir}")
endfunction()
