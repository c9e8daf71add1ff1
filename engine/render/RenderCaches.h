#pragma once
// Drops the caches of the render classes (textures, sprite frames, animations, shader
// programs, fonts) and their memory of logged picture names, and FileUtils' memory of where
// it found names. The director calls this when it is
// reset, before its renderer goes, so GL objects are deleted while their context lives.
namespace engine {
void purgeRenderCaches();
}
