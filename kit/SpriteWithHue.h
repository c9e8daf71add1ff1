#pragma once
// A sprite whose colours are turned about the colour wheel by an angle (the hue, in radians)
// while greys stay grey. It draws through the shared program "hue_program", which multiplies
// every texel's colour by a 3 x 3 rotation about the grey axis ("u_hue") and its alpha by the
// displayed opacity ("u_alpha"). The rotation is multiplied by the opacity factor too, so the
// output stays premultiplied and fades look as on a plain sprite. The node's colour (tint) does
// not change what is drawn.
//
// The matrix is rebuilt only when the hue, the colour or the displayed opacity changes and is
// uploaded at each draw. Changing the picture keeps the program and the hue.
#include <string>

#include "engine/scene/Sprite.h"

class SpriteWithHue : public engine::Sprite {
public:
    static constexpr const char* kProgramName = "hue_program";

    /// A hue sprite of the picture file, hue 0. A picture that cannot be loaded gives the
    /// engine's placeholder picture, as for any sprite; nullptr only for an empty name.
    static SpriteWithHue* create(const std::string& file);

    ~SpriteWithHue() override;

    /// The hue program's part of the driver's start-up warm-up: a hue sprite, whole and faded,
    /// of each warm-up picture under `root` (see engine/render/DriverWarmUp.h).
    static void addWarmUp(engine::Node* root);

    /// Every set-up form ends here: the sprite's own, then hue 0 and the hue program.
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using engine::Sprite::initWithTexture;

    void setHue(float radians);
    float getHue() const { return _hue; }
    /// The matrix uploaded as "u_hue", row by row (the hue rotation times opacity / 255).
    const float (&getColorMatrix() const)[3][3] { return _mat; }

    /// The program of every hue sprite: from the program cache, built and added on first use.
    static engine::GLProgram* hueProgram();
    static const char* fragmentShader();

protected:
    SpriteWithHue();
    void updateColor() override;

private:
    void updateColorMatrix();

    float _hue = 0.f;
    float _mat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
