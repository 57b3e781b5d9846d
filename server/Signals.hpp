// Termination signals for a server process: block SIGINT and SIGTERM in every thread (call it
// first in main, before any thread exists) and later wait for one of them synchronously.
#pragma once

namespace orvanta::server {

void blockTerminationSignals();
// Returns the signal received (SIGINT or SIGTERM).
int waitForTerminationSignal();

}  // namespace orvanta::server
