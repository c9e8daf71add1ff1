/*
 * Stores named uniform values, textures and callbacks in _values and uploads them, in the order
 * the names were first set, when apply() runs. The setters go through slot(), which finds or adds
 * the entry and changes its kind; GL uploads wait for apply(), which GLRenderer calls after
 * binding the program. A state is either made for its user by create() or shared through
 * GLProgramCache, in which case values set on it reach every node that uses it.
 */
#include "engine/render/GLProgramState.h"

#include "engine/render/UploadAhead.h"
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* s = new GLProgramState();
    s->_program = program;
    s->autorelease();
    return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    return GLProgramCache::getInstance()->getSharedState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(name);
    return p ? getOrCreateWithGLProgram(p) : nullptr;
}

GLProgramState::~GLProgramState() {
    for (auto& v : _values)
        if (v.texture) v.texture->release();
}

// The reference is valid until the next slot() call that adds an entry, since _values may move. A
// reused entry keeps its old floats and texture unit: a Vec4 turned into a Float overwrites f[0],
// and the other three are ignored.
GLProgramState::Value& GLProgramState::slot(const std::string& name, Kind kind) {
    for (auto& v : _values)
        if (v.name == name) {
            // The texture is held by a plain retained pointer, so it is let go here when the name
            // changes to another kind.
            if (v.texture && kind != Kind::Texture) {
                v.texture->release();
                v.texture = nullptr;
            }
            if (kind != Kind::Callback) v.callback = nullptr;
            v.kind = kind;
            return v;
        }
    _values.emplace_back();
    _values.back().name = name;
    _values.back().kind = kind;
    return _values.back();
}

void GLProgramState::setUniformInt(const std::string& name, int v) { slot(name, Kind::Int).i = v; }
void GLProgramState::setUniformFloat(const std::string& name, float v) { slot(name, Kind::Float).f[0] = v; }
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& v) {
    auto& s = slot(name, Kind::Vec2);
    s.f[0] = v.x;
    s.f[1] = v.y;
}
void GLProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
    auto& s = slot(name, Kind::Vec3);
    s.f[0] = x;
    s.f[1] = y;
    s.f[2] = z;
}
void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    auto& s = slot(name, Kind::Vec4);
    s.f[0] = x;
    s.f[1] = y;
    s.f[2] = z;
    s.f[3] = w;
}
void GLProgramState::setUniformMat3(const std::string& name, const float* m) {
    // A null matrix returns before slot(), so an earlier value under the name stays.
    if (!m) return;
    std::memcpy(slot(name, Kind::Mat3).f.data(), m, 9 * sizeof(float));
}
void GLProgramState::setUniformMat4(const std::string& name, const float* m) {
    if (!m) return;
    std::memcpy(slot(name, Kind::Mat4).f.data(), m, 16 * sizeof(float));
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    auto& s = slot(name, Kind::Texture);
    // Retaining first keeps the texture alive when the same one is set again and this entry held
    // the last reference.
    if (texture) texture->retain();
    if (s.texture) s.texture->release();
    s.texture = texture;
    // Units count up from 1 to 7 in order of first use; a name set again keeps the unit it has.
    if (s.unit == 0) s.unit = std::min(_nextUnit++, 7);
}
void GLProgramState::setUniformCallback(const std::string& name, UniformCallback callback) {
    slot(name, Kind::Callback).callback = std::move(callback);
}

// _beforeDraw is outside _values, so getUniformCount() can be 0 while this is true; the renderer
// tests both when it decides what may share a batch.
bool GLProgramState::hasCallbacks() const {
    if (_beforeDraw) return true;
    return std::any_of(_values.begin(), _values.end(), [](const Value& v) { return v.kind == Kind::Callback; });
}

bool GLProgramState::getUniformFloat(const std::string& name, float* out) const {
    for (auto& v : _values)
        if (v.name == name && v.kind == Kind::Float) {
            if (out) *out = v.f[0];
            return true;
        }
    return false;
}

// Int, texture and callback entries give an empty vector, the same as an unknown name.
std::vector<float> GLProgramState::getUniformFloats(const std::string& name) const {
    for (auto& v : _values) {
        if (v.name != name) continue;
        size_t n = 0;
        switch (v.kind) {
            case Kind::Float: n = 1; break;
            case Kind::Vec2: n = 2; break;
            case Kind::Vec3: n = 3; break;
            case Kind::Vec4: n = 4; break;
            case Kind::Mat3: n = 9; break;
            case Kind::Mat4: n = 16; break;
            default: n = 0;
        }
        return std::vector<float>(v.f.begin(), v.f.begin() + static_cast<long>(n));
    }
    return {};
}

void GLProgramState::apply() {
    GLProgram* p = _program.get();
    // This does not link: drawBatch has already done so through getProgram() when it gets here.
    if (!p || !p->isLinked()) return;
    for (auto& v : _values) {
        Uniform* u = p->getUniform(v.name);
        if (v.kind == Kind::Callback) {
            // Callbacks run even for uniforms the compiler removed (they may count draws).
            Uniform none;
            none.name = v.name;
            // A callback must not add uniforms to this state, because growing _values would break
            // the loop around it. `none` has location -1, which the program's setters ignore.
            if (v.callback) v.callback(p, u ? u : &none);
            continue;
        }
        if (!u) continue;
        int l = u->location;
        switch (v.kind) {
            case Kind::Int: glUniform1i(l, v.i); break;
            case Kind::Float: glUniform1f(l, v.f[0]); break;
            case Kind::Vec2: glUniform2fv(l, 1, v.f.data()); break;
            case Kind::Vec3: glUniform3fv(l, 1, v.f.data()); break;
            case Kind::Vec4: glUniform4fv(l, 1, v.f.data()); break;
            case Kind::Mat3: glUniformMatrix3fv(l, 1, GL_FALSE, v.f.data()); break;
            case Kind::Mat4: glUniformMatrix4fv(l, 1, GL_FALSE, v.f.data()); break;
            case Kind::Texture:
                if (v.texture) {
                    GLuint name = v.texture->getName();
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(v.unit));
                    glBindTexture(GL_TEXTURE_2D, name);
                    // Back to unit 0, where the renderer binds the node's picture. Its cached
                    // texture is forgotten too, so the next bind is not skipped.
                    glActiveTexture(GL_TEXTURE0);
                    GLRenderer::noteTextureBindingChanged();
                }
                glUniform1i(l, v.unit);
                break;
            case Kind::Callback: break;
        }
    }
    if (_beforeDraw) _beforeDraw(p);
    GLRenderer::checkGLError("GLProgramState::apply");
}

void GLProgramState::listTextures(DrawResources& out) const {
    for (const Value& v : _values)
        if (v.kind == Kind::Texture) out.add(v.texture);
}

}  // namespace engine
