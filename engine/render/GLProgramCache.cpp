/*
 * Keeps programs by name and one shared GLProgramState per program, in a single instance made on
 * first use. A name is looked up in _programs first and falls back to makeBuiltIn, so a program
 * the game adds under a built-in name takes its place. The shared states are keyed by program
 * address and stay until destroyInstance, even when the name is removed or replaced.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {
GLProgramCache* g_cache = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_cache) g_cache = new GLProgramCache();
    return g_cache;
}

// Pointers handed out earlier stay usable only if their holder retained them. The next getInstance
// starts an empty cache.
void GLProgramCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

GLProgramCache::~GLProgramCache() {
    _sharedStates.clear();
    _statePrograms.clear();
    _programs.clear();
}

GLProgram* GLProgramCache::makeBuiltIn(const std::string& name) {
    GLProgram* p = nullptr;
    if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)
        p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, shaders::positionTextureColor_frag);
    else if (name == GLProgram::SHADER_NAME_POSITION_COLOR)
        p = GLProgram::createWithByteArrays(shaders::positionColor_vert, shaders::positionColor_frag);
    else if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST)
        p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert,
                                            shaders::positionTextureColorAlphaTest_frag);
    // The new program is autoreleased, so the map's reference is what keeps it. An unknown name
    // stores nothing.
    if (p) _programs[name] = p;
    return p;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto it = _programs.find(name);
    if (it != _programs.end()) return it->second.get();
    return makeBuiltIn(name);
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program || name.empty()) return;
    _programs[name] = program;
}

void GLProgramCache::removeGLProgram(const std::string& name) { _programs.erase(name); }

void GLProgramCache::loadDefaultGLPrograms() {
    getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
}

GLProgramState* GLProgramCache::getSharedState(GLProgram* program) {
    if (!program) return nullptr;
    auto it = _sharedStates.find(program);
    if (it != _sharedStates.end()) return it->second.get();
    GLProgramState* s = GLProgramState::create(program);
    _sharedStates[program] = s;
    // Holding the program keeps its address from being reused by a new program, which would
    // otherwise find this state.
    _statePrograms[program] = program;
    return s;
}

}  // namespace engine
