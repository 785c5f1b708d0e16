#!/usr/bin/env bash
# Runs the README's two study recipes on real engines and checks what they give:
#   - the README shows scripts/study-slurm.sbatch and scripts/study-parallel exactly as they are;
#   - a single-node Slurm (munged, slurmctld and slurmd started here, with a slurm.conf written
#     here) runs scripts/study-slurm.sbatch as a job array under sbatch --wait;
#   - GNU parallel runs scripts/study-parallel with the login file ":", this computer, so the jobs
#     run here without ssh;
#   - the merge of either set of shards is the one-process study, byte for byte;
#   - a shard stopped by its time limit and one stopped by scancel are refused by the merge
#     unless --partial is given.
# It needs Debian's slurm-wlm, munge and parallel, and installs them when run as root; without
# them and without root it says so and passes. Every wait is bounded; on a failure the daemons'
# logs and the jobs' outputs are printed. Usage:
#   tests/engines/run_engine_recipes.sh [LUMORA-CLI]   (default build/dev/src/cli/lumora-cli)
# LUMORA_ENGINES_KEEP=1 keeps the working directory; LUMORA_SLURMCTLD_PORT and LUMORA_SLURMD_PORT
# change the daemons' ports from Slurm's own 6817 and 6818.
set -uo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
cli=$(realpath -e "${1:-$repo/build/dev/src/cli/lumora-cli}") || {
    echo "run_engine_recipes: no lumora-cli at ${1:-$repo/build/dev/src/cli/lumora-cli}; build it first." >&2
    exit 1
}
slurm_recipe=$repo/scripts/study-slurm.sbatch
parallel_recipe=$repo/scripts/study-parallel

# The study of the comparison: small enough for a few seconds on two cores, with both methods and
# Cauchy runs cut short by the iteration bound. The merge is given the problem and method options
# only: the run files carry the rest.
problem=(--function 2 --method both --max-iterations 1000)
study=("${problem[@]}" --seed 42 --starts 2000)
# The study of the stopped shards: half an hour on one thread, so it is still running when
# it is stopped.
long_study=(--function 2 --method cauchy --max-iterations 1000 --seed 7 --starts 300000)

started_at=$(date +%s)
passed=()
failed=()
pass() {
    echo "PASS: $1"
    passed+=("$1")
}
fail() {
    echo "FAIL: $1" >&2
    failed+=("$1")
}

# --- The README shows the recipes as they are --------------------------------------------------

# Writes each ```sh block of the README to a file of its own under $1, named block-N.
readme_blocks() {
    awk -v dir="$1" '
        /^```sh$/ { n++; file = dir "/block-" n; printf "" > file; inside = 1; next }
        /^```$/ && inside { close(file); inside = 0; next }
        inside { print >> file }
    ' "$repo/README.md"
}

check_readme_shows() {
    local script=$1 blocks=$2 block
    for block in "$blocks"/block-*; do
        if cmp -s "$block" "$script"; then
            pass "the README shows ${script#"$repo"/} as it is"
            return
        fi
    done
    fail "the README shows ${script#"$repo"/} as it is (no \`\`\`sh block of README.md equals the file)"
}

blocks=$(mktemp -d)
readme_blocks "$blocks"
check_readme_shows "$slurm_recipe" "$blocks"
check_readme_shows "$parallel_recipe" "$blocks"
rm -rf "$blocks"

# --- The engines ---------------------------------------------------------------------------------

