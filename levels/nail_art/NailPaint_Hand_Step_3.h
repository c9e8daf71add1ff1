#pragma once
// The nail-colour and brush picker of both nail-art scenes, shown during the paint step. A strip
// of ten categories: 1 to 8 each open a box of 24 colour swatches that slides in from the right,
// 9 and 10 are the two glitter brushes. A brush panel at the right opens a list of six sizes.
// Every choice goes to the scene at once; the picker keeps only what its own display needs.
//
// While a box is open or a glitter brush has just been chosen, the scene's own menu button and
// the panel's buttons are hidden; the close brings them back: after a swatch press, on the next
// touch that reaches the picker's listener, on a brush button press, and when the step ends.
#include <array>
#include <optional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "levels/nail_art/NailPickerLayer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace engine

class NailPaint_Hand_Step_3 : public NailPickerLayer {
public:
    ENGINE_CREATE_FUNC(NailPaint_Hand_Step_3)

    static constexpr int kCategoryCount = 10;
    static constexpr int kBoxCount = 8;
    static constexpr int kSwatchCount = 24;
    static constexpr int kSwatchColumns = 8;
    static constexpr int kSizeCount = 6;
    static constexpr int kMainBrushTag = 1000;
    static constexpr int kPreviewTag = 101;
    static constexpr int kBrushLayerZ = 0;
    static constexpr int kBrushMenuZ = 1;
    /// The main preview after a size press while the last category left was 5 or 8.
    static constexpr float kTexturedPreviewScale = 0.4f;
    static constexpr const char* kSwatchSound = "sub panel tap.mp3";
    static constexpr const char* kBoxPicture = "Common_thumb-bag.png";
    static constexpr engine::Vec2 kBoxPictureAt{403.f, 515.f};

    /// Entry n (1 to 24) of box k's (1 to 8) palette; red (255, 0, 0) for anything else. Boxes
    /// 1, 5 and 6 (and the glitter brushes) share palette 1, boxes 2, 7 and 8 palette 2.
    static engine::Color3B getColor_St2(int box, int n);
    /// The main brush preview's scale for brush size 1 to 6 (nullopt otherwise).
    static std::optional<float> mainPreviewScale(int size);

    static PickerConfig Create_St2_Bottom_Config();
    /// Box k's (1 to 8) swatches.
    static PickerConfig Create_St2_Box_Config(int box);

    bool init() override;

    /// The picker on screen (strip and brush panel) and off screen; going off closes the box.
    void Step_2_IN();
    void Step_2_OUT();
    /// The strip's press handler: the arrows and the ten categories.
    void St2_Action_BottomPanel(engine::Ref* sender);
    /// The swatch press handler of box k (1 to 8).
    void St2_Box_Action_BottomPanel(int box, engine::Ref* sender);
    /// The press handler of the main brush button (tag 1000) and the six size buttons.
    void BrushButton_Action(engine::Ref* sender);
    /// The close: the own menu and the panel's buttons back, the open box out, no category.
    void Hide_CurrentColor_box();
    /// Box k (1 to 8) slides in from the right.
    void Step_2_Box_IN(int box);

    // --- state ----------------------------------------------------------------------------------
    bool isBoxOpen() const { return Box_Open; }
    int getSwatchIndex() const { return Swatch_Index; }
    int getPreviousIndex() const { return Previous_Index; }
    int getBrushSize() const { return Brush_Size; }
    const engine::Vec2& getTouchPoint() const { return Touch_Point; }
    /// Box k (1 to 8), null outside.
    const PickerBox* box(int k) const;
    PickerBox* box(int k);
    engine::Node* getBrushLayer() const { return Brush_Layer; }
    engine::Sprite* getBrushMainSprite() const { return Brush_Main_Sprite; }
    engine::Sprite* getBrushListSprite() const { return Brush_List_Sprite; }
    /// Button 0 (main) to 6 (smallest size), null outside.
    engine::MenuItemImage* getBrushButton(int i) const;
    engine::Sprite* getBrushPreview(int i) const;
    engine::Menu* getBrushMenu() const { return Brush_Menu; }
    /// Whether the size list is open.
    bool isSizeListOpen() const;

protected:
    NailPaint_Hand_Step_3() = default;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    void Create_Brush_Panel();
    void showSizeList(bool open);
    void setMainPreview(int size);
    void slideOutSelectedBox();

    engine::Vec2 Touch_Point;
    bool Box_Open = false;
    int Swatch_Index = 0;
    int Previous_Index = -1;
    std::array<PickerBox, kBoxCount> Color_Boxes;
    engine::Node* Brush_Layer = nullptr;
    engine::Sprite* Brush_Main_Sprite = nullptr;
    engine::Sprite* Brush_List_Sprite = nullptr;
    std::array<engine::MenuItemImage*, kSizeCount + 1> Brush_Buttons{};
    engine::Menu* Brush_Menu = nullptr;
    int Brush_Size = 1;
};
