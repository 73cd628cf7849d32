# Bash completion of the IxaPrint programs: IxaPrint, ixaconvert, ixainfo,
# IxaPrinters and ixa-thumbnailer. Options, their values where there is a
# short list of them, printer names, and .ixa files where a report goes.
# It stands alone: bash-completion loads it by the program's name, and
# sourcing it by hand works as well.

# The printers CUPS knows, for the options that name one.
_ixa_printers() {
  local IFS=$'\n'
  COMPREPLY+=($(compgen -W "$(lpstat -e 2>/dev/null)" -- "$1"))
}

# Report files (any case of .ixa) and folders to look into.
_ixa_reports() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -f -X '!*.[iI][xX][aA]' -- "$1") $(compgen -d -- "$1"))
}

_ixa_files() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -f -- "$1"))
}

_ixa_complete() {
  local cmd=${COMP_WORDS[0]##*/} cur=${COMP_WORDS[COMP_CWORD]} option=""
  COMPREPLY=()
  # Bash splits --option=value at the '='.
  if [[ $cur == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 1]}
    cur=""
  elif ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif ((COMP_CWORD >= 1)); then
    option=${COMP_WORDS[COMP_CWORD - 1]}
  fi

  # Per program: its options, those that take a value, those whose value
  # is a printer, and what its operands are (reports, or a report then any
  # file).
  local opts valued printer="" operands=reports
  case $cmd in
  IxaPrint)
    opts="-d --printer= -n --copies= -P --pages= -t --title= -o --option= -q --priority= -s --silent --strict --help --version --"
    valued="-d --printer -n --copies -P --pages -t --title -o --option -q --priority"
    printer="-d --printer"
    ;;
  ixaconvert)
    opts="-f --format= -p --pages= -r --dpi= -z --zoom= -j --jobs= --png-compression= -q --quiet --strict -O --output-dir= --files-from= -0 --null --help --version"
    valued="-f --format -p --pages -r --dpi -z --zoom -j --jobs --png-compression -O --output-dir --files-from"
    operands=report-then-file
    # With an output folder every operand is a report.
    [[ " ${COMP_WORDS[*]} " == *" -O "* || " ${COMP_WORDS[*]} " == *" --output-dir"* ]] && operands=reports
    ;;
  ixainfo)
    opts="--records -p --pages= --check -q --quiet --fonts --printer= --json --files-from= -0 --null --help --version"
    valued="-p --pages --printer --files-from"
    printer="--printer"
    ;;
  IxaPrinters)
    opts="-c --capabilities= -t --test-page= --json --help --version"
    valued="-c --capabilities -t --test-page"
    printer="-c --capabilities -t --test-page"
    operands=none
    ;;
  ixa-thumbnailer)
    opts="-s --size= --help --version"
    valued="-s --size"
    operands=report-then-file
    ;;
  *) return 0 ;;
  esac

  if [[ " $valued " == *" $option "* ]]; then
    case $option in
    -f | --format) COMPREPLY=($(compgen -W "pdf png svg ps txt ixa" -- "$cur")) ;;
    -s | --size) COMPREPLY=($(compgen -W "128 256 512 1024" -- "$cur")) ;;
    --png-compression) COMPREPLY=($(compgen -W "fast small smallest" -- "$cur")) ;;
    -O | --output-dir) COMPREPLY=($(compgen -d -- "$cur")) ;;
    --files-from) COMPREPLY=($(compgen -f -- "$cur")) ;;
    -o | --option)
      # The job options most asked for; each wants its value after the '='.
      COMPREPLY=($(compgen -W "media= sides= InputSlot= print-quality= print-color-mode= number-up= page-set= fit-to-page outputfile= job-hold-until=" -- "$cur"))
      [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      ;;
    *) [[ " $printer " == *" $option "* ]] && _ixa_printers "$cur" ;;
    esac
    return 0
  fi

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$opts" -- "$cur"))
    # An option ending in '=' wants its value right after it.
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi

  # Which operand the cursor is on: words before it that are neither options
  # nor the values of options.
  local i word n=0 ended=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $ended && $word == "--" ]]; then
      ended=1
    elif [[ -z $ended && $word == -?* ]]; then
      [[ " $valued " == *" $word "* && ${COMP_WORDS[i + 1]} != "=" ]] && ((i++))
    elif [[ $word == "=" ]]; then
      ((i++))
    else
      ((n++))
    fi
  done
  case $operands in
  reports) _ixa_reports "$cur" ;;
  report-then-file) if ((n == 0)); then _ixa_reports "$cur"; else _ixa_files "$cur"; fi ;;
  esac
  return 0
}

complete -F _ixa_complete IxaPrint ixaconvert ixainfo IxaPrinters ixa-thumbnailer
