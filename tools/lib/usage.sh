# Sourced by each command of tools/: its usage is its header comment, the
# comment lines after the first line of the file, printed by `usage`
# without their "# ". `refuse` and `needs_value` turn an argument the
# command does not take into one line saying which, then the usage, on
# standard error, and exit 2. Every command takes an option's value as the
# next argument (`--python 3.11`) and refuses the form `--python=3.11`; the
# options a command takes are those its usage lists, each on a line of its
# own indented by two spaces, with its value's name after one space where
# it takes one (`  --build DIR    the build folder`).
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
