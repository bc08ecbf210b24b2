#pragma once
// The `cloudops` command-line program: loads the module the way a host
// does, reports on it, and runs scripts of host verbs and module commands on
// scan files. The program's main() calls programMain; a program built for
// the tests calls it as well, after installing a run probe (run_probe.h).

// Runs the program with main's arguments; answers the exit status. A run
// that a signal interrupted (SIGINT, SIGTERM, SIGHUP) does not return: once
// the objects are restored and the temporary files removed, the process
// ends by that signal (TerminalProgress::endByReceivedSignal).
int programMain(int argc, char** argv);
