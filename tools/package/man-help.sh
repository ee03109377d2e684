#!/bin/sh
# help2man runs this in place of the program named in KORVEL_MAN_PROGRAM.
# It passes the program's --help and --version on, with one change: the
# heading line "Keys:" becomes "*Keys*", help2man's mark for a section of
# the page's own (KEYS), as it has no standard heading for keys.
"$KORVEL_MAN_PROGRAM" "$@" | sed 's/^Keys:$/*Keys*/'
