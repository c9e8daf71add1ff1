#pragma once
// The uniforms one node draws its program with. Values are kept by name and uploaded before
// each draw of the node; callbacks run at each draw with the program bound, so the node can
// upload what it computed (a colour matrix, say). Without GL the values are only kept.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/GLProgram.h"

namespace engine {

struct DrawResources;

class Texture2D;

class GLProgramState : public Ref {
public:
    using UniformCallback = std::function<void(GLProgram*, Uniform*)>;
    using DrawCallback = std::function<void(GLProgram*)>;

    /// A new state of its own for the program (uniform values set on it affect only the
    /// nodes that use this state).
    static GLProgramState* create(GLProgram* program);
    /// The shared state without uniforms of a program (the program cache keeps it).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    /// The shared state of a program in the program cache, or nullptr when there is none.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);

    GLProgram* getGLProgram() const { return _program.get(); }

    void setUniformInt(const std::string& name, int v);
    void setUniformFloat(const std::string& name, float v);
    void setUniformVec2(const std::string& name, const Vec2& v);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformVec4(const std::string& name, const Color4F& c) { setUniformVec4(name, c.r, c.g, c.b, c.a); }
    /// Nine floats, uploaded as given (GL reads them column by column).
    void setUniformMat3(const std::string& name, const float* m);
    /// Sixteen floats, uploaded as given.
    void setUniformMat4(const std::string& name, const float* m);
    /// A texture on a sampler uniform (texture units 1 and up; unit 0 is the node's picture).
    void setUniformTexture(const std::string& name, Texture2D* texture);
    /// Adds the textures set on sampler uniforms.
    void listTextures(DrawResources& out) const;
    /// Runs at each draw; uploads through the GLProgram's setUniformLocationWith... calls.
    void setUniformCallback(const std::string& name, UniformCallback callback);
    /// Runs at each draw after the uniforms, with the program bound.
    void setBeforeDrawCallback(DrawCallback callback) { _beforeDraw = std::move(callback); }

    /// Number of uniforms set on this state (values and callbacks).
    size_t getUniformCount() const { return _values.size(); }
    bool hasCallbacks() const;
    /// The stored float value of a uniform (tests and tools); false when not a float.
    bool getUniformFloat(const std::string& name, float* out) const;
    /// The stored floats of a uniform, empty when absent.
    std::vector<float> getUniformFloats(const std::string& name) const;

    /// Uploads every value and runs the callbacks; the program must be bound. Used by the
    /// renderer before it draws with this state.
    void apply();

    ~GLProgramState() override;

private:
    enum class Kind { Int, Float, Vec2, Vec3, Vec4, Mat3, Mat4, Texture, Callback };
    struct Value {
        std::string name;
        Kind kind = Kind::Float;
        std::array<float, 16> f{};
        int i = 0;
        Texture2D* texture = nullptr;  // retained
        int unit = 0;
        UniformCallback callback;
    };
    GLProgramState() = default;
    Value& slot(const std::string& name, Kind kind);

    RefPtr<GLProgram> _program;
    std::vector<Value> _values;
    DrawCallback _beforeDraw;
    int _nextUnit = 1;
};

}  // namespace engine
