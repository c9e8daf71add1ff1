/*
 * Turns a vertex and a fragment source into a GL program, once for each GL context. Whatever needs
 * the GL name or a uniform goes through link(), which compares _generation with
 * GLRenderer::contextGeneration() and rebuilds when they differ; the uniform setters go straight
 * to the program GL has bound. A build error sticks in _failed for the life of the object, so
 * broken source is not compiled again in a later context. Without a context the object just keeps
 * its sources.
 */
#include "engine/render/GLProgram.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLRenderer.h"

namespace engine {
namespace {

std::atomic<int> g_totalLinks{0};

std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The length GL reports includes the closing zero, so 1 means an empty log.
    if (len <= 1) return {};
    std::vector<char> buf(static_cast<size_t>(len));
    glGetShaderInfoLog(shader, len, nullptr, buf.data());
    return std::string(buf.data());
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    if (len <= 1) return {};
    std::vector<char> buf(static_cast<size_t>(len));
    glGetProgramInfoLog(program, len, nullptr, buf.data());
    return std::string(buf.data());
}

// Returns 0 after writing `error`, with the failed shader already deleted. On success the caller
// owns the shader and `error` is left alone.
GLuint compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

int GLProgram::totalLinkCount() { return g_totalLinks.load(); }

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    return createWithSources(vertexSource ? vertexSource : "", fragmentSource ? fragmentSource : "");
}

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        log("GLProgram: a program needs both a vertex and a fragment shader");
        return nullptr;
    }
    auto* p = new GLProgram();
    p->_vertexSource = vertexSource;
    p->_fragmentSource = fragmentSource;
    p->autorelease();
    // Build at once when GL is there, so source errors show where the program is made.
    if (GLRenderer::contextGeneration() != 0) p->link();
    return p;
}

bool GLProgram::isLinked() const {
    // Without GL both generations can be 0 and would compare equal, hence the separate test for 0.
    return _program != 0 && _generation != 0 && _generation == GLRenderer::contextGeneration();
}

bool GLProgram::link() {
    uint64_t gen = GLRenderer::contextGeneration();
    if (gen == 0) return false;
    // Already tried in this context. A failed attempt left _program at 0 with the generation
    // stored, so this answers false without compiling or logging again.
    if (_generation == gen) return _program != 0;
    // A new context: names of an earlier one are gone with it.
    _program = 0;
    _uniforms.clear();
    _generation = gen;
    if (_failed) return false;

    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, _vertexSource, &error);
    // The fragment shader is skipped when the vertex shader failed, which keeps the first message
    // in `error`.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, _fragmentSource, &error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        _failed = true;
        _errorLog = error;
        log("GLProgram: cannot compile: %s", error.c_str());
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute slots take effect at the next link, so they are bound before it. The renderer
    // fills the same slots whichever program draws.
    glBindAttribLocation(prog, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(prog, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(prog, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(prog);
    // GL keeps attached shaders until the program goes, so this just marks them for deletion with
    // it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        _failed = true;
        _errorLog = "link: " + programLog(prog);
        log("GLProgram: cannot link: %s", _errorLog.c_str());
        glDeleteProgram(prog);
        return false;
    }
    _program = prog;
    ++_linkCount;
    ++g_totalLinks;

    GLint count = 0, maxLen = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(prog, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLen);
    // maxLen counts the closing zero and is 0 without uniforms; the buffer then still has 2 bytes.
    std::vector<char> name(static_cast<size_t>(std::max(maxLen, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &len, &size, &type,
                           name.data());
        std::string n(name.data(), static_cast<size_t>(len));
        if (auto b = n.find('['); b != std::string::npos) n = n.substr(0, b);  // arrays: "u_x[0]"
        Uniform u;
        u.location = glGetUniformLocation(prog, n.c_str());
        u.size = size;
        u.type = type;
        u.name = n;
        _uniforms[n] = u;
    }
    GLRenderer::checkGLError("glLinkProgram");
    GLRenderer::noteProgramChanged();
    return true;
}

uint32_t GLProgram::getProgram() {
    if (!link()) return 0;
    return _program;
}

void GLProgram::use() {
    GLuint p = getProgram();
    if (p) glUseProgram(p);
}

int GLProgram::getUniformLocation(const std::string& name) {
    Uniform* u = getUniform(name);
    return u ? u->location : -1;
}

// The pointer leads into _uniforms and dies when a new context makes link() clear the map, so it
// must not be kept across contexts.
Uniform* GLProgram::getUniform(const std::string& name) {
    if (!link()) return nullptr;
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? nullptr : &it->second;
}

// A negative location, as getUniformLocation gives for an absent uniform, is skipped.
void GLProgram::setUniformLocationWith1i(int l, int v) { if (l >= 0) glUniform1i(l, v); }
void GLProgram::setUniformLocationWith1f(int l, float v) { if (l >= 0) glUniform1f(l, v); }
void GLProgram::setUniformLocationWith2f(int l, float a, float b) { if (l >= 0) glUniform2f(l, a, b); }
void GLProgram::setUniformLocationWith3f(int l, float a, float b, float c) { if (l >= 0) glUniform3f(l, a, b, c); }
void GLProgram::setUniformLocationWith4f(int l, float a, float b, float c, float d) {
    if (l >= 0) glUniform4f(l, a, b, c, d);
}
// `n` counts vectors, not floats: n = 3 here reads 6 floats from `v`.
void GLProgram::setUniformLocationWith2fv(int l, const float* v, int n) { if (l >= 0 && v) glUniform2fv(l, n, v); }
void GLProgram::setUniformLocationWith3fv(int l, const float* v, int n) { if (l >= 0 && v) glUniform3fv(l, n, v); }
void GLProgram::setUniformLocationWith4fv(int l, const float* v, int n) { if (l >= 0 && v) glUniform4fv(l, n, v); }
void GLProgram::setUniformLocationWithMatrix3fv(int l, const float* m, int n) {
    if (l >= 0 && m) glUniformMatrix3fv(l, n, GL_FALSE, m);
}
void GLProgram::setUniformLocationWithMatrix4fv(int l, const float* m, int n) {
    if (l >= 0 && m) glUniformMatrix4fv(l, n, GL_FALSE, m);
}

void GLProgram::releaseGL() {
    // A name from an earlier context may now belong to another object, so it is dropped without a
    // GL call. The renderer forgets a live name first, because GL can hand it out again and a
    // cached bind would then be skipped.
    if (_program && _generation != 0 && _generation == GLRenderer::contextGeneration()) {
        GLRenderer::noteProgramDeleted(_program);
        glDeleteProgram(_program);
    }
    _program = 0;
    _generation = 0;
}

GLProgram::~GLProgram() { releaseGL(); }

}  // namespace engine