packages=(slurm-wlm munge parallel)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: the engine recipes need the Debian packages ${missing[*]}, which only root" \
            "can install here; run this as root (as CI does) to test them."
        [ ${#failed[@]} -eq 0 ]
        exit
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! { timeout 600 apt-get update -q && timeout 600 apt-get install -y -q --no-install-recommends "${missing[@]}"; }; then
        echo "run_engine_recipes: could not install ${missing[*]}." >&2
        exit 1
    fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-engines.XXXXXX")
chmod 0700 "$work"
export SLURM_CONF=$work/slurm.conf
node=$(hostname -s)
daemons=()
jobs=()

print_logs() {
    local log
    for log in "$work"/*.log "$work"/*/*.out; do
        [ -f "$log" ] || continue
        echo "----- ${log#"$work"/} (last 40 lines)"
        tail -n 40 "$log"
    done
}

# Stops the jobs submitted here, then the daemons, each wait bounded.
stop_everything() {
    local id pid
    for id in "${jobs[@]}"; do
        timeout 10 scancel "$id" 2>/dev/null
    done
    for _ in $(seq 30); do
        [ -z "$(timeout 10 squeue -h -o %i 2>/dev/null)" ] && break
        sleep 1
    done
    for pid in "${daemons[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    for pid in "${daemons[@]}"; do
        for _ in $(seq 20); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.5
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}

finish() {
    local status=$?
    if [ ${#failed[@]} -gt 0 ] || [ "$status" -ne 0 ]; then
        print_logs
    fi
    stop_everything
    if [ "${LUMORA_ENGINES_KEEP:-0}" = 1 ]; then
        echo "Kept $work"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT
trap 'exit 130' INT TERM

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 2))); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}

# Gives up on the whole test: the engines are not there to test.
give_up() {
    fail "$1"
    echo "run_engine_recipes: $1; stopping." >&2
    exit 1
}

# munged, on a key and a socket of its own, so that nothing of the machine's is used or changed.
mkdir -p "$work/munge"
chmod 0700 "$work/munge"
munge_socket=$work/munge/munge.socket
mungekey --create --keyfile="$work/munge/munge.key" >/dev/null 2>&1 ||
    give_up "mungekey could not create a key"
munged --foreground --force --socket="$munge_socket" --key-file="$work/munge/munge.key" \
    --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" \
    >>"$work/munged.log" 2>&1 &
daemons+=($!)
munge_works() { munge -S "$munge_socket" -n 2>/dev/null | unmunge -S "$munge_socket" >/dev/null 2>&1; }
wait_for 20 munge_works || give_up "munged did not start"

# One node of this computer's CPUs; processes tracked by parent, no cgroups, no accounting.
cpus=$(nproc)
mkdir -p "$work/slurmctld" "$work/slurmd"
cat >"$SLURM_CONF" <<EOF
ClusterName=lumora-ci
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=${LUMORA_SLURMCTLD_PORT:-6817}
SlurmdPort=${LUMORA_SLURMD_PORT:-6818}
SlurmUser=$(id -un)
SlurmdUser=$(id -un)
AuthType=auth/munge
AuthInfo=socket=$munge_socket
CredType=cred/munge
StateSaveLocation=$work/slurmctld
SlurmdSpoolDir=$work/slurmd
SlurmctldPidFile=$work/slurmctld/slurmctld.pid
SlurmdPidFile=$work/slurmd/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=ci Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -i >>"$work/slurmctld.log" 2>&1 &
daemons+=($!)
slurmd -D >>"$work/slurmd.log" 2>&1 &
daemons+=($!)
node_idle() {
    local pid
    for pid in "${daemons[@]}"; do
        kill -0 "$pid" 2>/dev/null || give_up "a daemon (pid $pid) ended before the node came up"
    done
    [ "$(timeout 10 sinfo -h -n "$node" -o %T 2>/dev/null)" = idle ]
}
wait_for 60 node_idle || give_up "the Slurm node did not come up idle"
echo "Slurm is up: one node of $cpus CPUs."

# Submits the Slurm recipe as a job array in directory $1 (made here) with the sbatch options up
# to "--", the study's options after it, and lumora-cli given by its full path; prints the job's
# id.
submit() {
    local dir=$1 options=()
    shift
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    mkdir -p "$dir"
    LUMORA_CLI=$cli timeout 30 sbatch --parsable --chdir="$dir" --output="$dir/slurm-%a.out" "${options[@]}" \
        "$slurm_recipe" "$@"
}

# The state of the only task of job $1 (PENDING, RUNNING, TIMEOUT, CANCELLED, ...).
job_state() {
    timeout 10 scontrol -o show job "$1" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' | head -n 1
}
job_ended() {
    case $(job_state "$1") in
    PENDING | RUNNING | CONFIGURING | COMPLETING | SUSPENDED | "") return 1 ;;
    *) return 0 ;;
    esac
}
job_running() { [ "$(job_state "$1")" = RUNNING ]; }

