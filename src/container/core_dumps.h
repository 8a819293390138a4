#pragma once
// A core dump of this process would hold the master password and every record in clear. Both
// programs switch dumps off first thing: no core file (RLIMIT_CORE 0, soft and hard) and a
// process that is not dumpable (which also keeps other processes of the user from reading
// its memory). Elsewhere than on Linux it does nothing. False when the system refused a step.
bool DisableCoreDumps();
