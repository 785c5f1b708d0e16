#!/usr/bin/env bash
# The merge of a study's run files at scale, measured with /usr/bin/time -v: a study of
# 10^6 random-search runs of the third function in 10 shards (a few minutes of CPU on all
# cores), then --summarize of the ten files, whose wall time and peak resident size are
# printed. The goal on a 15-core machine: at most 2 s and 64 MB.
#
#   bench/merge_scale.sh [BUILD_DIR [STARTS]]     default build/release and 1000000
#
# THREADS sets the study's threads (default: all cores). The runs record their targets from the
# study's best, which the merge finds in a first reading of the files; TARGET=V records them
# from V instead (one reading). The merge writes the runtime curves too (--curves).
set -euo pipefail
cli=${1:-build/release}/src/cli/lumora-cli
starts=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for k in $(seq 10); do
    "$cli" --function 2 --method random --starts "$starts" --seed 1 --shard "$k/10" \
        --threads "${THREADS:-$(nproc)}" ${TARGET:+--target "$TARGET"} \
        --runs "$work/runs-$k.jsonl" --report /dev/null >/dev/null
done
du -ch "$work"/runs-*.jsonl | tail -1
/usr/bin/time -v "$cli" --summarize "$work"/runs-*.jsonl --report /dev/null \
    --curves "$work/curves.csv" 2>&1 |
    grep -E 'Elapsed|Maximum resident|User time'
