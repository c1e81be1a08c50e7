#pragma once

namespace platform {

// The first call of the app's and the agent's main(), before anything opens a file:
// - standard input, output and error that are closed are reopened on /dev/null, so the next file
//   opened (the log, the X connection, the analytics log) never takes descriptor 0, 1 or 2 and
//   receives text meant for them;
// - SIGPIPE is ignored, so a log line written to a pipe whose reader has gone (a session's journal
//   stream closing) fails that write instead of ending the process.
void hardenProcessStart();

} // namespace platform
