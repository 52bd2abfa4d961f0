# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# wavegen_shell_quote(OUT TEXT): TEXT as one word for the shell, whatever it holds.
function(wavegen_shell_quote out text)
    string(REPLACE "'" "'\\''" text "${text}")
    set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

# wavegen_genex_literal(OUT TEXT): TEXT as it is, inside a generator
# expression's argument, where a comma or a closing angle bracket would end it.
function(wavegen_genex_literal out text)
    string(REPLACE ">" "$<ANGLE-R>" text "${text}")
    string(REPLACE "," "$<COMMA>" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
