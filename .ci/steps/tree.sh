#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# tree.sh NAME: the throwaway tree $scratch/NAME of another release, with
# only build-essential and what the options below add (or, with
# --variant=apt, not even that): mmdebstrap, given the suite name and no
# mirror, takes its default, and what it mounts stays in its own mount and
# PID namespaces. Its apt answers yes by itself, so that the documents'
# commands run as they are. piuparts' base systems are gzipped tarballs.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
name=$1
case $name in
# Debian 12 for the cross builds, which add each ARM architecture themselves.
debian-12-tree) options=(bookworm --include=autopkgtest) ;;
debian-13-tree) options=(trixie) ;;
# Debian's mirror may serve testing with a Release file past its date:
# that tree's apt alone does not check the date.
debian-testing-tree) options=(testing --aptopt='Acquire::Check-Valid-Until "false"') ;;
piuparts-debian-12.tar) options=(bookworm --variant=minbase) ;;
piuparts-debian-13.tar) options=(trixie --variant=minbase) ;;
bare-debian-12) options=(bookworm --variant=apt) ;;
bare-debian-13) options=(trixie --variant=apt) ;;
# The same with sudo, for a user who has it, and the tools to add one.
sudo-debian-12) options=(bookworm --variant=apt --include=sudo --include=passwd) ;;
sudo-debian-13) options=(trixie --variant=apt --include=sudo --include=passwd) ;;
# The lab PC, with sudo for its user too (see steps/lab-pc.sh).
lab-pc) options=(bookworm --include=sudo --include=passwd) ;;
*) echo "no such tree: $name" >&2; exit 2 ;;
esac
suite=${options[0]}
unshare --mount --propagation private --pid --fork --kill-child \
    mmdebstrap --variant=buildd --aptopt='APT::Get::Assume-Yes "true"' "${options[@]:1}" "$suite" \
    "$scratch/$name" >"$scratch/$name.log" 2>&1 || show_log "$scratch/$name.log"
case $name in *.tar) gzip -1 "$scratch/$name" ;; esac
echo "tree $name: $(tail -n 1 "$scratch/$name.log")"
