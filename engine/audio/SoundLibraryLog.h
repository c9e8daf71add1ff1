#pragma once
// The system's sound library (ALSA) writes its own errors to standard error when there is no
// sound card ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'" and more), before SDL
// reports the failure. quietSoundLibrary() routes those messages into the log at verbose level
// instead; the sound engine then says once, at info, that the game plays silent.
namespace engine {

/// Installs the quiet error handler once per process, when the library is there (a no-op
/// otherwise, or when SDL is told to use the dummy or disk driver).
void quietSoundLibrary();

}  // namespace engine
