# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# CI's jobs, each declared once: what it proves, and what it needs that
# other jobs share (the release's packages, an ARM build, a throwaway tree
# of another release). GNU make runs them, each thing needed made once, in
# parallel as -j allows; .ci/run calls it. A job's steps are its file in
# jobs/; what they share, and what is made for them, are functions of
# lib.sh. Each leaves a file in SCRATCH when it has passed.

SCRATCH ?= $(error SCRATCH, the run's scratch folder, is not set: start CI with .ci/run)
lib := bash .ci/lib.sh
made := $(SCRATCH)/made
passed := $(SCRATCH)/passed

# The jobs, longest first, so that -j starts them first.
jobs :=

jobs += lab-pc
lab-pc.proves := Debian 12 lab PC, a bare tree with the vendor's driver installed in each of its ways and named in LD_LIBRARY_PATH, which no command reaches: every README block in order, as root without sudo and as a user with sudo (installing under umask 077), the uninstall leaving /usr/local as it was; BUILDING.md's test (then nothing to rebuild), package and source package commands, its driver folder test command and the as-installed test, as both; as root, its Debug test and rebuild commands, and CONTRIBUTING.md's contributor checks; BUILDING.md's arm64 and armhf cross builds, their undo (no package of them, cross tool or architecture left), the ARM packages checked; autopkgtest; no compiler, CMake or debhelper warning, and no file left in a checkout
lab-pc.needs := $(made)/release $(made)/tree-lab-pc $(made)/build-arm64 $(made)/build-armhf

jobs += debian-13-tree
debian-13-tree.proves := Debian 13, a bare tree: the release's source package rebuilt with BUILDING.md's rebuild commands and its build dependencies alone; the same walk as root and as a user with sudo, BUILDING.md's test, package and source package commands, and the README's test failing for a script that names /usr/bin/wavegen; the package command with Clang 22, its suite included; contributor checks; Debian 12's packages checked and lintian-clean; piuparts in a Debian 13 base; autopkgtest
debian-13-tree.needs := $(made)/release $(made)/tree-debian-13-tree $(made)/tree-piuparts-debian-13.tar

jobs += debian-testing-tree
debian-testing-tree.proves := Debian testing tree: BUILDING.md's test command, a build after it with nothing to do, and its Debug test command; the contributor checks
debian-testing-tree.needs := $(made)/tree-debian-testing-tree

jobs += packages
packages.proves := Debian 12 packages, made in a folder named with a comma, a space and a quote: source and package commands (without the suite, which test-command runs), lintian, blhc, package checks; reprotest; piuparts in a Debian 12 base; the same bytes from an export and another user's checkout
packages.needs := $(made)/release $(made)/tree-piuparts-debian-12.tar

jobs += clang
clang.proves := Debian 12, Clang: BUILDING.md's Clang test command, its Debug test command with Clang, and its package command with Clang, without the suite

jobs += arm64
arm64.proves := arm64 under qemu: BUILDING.md's arm64 test command's suite
arm64.needs := $(made)/build-arm64

jobs += armhf
armhf.proves := armhf under qemu: the same suite
armhf.needs := $(made)/build-armhf

jobs += test-command
test-command.proves := Debian 12, GCC: BUILDING.md's test command, in a folder named with a comma, a space and a quote

jobs += without-debian-tools
without-debian-tools.proves := GCC, no dpkg, lintian or hardening-check: BUILDING.md's Debug test command

jobs += folder-names
folder-names.proves := Debian 12: at once, one line from configure in folders named with a semicolon, a colon or a dollar sign

.PHONY: all list $(jobs)
# What jobs share is made by pattern rules, which make would take for
# intermediate files and delete at the end: they stay, as made once.
.SECONDARY:
all: $(jobs)

list:
	$(foreach job,$(jobs),$(info $(job): $($(job).proves)))
	@:

$(jobs): %: $(passed)/%

.SECONDEXPANSION:
$(passed)/%: $$($$*.needs)
	@$(lib) run_job $*
	@touch $@

$(made)/tree-%:
	@$(lib) make_tree $*
	@touch $@

$(made)/build-%:
	@$(lib) make_arm_build $*
	@touch $@

$(made)/release:
	@$(lib) make_release
	@touch $@
