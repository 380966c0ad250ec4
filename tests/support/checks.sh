#!/bin/sh
# What the shell tests share: a failed check that lets the test go on, a skip, and the verdict.
# Source it.
#   fail TEXT...        prints "FAIL: TEXT" and counts it
#   skip TEXT...        prints "SKIP: TEXT" and ends the test with status 77 (the tests'
#                       SKIP_RETURN_CODE)
#   end_checks [WHERE]  ends the test: status 1 after "N check(s) failed; WHERE" when any failed,
#                       else status 0 after "passed; WHERE"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

skip() {
    echo "SKIP: $*"
    exit 77
}

end_checks() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed${1:+; $1}"
        exit 1
    fi
    echo "passed${1:+; $1}"
    exit 0
}
