# shellcheck shell=bash
# The options of the entry scripts (scripts/*.sh), parsed one way (sourced, not run). A script's
# header comment is its help, and the header's lines "#   bash scripts/..." are its usage.
#
#   parse_options [--rest | --pass] [--most N] OPTION... -- ARGUMENT...
# OPTION is one option of the script, whose variable the script has given its default before:
#   --name=VAR  an option with a value, "--name VALUE" or "--name=VALUE" ("-n=VAR": "-n VALUE");
#               sets VAR
#   --name      a switch; sets the variable of its name (dashes dropped, inner ones as "_") to 1
# The arguments that are not options are left in ARGS, in order; "--" ends the options. Options
# and arguments may come in any order; with --rest the first argument that is not an option of
# the script ends them, and it and those after it are left in ARGS as they are (for a script that
# hands them on). With --pass every argument is left in ARGS, for a script that hands them all
# to a program of its own options: the script's options are read from among them, and nothing
# else is looked at (-h and --help are the program's). --most N: at most N arguments. -h or
# --help prints the header and ends the script with 0; an unknown option, a missing value or an
# argument too many ends it with 2, a line saying so and the usage.
options_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# options_help: the script's header comment, its first line (#!) left out.
options_help() {
  awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$options_dir/${0##*/}"
}

# options_usage MESSAGE: ends the script with 2, saying why and how it is called.
options_usage() {
  {
    echo "${0##*/}: $1"
    echo "usage:"
    options_help | grep '^  bash '
  } >&2
  exit 2
}

parse_options() {
  local _rest=0 _pass=0 _most="" _options=() _option _arg _name _found
  while [ "$1" != -- ]; do
    case "$1" in
      --rest) _rest=1 ;;
      --pass) _pass=1 ;;
      --most) _most=$2; shift ;;
      *) _options+=("$1") ;;
    esac
    shift
  done
  shift
  ARGS=()
  [ $_pass = 0 ] || ARGS=("$@")
  while [ $# -gt 0 ]; do
    _arg=$1
    shift
    case "$_pass $_arg" in
      "0 -h" | "0 --help") options_help; exit 0 ;;
      "0 --") ARGS+=("$@"); break ;;
      "1 --") break ;;
    esac
    _found=0
    if [[ "$_arg" == -?* ]]; then
      for _option in "${_options[@]}"; do
        _name=${_option%%=*}
        if [ "$_option" = "$_name" ]; then
          [ "$_arg" = "$_name" ] || continue
          _name=${_name#-}
          _name=${_name#-}
          printf -v "${_name//-/_}" 1
        elif [ "$_arg" = "$_name" ]; then
          [ $# -gt 0 ] || options_usage "$_name needs a value"
          printf -v "${_option#*=}" '%s' "$1"
          shift
        elif [[ "$_arg" == "$_name="* ]]; then
          printf -v "${_option#*=}" '%s' "${_arg#*=}"
        else
          continue
        fi
        _found=1
        break
      done
    fi
    if [ $_found = 0 ] && [ $_pass = 0 ]; then
      if [ $_rest = 1 ]; then
        ARGS+=("$_arg" "$@")
        break
      fi
      [[ "$_arg" != -?* ]] || options_usage "no option $_arg"
      ARGS+=("$_arg")
    fi
  done
  if [ -n "$_most" ] && [ ${#ARGS[@]} -gt "$_most" ]; then
    options_usage "an argument too many: ${ARGS[$_most]}"
  fi
}
