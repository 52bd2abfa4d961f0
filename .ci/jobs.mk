# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# CI's jobs, each declared once: what it proves, and what it needs that
# other jobs share (the release's packages, an ARM build, a throwaway tree
# of another release). GNU make runs them, each thing needed made once, in
# parallel as -j allows; .ci/run calls it. Every recipe is a step of
# .ci/steps.sh, whose file is in jobs/ or steps/, and leaves a file in
# SCRATCH when it has passed.

SCRATCH ?= $(error SCRATCH, the run's scratch folder, is not set: start CI with .ci/run)
steps := bash .ci/steps.sh
made := $(SCRATCH)/made
passed := $(SCRATCH)/passed

# The jobs, longest first, so that -j starts them first.
jobs :=

jobs += debian-13-tree
debian-13-tree.proves := Debian 13 tree: the source package rebuilt with BUILDING.md's rebuild commands, with its build dependencies alone; the package command with Clang 22, its suite included; contributor checks; Debian 12's packages checked; piuparts in a Debian 13 base, Debian 13's own; autopkgtest
debian-13-tree.needs := $(made)/release $(made)/tree-debian-13-tree $(made)/tree-piuparts-debian-13.tar

jobs += contributor-checks
contributor-checks.proves := Debian 12 lab PC, a tree with the vendor's driver installed in each of its ways and named in LD_LIBRARY_PATH: CONTRIBUTING.md's contributor checks, which never load nor call it
contributor-checks.needs := $(made)/lab-pc

jobs += lab-pc
lab-pc.proves := The same lab PC, whose driver folder the README's command names to the loader, and whose installed wavegen reaches the driver's stand-in: as root, BUILDING.md's rebuild commands (which end in its package command), the as-installed test, its test commands at Release and Debug, and that of a build against the vendor's folder; as a user with sudo, its package command, the as-installed test, and the test commands but at Debug; none loads nor calls the driver
lab-pc.needs := $(made)/lab-pc

jobs += bare-debian-12
bare-debian-12.proves := Debian 12 tree that holds only what the README's first install line installs, run as root: the README's blocks of trying, installing, uninstalling (which leaves no file or folder of the install) and testing one's own scripts, BUILDING.md's test, package and source package commands, a build after the test command with nothing to do, no warning from the compiler, CMake or debhelper, and no file left in the checkout but in its ignored build folders
bare-debian-12.needs := $(made)/tree-bare-debian-12

jobs += bare-debian-13
bare-debian-13.proves := The same in a Debian 13 tree
bare-debian-13.needs := $(made)/tree-bare-debian-13

jobs += sudo-debian-12
sudo-debian-12.proves := The same in a Debian 12 tree that holds sudo too, as a user who has it, each command as the documents write it, installing and uninstalling under umask 077
sudo-debian-12.needs := $(made)/tree-sudo-debian-12

jobs += sudo-debian-13
sudo-debian-13.proves := The same in a Debian 13 tree
sudo-debian-13.needs := $(made)/tree-sudo-debian-13

jobs += debian-testing-tree
debian-testing-tree.proves := Debian testing tree: BUILDING.md's test command, a build after it with nothing to do, and its Debug test command; the contributor checks
debian-testing-tree.needs := $(made)/tree-debian-testing-tree

jobs += packages
packages.proves := Debian 12 packages, made in a folder named with a comma, a space and a quote: package and source commands, lintian, blhc, package checks; reprotest; piuparts in a Debian 12 base; the same bytes from an export and another user's checkout
packages.needs := $(made)/release $(made)/tree-piuparts-debian-12.tar

jobs += test-command
test-command.proves := Debian 12, GCC: BUILDING.md's test command, in a folder named with a comma, a space and a quote

jobs += clang
clang.proves := Debian 12, Clang: BUILDING.md's Clang test command, and its package command with Clang

jobs += arm64
arm64.proves := arm64 under qemu: the test suite
arm64.needs := $(made)/build-arm64

jobs += armhf
armhf.proves := armhf under qemu: the test suite
armhf.needs := $(made)/build-armhf

jobs += debian-12-tree
debian-12-tree.proves := Debian 12 tree: arm64 and armhf packages cross-built with BUILDING.md's commands, which add each architecture, and checked; its undo commands then leave no package of it, no cross tool and no architecture; autopkgtest
debian-12-tree.needs := $(made)/release $(made)/build-arm64 $(made)/build-armhf $(made)/tree-debian-12-tree

jobs += without-debian-tools
without-debian-tools.proves := GCC, no dpkg, lintian or hardening-check: BUILDING.md's Debug test command

jobs += clang-debug
clang-debug.proves := Debian 12, Clang: BUILDING.md's Debug test command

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
	@$(steps) job $*
	@touch $@

# What jobs share: a throwaway tree, an ARM build, the release, the lab PC.
$(made)/tree-%:
	@$(steps) tree $*
	@touch $@

$(made)/build-%:
	@$(steps) arm-build $*
	@touch $@

$(made)/release:
	@$(steps) release
	@touch $@

# The lab PC: its tree, with the vendor's driver and the release installed.
$(made)/lab-pc: $(made)/release $(made)/tree-lab-pc
	@$(steps) lab-pc
	@touch $@
