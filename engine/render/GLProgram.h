#pragma once
// A shader program built from vertex and fragment source text (GLSL ES 1.00 or 3.00). It is
// compiled and linked the first time a GL renderer needs it, once per GL context, so programs
// can be made and cached while no GL exists (logic tests).
//
// Vertices reach the standard programs already moved into the scene's space; the vertex shader
// only applies the projection. Names every program can use:
//   attributes  a_position (vec4, z 0, w 1), a_texCoord (vec2), a_color (vec4, premultiplied)
//   uniforms    u_projection (mat4), u_texture (sampler2D, unit 0), u_alphaValue (float, the
//               alpha-test threshold)
//   varyings    v_texCoord, v_color (written by the standard vertex shader)
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

/// An active uniform of a linked program.
struct Uniform {
    int location = -1;
    int size = 0;
    uint32_t type = 0;  ///< GL type enum (GL_FLOAT_MAT3, ...)
    std::string name;
};

class GLProgram : public Ref {
public:
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* UNIFORM_NAME_PROJECTION = "u_projection";
    static constexpr const char* UNIFORM_NAME_TEXTURE = "u_texture";
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "u_alphaValue";

    enum Attribute : uint32_t { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    /// Built-in program names in the program cache.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "PositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "PositionColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "PositionTextureColorAlphaTest";

    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }

    /// Compiles and links now when a GL renderer is live. False on a build error (logged once
    /// per program) or without GL.
    bool link();
    /// Linked in the live GL context.
    bool isLinked() const;
    /// A build error was seen (the program then draws nothing).
    bool hasError() const { return _failed; }
    const std::string& getErrorLog() const { return _errorLog; }
    /// Times this program was compiled and linked (once per GL context).
    int getLinkCount() const { return _linkCount; }
    /// Programs compiled and linked in this process.
    static int totalLinkCount();

    /// The GL program name (linking first); 0 without GL or after an error.
    uint32_t getProgram();
    /// Makes this the current GL program.
    void use();
    /// Location of a uniform of the linked program, -1 when absent.
    int getUniformLocation(const std::string& name);
    /// The active uniform of that name, or nullptr.
    Uniform* getUniform(const std::string& name);

    // Uniform uploads for the bound program (inside a uniform callback the program is bound).
    void setUniformLocationWith1i(int location, int v);
    void setUniformLocationWith1f(int location, float v);
    void setUniformLocationWith2f(int location, float a, float b);
    void setUniformLocationWith3f(int location, float a, float b, float c);
    void setUniformLocationWith4f(int location, float a, float b, float c, float d);
    void setUniformLocationWith2fv(int location, const float* v, int count);
    void setUniformLocationWith3fv(int location, const float* v, int count);
    void setUniformLocationWith4fv(int location, const float* v, int count);
    /// Matrices are uploaded as given (not transposed): GL reads them column by column.
    void setUniformLocationWithMatrix3fv(int location, const float* m, int count);
    void setUniformLocationWithMatrix4fv(int location, const float* m, int count);

    ~GLProgram() override;

private:
    GLProgram() = default;
    void releaseGL();

    std::string _vertexSource;
    std::string _fragmentSource;
    std::map<std::string, Uniform> _uniforms;
    uint64_t _generation = 0;
    uint32_t _program = 0;
    bool _failed = false;
    std::string _errorLog;
    int _linkCount = 0;
};

}  // namespace engine