# The shard stopped by its time limit, submitted first as it takes the longest: Slurm's limit is
# in whole minutes and its controller looks at the limits every half minute or so.
timed_out=$(submit "$work/time-limit" --array=1-1 --cpus-per-task=1 --time=1 -- "${long_study[@]}")
if [ -n "$timed_out" ]; then
    jobs+=("$timed_out")
else
    fail "sbatch took the time-limited shard"
fi

# --- The study in one process --------------------------------------------------------------------

mkdir -p "$work/one"
(cd "$work/one" && timeout 300 "$cli" "${study[@]}" --runs all.jsonl --json study.json \
    --report study.txt >stdout.txt) || give_up "the one-process study failed"

# The same outputs from the shards in directory $1: the run lines in the merge's order, the JSON
# summary and the report, apart from elapsed times.
compare_merge() {
    local dir=$1 engine=$2 file
    if ! (cd "$dir" && timeout 120 "$cli" "${problem[@]}" --summarize runs-*.jsonl \
        --json study.json --runs all.jsonl --report study.txt >stdout.txt 2>stderr.txt); then
        fail "$engine: the merge of its shards failed: $(cat "$dir/stderr.txt")"
        return
    fi
    for file in all.jsonl study.json study.txt stdout.txt; do
        if cmp -s <(grep -v -i elapsed "$dir/$file") <(grep -v -i elapsed "$work/one/$file"); then
            pass "$engine: the merge's $file is the one-process study's"
        else
            fail "$engine: the merge's $file differs from the one-process study's (diff $dir/$file $work/one/$file)"
        fi
    done
}

# --- The Slurm recipe ----------------------------------------------------------------------------

# lumora-cli reaches the job through the PATH of the submitting shell, as the recipe says. The
# array's size is given on the command line only: the script takes the shard count from it. Seven
# shards do not divide the starts evenly.
slurm_cpus=$((cpus >= 4 ? 2 : 1))
slurm_started=$(date +%s)
mkdir -p "$work/slurm"
if PATH="$(dirname "$cli"):$PATH" timeout 600 env -u LUMORA_CLI sbatch --wait --chdir="$work/slurm" \
    --output="$work/slurm/slurm-%a.out" --array=1-7 --cpus-per-task="$slurm_cpus" --time=10 \
    "$slurm_recipe" "${study[@]}" >"$work/slurm/sbatch.txt" 2>&1; then
    pass "Slurm: the job array of 7 tasks ran ($(($(date +%s) - slurm_started)) s)"
    compare_merge "$work/slurm" Slurm
else
    jobs+=("$(sed -n 's/^Submitted batch job //p' "$work/slurm/sbatch.txt")")
    fail "Slurm: the job array failed or took more than 600 s: $(cat "$work/slurm/sbatch.txt")"
fi

# An array that does not run from 1 would leave shards out: the recipe refuses it.
refused=$(submit "$work/array-from-0" --array=0-3 --cpus-per-task=1 --time=1 -- "${study[@]}")
if [ -n "$refused" ]; then
    jobs+=("$refused")
    if wait_for 60 job_ended "$refused" && [ "$(job_state "$refused")" = FAILED ] &&
        grep -q "the array must be 1-N" "$work/array-from-0"/slurm-*.out && ! ls "$work/array-from-0"/runs-*.jsonl >/dev/null 2>&1; then
        pass "Slurm: an array 0-3 is refused and writes no runs"
    else
        fail "Slurm: an array 0-3 is refused and writes no runs (state $(job_state "$refused"))"
    fi
else
    fail "sbatch took the array 0-3"
fi

# --- The GNU parallel recipe ---------------------------------------------------------------------

