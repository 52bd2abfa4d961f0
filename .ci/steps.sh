#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What .ci/jobs.mk runs, with CI_SCRATCH the run's scratch folder:
#   .ci/steps.sh job NAME       the job's file in jobs/, said when it starts
#                               and when it ends, with its time
#   .ci/steps.sh tree NAME, arm-build ARCHITECTURE, release or lab-pc
#                               a thing that jobs share, by its file in steps/
#   .ci/steps.sh packages       the packages that the documents' install
#                               lines name, for .ci/run to install
# What they have in common is lib.sh's.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

# job_file NAME: the file of a job; the walk-throughs share one, and so do
# the ARM suites.
job_file() {
    case $1 in
    bare-debian-* | sudo-debian-*) echo .ci/jobs/walkthrough.sh ;;
    arm64 | armhf) echo .ci/jobs/arm-suite.sh ;;
    *) echo ".ci/jobs/$1.sh" ;;
    esac
}
# A failure ends the job at once, named, with its time.
job_ended() {
    local ended=$?
    [ "$ended" -eq 0 ] || echo "== $job: FAILED (status $ended) after $((SECONDS - job_started)) s" >&2
}

step=${1:-}
case $step in
packages)
    source .ci/doc_blocks.sh
    doc_packages "" ;;
job | tree | arm-build | release | lab-pc)
    [ -n "${CI_SCRATCH:-}" ] || { echo "CI_SCRATCH, the run's scratch folder, is not set: start CI with .ci/run" >&2; exit 2; }
    if [ "$step" != job ]; then
        exec bash ".ci/steps/$step.sh" "${@:2}"
    fi
    job=$2
    file=$(job_file "$job")
    [ -f "$file" ] || { echo "no such job: $job" >&2; exit 2; }
    job_started=$SECONDS
    trap job_ended EXIT
    printf '\n== %s\n' "$job"
    bash "$file" "$job"
    echo "== $job: passed in $((SECONDS - job_started)) s" ;;
*) echo "usage: .ci/steps.sh job|tree|arm-build NAME, .ci/steps.sh release|lab-pc, or .ci/steps.sh packages" >&2; exit 2 ;;
esac
