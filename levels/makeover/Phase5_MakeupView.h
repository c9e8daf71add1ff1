#pragma once
// Level 5: the make-up chair. The heroine stands in the middle; a panel at the bottom holds the
// categories two to a page (hair, blush, eye lashes, eye shadow, lipstick, earrings, necklace,
// crown; a scarf category is built but its page cannot be reached); a strip at the left shows
// the current category's ten thumbnails four at a time; the hue slider at the right recolours
// the hair and the accessories. Tapping a thumbnail puts the item on, tapping the worn one takes
// it off. The heroine's eyes follow the finger while it moves. Once each of the first eight
// categories has been used, the level celebrates (and again after all eight are used anew).
//
// Input: the level's own touch listener is off for the first 2 s, 1 s after an arrow or a new
// category, 0.5 s after an item (see MakeoverLevel for where the timer lives). Touches are not
// taken while the story runs (character moving or backdrop shown) or the level-complete popup
// is open.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "levels/makeover/MakeoverLevel.h"

namespace engine {
class Scene;
}  // namespace engine

class SpriteWithHue;

class Phase5_MakeupView : public MakeoverLevel {
public:
    ENGINE_CREATE_FUNC(Phase5_MakeupView)
    static engine::Scene* createScene();

    static constexpr int kCategories = 9;
    static constexpr int kItems = makeover::kItemsPerCategory;
    static constexpr int kCategoryPages = 4;  // the fifth, the scarf's, is never shown
    static constexpr int kThumbsPerPage = 4;
    static constexpr int kItemPages = 3;
    static constexpr float kThumbRest = -90.f;
    static constexpr float kOpeningLock = 2.0f;
    static constexpr float kEyeFollow = 0.0075f;
    static constexpr float kStripShift = 150.f;
    static constexpr float kStripShiftSeconds = 0.2f;
    static constexpr float kPageScaleSeconds = makeover::kPageScaleSeconds;
    static constexpr uint8_t kArrowOff = makeover::kArrowOff;
    static constexpr uint8_t kArrowOn = makeover::kArrowOn;
    static constexpr engine::Vec2 kSliderPosition{737.f, 588.f};
    /// Earrings drawn under the hair for these hairstyles, else over it.
    static constexpr int kEarringOverHairZ = 5;
    static constexpr int kEarringUnderHairZ = 3;

    enum Category { Hair, Blush, EyeLash, EyeShadow, Lipstick, Earring, Neckless, Crown, Scarf };

    /// The category table the shared mechanics run on.
    static const std::array<MakeoverCategory, kCategories> kCategoryTable;

    /// The picture of item i of category c on the heroine, its shine, its thumbnail.
    static std::string itemPicture(int c, int i);
    static std::string shinePicture(int c, int i);
    static std::string thumbPicture(int c, int i);
    /// Where the small burst of category c plays (layer space).
    static engine::Vec2 burstPoint(int c);
    /// Where thumbnail i of category c stands in the strip (its y as the current category sets it).
    static engine::Vec2 thumbPosition(int c, int i, int currentCategory);
    /// The earrings' z-order among the body's children for the worn hair.
    static int earringZForHair(int hair);
    /// The category buttons of a category page.
    static std::array<int, 2> pageButtons(int page) { return {2 * page, 2 * page + 1}; }

