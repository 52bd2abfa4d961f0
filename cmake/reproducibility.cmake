# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# The build folder's name must not reach what the build makes.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
