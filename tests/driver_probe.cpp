// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// Takes libps2000a.so.2 by its name alone, as wavegen does, and asks it to
// open the first unit: the driver that the loader chose shows itself by
// what it records. It carries no run path, so only the environment and
// the loader's cache choose, and it is started only where both lead to a
// stand-in of the tests' own.
#include "ps2000a_calls.h"

int main()
{
    int16_t handle = 0;
    return ps2000aOpenUnit(&handle, nullptr) == 0 ? 0 : 1;
}
