#pragma once
// The sticker picker of both nail-art scenes, shown during the sticker step. A strip of eight
// sticker categories on two pages (5 and 3); a category press slides that category's box of
// thirty stickers in from the right (six columns, five rows); a sticker press asks the scene for
// that sticker (`Generate_Sticker`) and closes the box. A touch anywhere else closes the open box
// too, and still reaches the scene below (the picker's listener swallows nothing).
//
// While a box is open the scene's own menu button and the panel's buttons are hidden; every
// close brings them back. After a category press the strip and the picker's listener take
// nothing for 0.5 s; while a box slides (0.5 s) its stickers take no press. Under the
// level-complete popup nothing is taken.
#include <array>

#include "engine/base/Ref.h"
#include "levels/nail_art/NailPickerLayer.h"

class NailPaint_Hand_Step_5 : public NailPickerLayer {
public:
    ENGINE_CREATE_FUNC(NailPaint_Hand_Step_5)

    static constexpr int kCategoryCount = 8;
    static constexpr int kStickerCount = 30;
    static constexpr int kColumns = 6;
    /// The sticker strip stands this much lower than the other pickers' strips.
    static constexpr int kStripDrop = 50;
    static constexpr const char* kBoxPicture = "Common_thumb_box.png";
    static constexpr engine::Vec2 kBoxPictureAt{378.f, 407.f};
    static constexpr const char* kStickerSound = "sub panel tap.mp3";

    static PickerConfig Create_St5_Bottom_Config();
    /// Box k's (1 to 8) stickers: item i in column i mod 6, row i div 6 (top row first).
    static PickerConfig Create_St5_Box_Config(int box);

    bool init() override;

    /// The strip on screen and taking presses and touches; off screen, taking none, with the
    /// open box closed.
    void Step_5_IN();
    void Step_5_OUT();
    /// The strip's press handler: the arrows and the eight categories.
    void St5_Action_BottomPanel(engine::Ref* sender);
    /// The sticker press handler of box k (1 to 8).
    void St5_Box_Action_BottomPanel(int box, engine::Ref* sender);
    /// The close: the own menu and the panel's buttons back, the open box out, no category.
    void Hide_CurrentSticker_box();

    // --- state ----------------------------------------------------------------------------------
    bool isBoxOpen() const { return Box_Open; }
    int getStickerIndex() const { return Sticker_Index; }
    /// Box k (1 to 8), null outside.
    const PickerBox* box(int k) const;
    PickerBox* box(int k);

protected:
    NailPaint_Hand_Step_5() = default;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    void slideOutSelectedBox();
    /// The scene, when `Selected_View` names one of the nail scenes (1 hand, 2 feet).
    NailArtScene* sceneOfView() const;

    int Sticker_Index = 0;
    bool Box_Open = false;
    std::array<PickerBox, kCategoryCount> Sticker_Boxes;
};
