#pragma once
// Shader programs by name. The built-in programs are made on first request; the game adds its
// own ("hue_program", ...) and finds them again by name, so one program serves every node that
// uses it.
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;
class GLProgramState;

class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    /// Drops every program (the director does this when it is reset).
    static void destroyInstance();

    /// The program of that name; built-in names are made on first request. nullptr when
    /// there is none.
    GLProgram* getGLProgram(const std::string& name);
    /// Adds (or replaces) a program under a name.
    void addGLProgram(GLProgram* program, const std::string& name);
    void removeGLProgram(const std::string& name);
    bool hasGLProgram(const std::string& name) const { return _programs.count(name) != 0; }
    size_t size() const { return _programs.size(); }
    /// Makes the built-in programs now.
    void loadDefaultGLPrograms();

    /// The shared, uniform-free state of a program.
    GLProgramState* getSharedState(GLProgram* program);

private:
    GLProgramCache() = default;
    ~GLProgramCache();
    GLProgram* makeBuiltIn(const std::string& name);

    std::map<std::string, RefPtr<GLProgram>> _programs;
    std::map<const GLProgram*, RefPtr<GLProgramState>> _sharedStates;
    std::map<const GLProgram*, RefPtr<GLProgram>> _statePrograms;  // keeps keys alive
};

}  // namespace engine
