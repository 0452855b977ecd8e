#!/usr/bin/env bash
# Runs one walk twice at once and compares what the two runs printed of each day: its frame number and the
# board at that moment. The same orders from the same start must give the same battle however the two
# processes, and the computer player's planning thread in each, are scheduled.
#   twice_at_once.sh <walk binary> <gtest filter>
set -u
binary="$1"
filter="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$binary" --gtest_filter="$filter" >"$out/first" 2>&1 &
first=$!
"$binary" --gtest_filter="$filter" >"$out/second" 2>&1 &
second=$!
status_first=0
status_second=0
wait "$first" || status_first=$?
wait "$second" || status_second=$?
if [ "$status_first" -ne 0 ] || [ "$status_second" -ne 0 ]; then
    echo "a run of the walk failed (exit $status_first and $status_second)"
    tail -n 60 "$out/first" "$out/second"
    exit 1
fi

for run in first second; do
    grep -E '^(day [0-9]+ \(frame [0-9]+\)|board: )' "$out/$run" >"$out/$run.days" || true
done
days=$(grep -c '^day ' "$out/first.days" || true)
if [ "$days" -eq 0 ]; then
    echo "the walk printed no day"
    exit 1
fi
if ! diff "$out/first.days" "$out/second.days"; then
    echo "the two runs of the walk differ (above: < first run, > second run)"
    exit 1
fi
echo "$days days, the same frames and boards in both runs"
