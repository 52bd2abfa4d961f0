# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# wavegen_shell_quote(OUT TEXT): TEXT as one word for the shell, whatever it holds.
function(wavegen_shell_quote out text)
    string(REPLACE "'" "'\\''" text "${text}")
    set(${out} "'${text}'" PARENT_SCOPE)
endfunction()
