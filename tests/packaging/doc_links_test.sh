#!/usr/bin/env bash
# The documents hang together: every relative link in a Markdown file of the source tree
# leads to a file or folder that exists and, with a #fragment into a Markdown file, to one
# of its headings; and docs/README.md, the index of docs/, links every document there.
#
#   doc_links_test.sh <source root>
set -uo pipefail
export LC_ALL=C.UTF-8

root=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The fragments a file's headings give, as GitHub makes them: lower case, punctuation
# dropped, spaces made hyphens; a repeated heading gets -1, -2... One line each.
anchors() {
  local line slug
  declare -A seen=()
  while IFS= read -r line; do
    slug=${line,,}
    slug=${slug//[^[:alnum:] _-]/}
    slug=${slug// /-}
    if [[ -n ${seen[$slug]:-} ]]; then
      echo "$slug-${seen[$slug]}"
      seen[$slug]=$((seen[$slug] + 1))
    else
      echo "$slug"
      seen[$slug]=1
    fi
  done < <(awk '/^```/ { fence = !fence; next } !fence' "$1" | sed -n 's/^#\{1,6\}[[:space:]]\{1,\}//p')
}
declare -A anchors_of=()

mapfile -t documents < <(cd "$root" && find . \( -path './build*' -o -path './.git' -o -path './obj-*' \
  -o -path './debian/numeon' -o -path './debian/.debhelper' \) -prune -o -name '*.md' -print | sort)
((${#documents[@]} > 0)) || { echo "FAIL: no Markdown file under $root" >&2; exit 1; }

for document in "${documents[@]}"; do
  file=$root/${document#./}
  dir=$(dirname "$file")
  # Links outside code: fenced blocks and `code spans` are left out.
  links=$(awk '/^```/ { fence = !fence; next } !fence' "$file" | sed 's/`[^`]*`//g' |
    grep -o '\]([^)[:space:]]*)' | sed 's/^](//; s/)$//')
  while IFS= read -r link; do
    [[ -z $link || $link =~ ^[a-z]+: ]] && continue
    target=${link%%#*}
    fragment=
    [[ $link == *'#'* ]] && fragment=${link#*#}
    if [[ -z $target ]]; then
      path=$file
    else
      path=$dir/$target
      [[ -e $path ]] || { fail "$document: $link: no such file"; continue; }
    fi
    if [[ -n $fragment ]]; then
      [[ $path == *.md ]] || { fail "$document: $link: a fragment into a file that is not Markdown"; continue; }
      [[ -n ${anchors_of[$path]+set} ]] || anchors_of[$path]=$'\n'$(anchors "$path")$'\n'
      [[ ${anchors_of[$path]} == *$'\n'"$fragment"$'\n'* ]] || fail "$document: $link: no heading gives #$fragment"
    fi
  done <<<"$links"
done

# The index names every document of docs/.
for document in "$root"/docs/*.md; do
  name=${document##*/}
  [[ $name == README.md ]] && continue
  grep -qF "]($name" "$root/docs/README.md" || fail "docs/README.md does not link $name"
done

((status == 0)) && echo "${#documents[@]} documents, every relative link resolves"
exit $status
