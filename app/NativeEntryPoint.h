#pragma once
// The native entry point: the engine's platform start-up calls it once, before it asks the
// application for anything. It writes its own name to the platform log (debug, tag "main")
// and creates the one GameApplication, which it keeps for the life of the process. Called
// again, it replaces the kept application by a new one and destroys the old.
class GameApplication;

void nativeEntryPoint();

/// The application the entry point keeps, or nullptr before the first call.
GameApplication* keptGameApplication();

/// Destroys the kept application (the end of the process; tests).
void releaseGameApplication();