    // --- make-over hooks ----------------------------------------------------------------------------
    void changeBottomPanel() override;
    void ChangeSidePanel() override;
    void setDefaultSelection() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- nodes, for tests ---------------------------------------------------------------------------------
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getLight() const { return _light; }
    engine::Sprite* getBody() const { return _body; }
    engine::Sprite* getBottomPanel() const { return _bottomPanel; }
    engine::Sprite* getBottomPrev() const { return _bottomPrev; }
    engine::Sprite* getBottomNext() const { return _bottomNext; }
    engine::Sprite* getSideStrip() const { return _sideStrip; }
    engine::Sprite* getSidePrev() const { return _sidePrev; }
    engine::Sprite* getSideNext() const { return _sideNext; }
    engine::Sprite* getButton(int c) const { return validCategory(c) ? _buttons[c] : nullptr; }
    engine::Sprite* getButtonShine(int c) const { return validCategory(c) ? _buttonShines[c] : nullptr; }
    engine::Sprite* getDot(int k) const { return k >= 0 && k < kCategoryPages ? _dots[k] : nullptr; }
    engine::Sprite* getThumb(int c, int i) const { return valid(c, i) ? _thumbs[c][i] : nullptr; }
    engine::Sprite* getThumbShine(int c, int i) const { return valid(c, i) ? _thumbShines[c][i] : nullptr; }
    engine::Sprite* getFace() const { return _face; }
    engine::Sprite* getEyeWhites() const { return _eyeWhites; }
    engine::Sprite* getEyeballs() const { return _eyeballs; }
    engine::Sprite* getEyeShadow() const { return _eyeShadow; }
    engine::Sprite* getEyeLashes() const { return _eyeLashes; }
    engine::Sprite* getEyebrows() const { return _eyebrows; }
    engine::Sprite* getBlush() const { return _blush; }
    SpriteWithHue* getEarrings() const { return _earrings; }
    engine::Sprite* getEarringShine() const { return _earringShine; }
    SpriteWithHue* getNecklace() const { return _necklace; }
    engine::Sprite* getNecklaceShine() const { return _necklaceShine; }
    SpriteWithHue* getScarf() const { return _scarf; }
    SpriteWithHue* getHair() const { return _hair; }
    SpriteWithHue* getCrown() const { return _crown; }
    engine::Sprite* getCrownShine() const { return _crownShine; }
    engine::Sprite* getLips() const { return _lips; }
    engine::Vec2 getEyeRest() const { return _eyeRest; }

protected:
    Phase5_MakeupView();
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override;

    engine::Node* categoryPanel() const override;
    engine::Node* categoryButton(int category) const override { return getButton(category); }
    SpriteWithHue* hueSpriteOf(int category) const override;
    bool sliderShownOnCategory(int category) const override;
    void showCategoryItems() override;

private:
    static bool validCategory(int c) { return c >= 0 && c < kCategories; }
    static bool valid(int c, int i) { return validCategory(c) && i >= 0 && i < kItems; }
    void buildBody();
    void buildBottomPanel();
    void buildSideStrip();
    /// The category's thumbnails rest; the chosen one wiggles.
    void markChosenThumb(int c, int i);
    /// The accessory and its shine shown with item i's pictures, the shine twinkling.
    void showAccessory(engine::Sprite* item, engine::Sprite* shine, int c, int i);
    void takeOff(int c) override;
    void putOn(int c, int i) override;
    /// The heroine shows item i of category c (pictures, shown, shine twinkling).
    void wear(int c, int i);

    engine::Sprite* _background = nullptr;
    engine::Sprite* _light = nullptr;
    engine::Sprite* _body = nullptr;
    engine::Sprite* _bottomPanel = nullptr;
    engine::Sprite* _bottomPrev = nullptr;
    engine::Sprite* _bottomNext = nullptr;
    engine::Sprite* _sideStrip = nullptr;
    engine::Sprite* _sidePrev = nullptr;
    engine::Sprite* _sideNext = nullptr;
    std::array<engine::Sprite*, kCategories> _buttons{};
    std::array<engine::Sprite*, kCategories> _buttonShines{};
    std::array<engine::Sprite*, kCategoryPages> _dots{};
    std::array<std::array<engine::Sprite*, kItems>, kCategories> _thumbs{};
    std::array<std::array<engine::Sprite*, kItems>, kCategories> _thumbShines{};

    engine::Sprite* _face = nullptr;
    engine::Sprite* _eyeWhites = nullptr;
    engine::Sprite* _eyeballs = nullptr;
    engine::Sprite* _eyeShadow = nullptr;
    engine::Sprite* _eyeLashes = nullptr;
    engine::Sprite* _eyebrows = nullptr;
    engine::Sprite* _blush = nullptr;
    SpriteWithHue* _earrings = nullptr;
    engine::Sprite* _earringShine = nullptr;
    SpriteWithHue* _necklace = nullptr;
    engine::Sprite* _necklaceShine = nullptr;
    SpriteWithHue* _scarf = nullptr;
    SpriteWithHue* _hair = nullptr;
    SpriteWithHue* _crown = nullptr;
    engine::Sprite* _crownShine = nullptr;
    engine::Sprite* _lips = nullptr;
    engine::Vec2 _eyeRest;
};
