#!/bin/sh
# Run by the test IPP printer for every job: keeps the job's attributes next
# to the document it received, for the tests to read.
env | grep '^IPP_' | sort > "$1.attrs"
exit 0
