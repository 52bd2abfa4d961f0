# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# The source folder's name, in which the build folder usually lies, must not
# reach what the build makes. dpkg-buildflags gives a map of its own only
# for a path of the characters [-+:.0-9a-zA-Z~/_] alone, so the build maps
# the source folder itself, whatever its name.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
