# shellcheck shell=bash
# Reading the records of a CHM's #SYSTEM file, as extracted by extract_chmLib; sourced by
# the tests of the help file.
#
# #SYSTEM is a 4-byte version followed by records: 16-bit code, 16-bit length, data, all
# little-endian. Record 4 starts with the language ID; record 10 holds the build time
# (milliseconds of the day).

# chm_system_find <extracted #SYSTEM> <code>: prints the offset of the record's data in
# the file, then the data bytes as decimal numbers, on one line; fails when there is no
# such record.
chm_system_find() {
  local -a b
  read -r -a b < <(od -An -v -tu1 "$1" | tr -s ' \n' ' ')
  local i=4 code len
  while (( i + 4 <= ${#b[@]} )); do
    code=$(( b[i] + 256 * b[i + 1] ))
    len=$(( b[i + 2] + 256 * b[i + 3] ))
    if (( code == $2 )); then
      echo "$(( i + 4 )) ${b[*]:i + 4:len}"
      return 0
    fi
    (( i += 4 + len ))
  done
  return 1
}

# chm_system_record <extracted #SYSTEM> <code>: the data bytes alone.
chm_system_record() {
  local found
  found=$(chm_system_find "$@") || return 1
  echo "${found#* }"
}

# chm_le32 <bytes...>: the little-endian 32-bit number that the first four bytes make.
chm_le32() { echo $(( $1 + 256 * $2 + 65536 * $3 + 16777216 * $4 )); }
