# Sourced by the tools that build for pyenv's interpreters: a build folder
# configured without ZAVIZ_PYTHONS is for every CPython 3.6 to 3.11 in
# pyenv's versions folder, the newest patch release of each minor version,
# as cmake/Interpreters.cmake finds them (`pyenv root`, else $PYENV_ROOT,
# else ~/.pyenv).
pyenv_versions() {  # the versions folder
  local root
  root=$(pyenv root 2>/dev/null) || root=
  echo "${root:-${PYENV_ROOT:-$HOME/.pyenv}}/versions"
}
pyenv_interpreters() {  # one "<tag> <path>" line for each interpreter, oldest first
  local dir about
  for dir in "$(pyenv_versions)"/3.*; do
    [ -x "$dir/bin/python3" ] || continue
    about=$("$dir/bin/python3" -c 'import sys; print("%d %d %d" % sys.version_info[:3])' 2>/dev/null) || continue
    echo "$about $dir/bin/python3"
  done | sort -n -k1,1 -k2,2 -k3,3 |
    awk '$1 == 3 && $2 >= 6 && $2 <= 11 { path = $0; sub(/^[0-9]+ [0-9]+ [0-9]+ /, "", path); found[$2] = path }
         END { for (minor = 6; minor <= 11; minor++) if (minor in found) print "py3" minor " " found[minor] }'
}
# A tag (py39) of the versions a build is for, printed; else a line saying
# that WHAT (what was named) is no such interpreter, on standard error, and
# false.
known_tag() {  # known_tag TAG WHAT
  case $1 in
    py36 | py37 | py38 | py39 | py310 | py311) echo "$1" ;;
    *) echo "$tool: '$2' is no CPython 3.6 to 3.11" >&2; return 1 ;;
  esac
}
# The tag of the interpreter at PATH, as known_tag gives it.
interpreter_tag() {  # interpreter_tag PATH
  local tag
  tag=$("$1" -c 'import sys; print("py%d%d" % sys.version_info[:2])' 2>/dev/null) || tag=
  known_tag "$tag" "$1"
}
listed() {  # listed "<tag> <path>" LINES...: "py39: PATH, py311: PATH", or "none"
  [ -n "$1" ] || { echo none; return; }
  awk 'NR > 1 { printf ", " } { tag = $1; sub(/^[^ ]+ /, ""); printf "%s: %s", tag, $0 } END { print "" }' <<<"$1"
}
# The path of a tag (py39) among pyenv_interpreters' LINES; without one, a
# line saying which there are, on standard error, and false.
interpreter_for() {  # interpreter_for TAG LINES
  local path
  path=$(sed -n "s/^$1 //p" <<<"$2")
  if [ -z "$path" ]; then
    echo "$tool: no CPython 3.${1#py3} to build for in $(pyenv_versions) (it has: $(listed "$2"))" >&2
    return 1
  fi
  echo "$path"
}
