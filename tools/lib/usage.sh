# Sourced by each command of tools/: its usage is its header comment, the
# comment lines after the first line of the file, printed by `usage`
# without their "# ". `refuse` and `needs_value` turn an argument the
# command does not take into one line saying which, then the usage, on
# standard error, and exit 2. Every command takes an option's value as the
# next argument (`--python 3.11`) and refuses the form `--python=3.11`; the
# options a command takes are those its usage lists, each on a line of its
# own indented by two spaces, with its value's name after one space where
# it takes one (`  --build DIR    the build folder`). The checks of
# values below (a number, ZAVIZ_JOBS, a file or a folder to write) refuse
# the same way, before anything is configured, built or made.
tool=tools/${0##*/}
usage() {
  awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$0"
}
refuse() {  # refuse TEXT
  echo "$tool: $1" >&2
  usage >&2
  exit 2
}
option_form() {  # option_form OPTION: "value" or "flag" as the usage lists OPTION, nothing when it does not
  usage | awk -v option="$1" 'index($0, "  " option) == 1 {
    rest = substr($0, length(option) + 3)
    if (rest ~ /^ [^ ]/) { print "value"; exit }
    if (rest ~ /^( |$)/) { print "flag"; exit }
  }'
}
unknown() {  # unknown ARGUMENT: an option or an argument the command does not take
  case $1 in
    --*=*)
      case $(option_form "${1%%=*}") in
        value) refuse "$1: an option's value is the next argument (${1%%=*} ${1#*=}), never after '='" ;;
        flag) refuse "${1%%=*} takes no value" ;;
        *) refuse "unknown option ${1%%=*}" ;;
      esac ;;
    -*) refuse "unknown option $1" ;;
    *) refuse "unexpected argument $1" ;;
  esac
}
needs_value() {  # needs_value OPTION [NEXT...]: OPTION must be followed by a value
  if [ $# -lt 2 ] || [ "${2#--}" != "$2" ]; then
    refuse "$1 needs a value"
  fi
}
above_zero() {  # above_zero VALUE: whether VALUE is a number above 0 without a leading zero
  [[ $1 =~ ^[1-9][0-9]*$ ]]
}
# The parallel jobs of a command that builds, in `jobs`: ZAVIZ_JOBS, else
# one per core; any other value than a number above 0 without a leading
# zero is refused.
build_jobs() {
  jobs=${ZAVIZ_JOBS:-$(nproc)}
  above_zero "$jobs" || refuse "ZAVIZ_JOBS takes a number above 0 without a leading zero, not '$jobs'"
}
# Whether PATH can be written, without writing anything: an existing file
# one can write, an existing folder one can make files and folders in, or
# a path that does not exist whose nearest folder above it that exists is
# such a folder (the folders missing on the way can be made).
can_write() {  # can_write PATH
  local above=$1
  while [ ! -e "$above" ] && [ ! -L "$above" ]; do above=$(dirname "$above"); done
  if [ "$above" = "$1" ] && [ ! -d "$1" ]; then
    [ -w "$1" ]
    return
  fi
  [ -d "$above" ] && [ -w "$above" ] && [ -x "$above" ]
}
# The value of OPTION that names a file the command writes: a folder (or a
# path ending in "/") and a file that cannot be written are refused.
file_checked() {  # file_checked OPTION PATH
  [ ! -d "$2" ] && [ "${2%/}" = "$2" ] || refuse "$1 names a folder, not a file: $2"
  can_write "$2" || refuse "$1 names a file that cannot be written: $2"
}
# The value of OPTION that names a folder the command makes or writes in,
# and INSIDE (default: that folder itself), the folder under it where it
# writes: a file, a folder under which INSIDE is a file, and a folder where
# INSIDE cannot be made or written, are refused.
folder_checked() {  # folder_checked OPTION PATH [INSIDE]
  [ ! -e "$2" ] || [ -d "$2" ] || refuse "$1 names a file, not a folder: $2"
  local below=${3:-}
  below=${below#"$2"}  # INSIDE below PATH
  if [ -n "${3:-}" ] && [ -e "$3" ] && [ ! -d "$3" ]; then
    refuse "$1 names a folder whose ${below#/} is a file, not a folder: $2"
  fi
  if ! can_write "${3:-$2}"; then
    [ -e "$2" ] && refuse "$1 names a folder that cannot be written: $2${3:+ (in $3)}"
    refuse "$1 names a folder that cannot be made: $2"
  fi
}
# The lock of the build folder DIR (its file build.lock), which a command
# takes before it configures, builds or installs there and holds until it
# ends: its fd is open in the command and in the programs it runs, so the
# lock goes when the last of them ends or dies. A command that finds it
# taken by another says so in one line starting with NAME (default: the
# command's own), SHOWN naming the folder, and waits. tools/demo,
# tools/test and tools/bench build through tools/build, which takes it;
# they take none of their own, so that none waits for itself.
build_lock() {  # build_lock DIR SHOWN [NAME]
  local name=${3:-$tool}
  if ! command -v flock >/dev/null 2>&1; then
    echo "$name: flock is missing (Debian's util-linux has it; tools/prereqs installs it)" >&2
    exit 1
  fi
  mkdir -p "$1"
  exec {held_lock}>>"$1/build.lock"
  if ! flock -n "$held_lock"; then
    echo "$name: waiting for another build in $2/ to end (it holds $2/build.lock)" >&2
    flock "$held_lock"
  fi
}