# The login file ":" runs the jobs on this computer without ssh; LUMORA_CLI gives the full path,
# as the recipe says for hosts whose PATH lacks it.
parallel_started=$(date +%s)
mkdir -p "$work/parallel"
echo : >"$work/parallel/hosts.txt"
if (cd "$work/parallel" && LUMORA_CLI=$cli timeout 600 "$parallel_recipe" 6 hosts.txt "${study[@]}" \
    >parallel.out 2>&1); then
    pass "GNU parallel: 6 shards ran ($(($(date +%s) - parallel_started)) s)"
    compare_merge "$work/parallel" "GNU parallel"
else
    fail "GNU parallel: the recipe failed or took more than 600 s: $(tail -n 20 "$work/parallel/parallel.out")"
fi

# --- Shards stopped by the engine ----------------------------------------------------------------

# The shard in $1, stopped by the engine (job $2, state $3 expected), wrote the runs it had; the
# merge refuses it without --partial and merges it with.
check_stopped_shard() {
    local dir=$1 id=$2 expected=$3 what=$4 state status
    if ! wait_for 240 job_ended "$id"; then
        fail "$what: the job did not end within 240 s (state $(job_state "$id"))"
        return
    fi
    state=$(job_state "$id")
    if [ "$state" != "$expected" ]; then
        fail "$what: the job ended as $state, not $expected"
        return
    fi
    if [ ! -s "$dir/runs-1.jsonl" ]; then
        fail "$what: the stopped shard wrote no runs-1.jsonl"
        return
    fi
    pass "$what: the job ended as $state and the shard wrote its $(grep -c '"index"' "$dir/runs-1.jsonl") finished runs"
    (cd "$dir" && timeout 120 "$cli" --function 2 --method cauchy --max-iterations 1000 \
        --summarize runs-1.jsonl --report /dev/null >merge.out 2>merge.err)
    status=$?
    if [ "$status" -ne 0 ] && grep -q -i -e incomplete -e runs-1.jsonl "$dir/merge.err"; then
        pass "$what: the merge refuses the shard (exit status $status): $(head -n 1 "$dir/merge.err")"
    else
        fail "$what: the merge refuses the shard: it exited with $status, saying \"$(head -n 3 "$dir/merge.err")\""
    fi
    (cd "$dir" && timeout 120 "$cli" --function 2 --method cauchy --max-iterations 1000 \
        --summarize runs-1.jsonl --partial --report /dev/null >partial.out 2>partial.err)
    status=$?
    if [ "$status" -eq 0 ] && grep -q "partial: " "$dir/partial.out"; then
        pass "$what: the merge with --partial takes the shard and says \"$(grep -o 'partial: [^,]*runs' "$dir/partial.out" | head -n 1)\""
    else
        fail "$what: the merge with --partial takes the shard and says so: it exited with $status, saying \"$(head -n 3 "$dir/partial.err")\""
    fi
}

cancelled=$(submit "$work/scancel" --array=1-1 --cpus-per-task=1 --time=10 -- "${long_study[@]}")
if [ -n "$cancelled" ]; then
    jobs+=("$cancelled")
    # Some runs finish before it is cancelled.
    if wait_for 120 job_running "$cancelled"; then
        sleep 5
        timeout 10 scancel "$cancelled"
        check_stopped_shard "$work/scancel" "$cancelled" CANCELLED "scancel"
    else
        fail "scancel: the shard did not start within 120 s"
    fi
else
    fail "sbatch took the shard to be cancelled"
fi

if [ -n "$timed_out" ]; then
    check_stopped_shard "$work/time-limit" "$timed_out" TIMEOUT "Time limit"
fi

# --- Summary -------------------------------------------------------------------------------------

echo
echo "Engine recipes: ${#passed[@]} checks passed, ${#failed[@]} failed, in $(($(date +%s) - started_at)) s."
for check in "${failed[@]}"; do
    echo "  failed: $check"
done
[ ${#failed[@]} -eq 0 ]
