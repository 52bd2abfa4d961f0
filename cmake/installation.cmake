# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Installed folders get the usual modes, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The build tree's programs find their libraries from their own folder, so
# that no path in the build's commands or run paths holds the build
# folder's name, which a linker splits at commas and a loader at colons.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
