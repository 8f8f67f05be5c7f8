#!/bin/sh
# Every page of the tree speaks of this program on its own terms: no line of any file (code, comments, docs,
# tests, build and script files) and no file name speaks of a document the program is built from, of another
# program, engine or system it stands for, or of the language such a program was written in. The lines found are
# printed as "file:line: text", and the test fails with their count.
#
#   tests/ownterms.sh SOURCE_FOLDER
#
# The files are those git knows in the folder (tracked, or new and not ignored); outside a git work tree, every
# file of the folder but .git and the build folders (build*).
set -u

cd "${1:?usage: ownterms.sh SOURCE_FOLDER}" || exit 2

# The pattern is put together from pieces, so that this file does not match it itself.
doc="spec""ification"
other="orig""inal (program|engine|system)"
lang="V""B"
part="P""art [0-9]+\\.[0-9]+"
piece="pie""ce-0[0-9]"
folder="shared/""spec"
pattern="\\b(${doc}|${other}|${lang}|${part}|${piece}|${folder})\\b"

list="$(mktemp "${TMPDIR:-/tmp}/ownterms.XXXXXX")"
found="$(mktemp "${TMPDIR:-/tmp}/ownterms.XXXXXX")"
trap 'rm -f "$list" "$found"' EXIT

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard >"$list" || exit 2
else
  find . -path ./.git -prune -o -path './build*' -prune -o -type f -print0 | sed -z 's|^\./||' >"$list"
fi
if [ ! -s "$list" ]; then
  echo "ownterms.sh: no file found in $(pwd)" >&2
  exit 2
fi

# The lines (a file git still lists but that was deleted is passed over), then the file names.
xargs -0 grep -s -n -I -i -E -e "$pattern" -- <"$list" >"$found"
tr '\0' '\n' <"$list" | grep -i -E -e "$pattern" | sed 's/$/: (the file name)/' >>"$found"

if [ -s "$found" ]; then
  cat "$found"
  echo "ownterms.sh: $(wc -l <"$found") line(s) above speak of something other than this program" >&2
  exit 1
fi
echo "ownterms.sh: $(tr -cd '\0' <"$list" | wc -c) files, no line speaks of anything but this program"
