#!/bin/sh
# A study as a Slurm job array, one shard per task. Submit it from a directory that every node
# sees, with the study's options after the script:
#   sbatch scripts/study-slurm.sbatch --function 2 --starts 100000 --method both --seed 42
# The array's size is the number of shards, written once: here or as sbatch --array=1-N, which
# wins over the line below. Task K writes runs-K.jsonl in the directory of the submission, and
# runs on as many threads as it has CPUs. The job has the environment of the shell that submitted
# it, so lumora-cli must be on that PATH and installed there on every node; or set LUMORA_CLI to
# its full path. A task still running at the time limit is stopped: it writes the runs it has
# finished, which the merge refuses as incomplete until that shard is run again.
#SBATCH --job-name=lumora-study
#SBATCH --array=1-16
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
set -eu
shard=${SLURM_ARRAY_TASK_ID:?submit this script with sbatch, as a job array}
shards=$SLURM_ARRAY_TASK_COUNT
# The shards are 1 to N: an array that starts elsewhere or skips a number would leave part of
# the study out.
if [ "$SLURM_ARRAY_TASK_MIN" -ne 1 ] || [ "$SLURM_ARRAY_TASK_MAX" -ne "$shards" ]; then
    echo "study-slurm.sbatch: the array must be 1-N, every number from 1 to N;" \
        "this one has $shards tasks from $SLURM_ARRAY_TASK_MIN to $SLURM_ARRAY_TASK_MAX." >&2
    exit 2
fi
exec "${LUMORA_CLI:-lumora-cli}" "$@" --shard "$shard/$shards" \
    --threads "${SLURM_CPUS_PER_TASK:-1}" --runs "runs-$shard.jsonl" --report /dev/null
