#pragma once
// Level 10: dressed for the big evening. The heroine stands in the middle; the category panel at
// the left offers ten categories five to a page (hair, dress, earrings, necklace, crown; gloves,
// purse, stockings, footwear — the scarf's icon is parked off-screen, so it is never chosen);
// the item panel at the right shows the current category's ten thumbnails five to a page.
// Tapping a thumbnail puts the item on, tapping the worn one takes it off; the hue slider
// recolours the current category's item (every category has a hue). Sparkles glitter on the
// dress, laid out per dress. The face make-up chosen in level 5 shows and cannot be changed here.
// Once every category but the scarf has been used, the level celebrates (and again after all
// nine are used anew).
//
// Input: the whole event dispatcher (the panel and the slider too) is off for the first 4 s,
// 1 s after an arrow or a new category, 0.5 s after an item (see MakeoverLevel for where the
// timer lives). Touches are not taken while the story runs (character moving or backdrop shown)
// or the level-complete popup is open.
#include <array>
#include <span>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "levels/makeover/MakeoverLevel.h"

namespace engine {
class Scene;
class SkeletonNode;
}  // namespace engine

class SpriteWithHue;

class Phase10_DressupView : public MakeoverLevel {
public:
    ENGINE_CREATE_FUNC(Phase10_DressupView)
    static engine::Scene* createScene();

    static constexpr int kCategories = 10;
    static constexpr int kItems = makeover::kItemsPerCategory;
    static constexpr int kPerPage = 5;
    static constexpr int kPages = 2;
    static constexpr float kOpeningLock = 4.0f;
    static constexpr engine::Vec2 kSliderPosition{588.f, 452.f};

    enum Category { Hair, Dress, Earring, Neckless, Crown, HandGlove, Purse, Stocking, Scarf, Sandal };

    /// The category table the shared mechanics run on.
    static const std::array<MakeoverCategory, kCategories> kCategoryTable;

    /// The worn picture of item i of category c, its shine (earrings, necklace, crown), its
    /// thumbnail and the thumbnail's shine.
    static std::string itemPicture(int c, int i);
    static std::string shinePicture(int c, int i);
    static std::string thumbPicture(int c, int i);
    static std::string thumbShinePicture(int c, int i);
    /// The category icon's picture: its first, or (chosen) its second.
    static std::string iconPicture(int c, bool chosen);
    /// Where icon c stands in the category panel, thumbnail i in the item panel.
    static engine::Vec2 iconPosition(int c);
    static engine::Vec2 slotPosition(int i);
    /// Where the small burst of item i of category c plays (layer space).
    static engine::Vec2 burstPoint(int c, int i);
    /// Where the dress and the necklace stand for a worn item (body space).
    static engine::Vec2 dressPosition(int item);
    static engine::Vec2 necklacePosition(int item);

    // --- the sparkles -------------------------------------------------------------------------------
    static constexpr int kSparkles = 55;
    static constexpr engine::Vec2 kSparklePark{448000.f, 516.f};
    static constexpr float kSparkleScale = 0.4f;
    static constexpr float kSparklePeriod = 2.0f;  ///< plus a fixed 0 to 1 s of each sparkle's own
    static constexpr int kSparkleTrack = 1;
    /// The sparkle points of a dress (`SetDress`; -1 and values outside 0 to 9 the default dress).
    static std::span<const engine::Vec2> sparkleLayout(int dress);
    /// Parks every sparkle, then puts sparkle j on point j of the worn dress's layout.
    void glitterPosition();
    /// Starts every sparkle's endless "Star", each with its own period from 2 to 3 s.
    void glitterAnim();

    // --- make-over hooks ----------------------------------------------------------------------------
    void changeBottomPanel() override;
    void ChangeSidePanel() override;
    void setDefaultSelection() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // --- nodes, for tests ---------------------------------------------------------------------------------
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getCategoryPanel() const { return _categoryPanel; }
    engine::Sprite* getCategoryUp() const { return _categoryUp; }
    engine::Sprite* getCategoryDown() const { return _categoryDown; }
    engine::Sprite* getItemPanel() const { return _itemPanel; }
    engine::Sprite* getItemUp() const { return _itemUp; }
    engine::Sprite* getItemDown() const { return _itemDown; }
    engine::Sprite* getIcon(int c) const { return validCategory(c) ? _icons[c] : nullptr; }
    engine::Sprite* getThumb(int c, int i) const { return valid(c, i) ? _thumbs[c][i] : nullptr; }
    engine::Sprite* getThumbShine(int c, int i) const { return valid(c, i) ? _thumbShines[c][i] : nullptr; }
    engine::SkeletonNode* getSparkle(int k) const { return k >= 0 && k < kSparkles ? _sparkles[k] : nullptr; }
    engine::Sprite* getBody() const { return _body; }
    engine::Sprite* getFace() const { return _face; }
    engine::Sprite* getHand() const { return _hand; }
    engine::Sprite* getShadow() const { return _shadow; }
    engine::Sprite* getEyeShadow() const { return _eyeShadow; }
    engine::Sprite* getEyeLashes() const { return _eyeLashes; }
    engine::Sprite* getBlush() const { return _blush; }
    engine::Sprite* getLips() const { return _lips; }
    /// The heroine's sprite of a category; the shine of earrings, necklace and crown.
    SpriteWithHue* getItem(int c) const { return validCategory(c) ? _items[c] : nullptr; }
    engine::Sprite* getShine(int c) const;

protected:
    Phase10_DressupView();
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override;

    engine::Node* categoryPanel() const override { return _categoryPanel; }
    engine::Node* categoryButton(int category) const override { return getIcon(category); }
    SpriteWithHue* hueSpriteOf(int category) const override { return getItem(category); }
    bool sliderShownOnCategory(int category) const override;
    void showCategoryItems() override;

private:
    static bool validCategory(int c) { return c >= 0 && c < kCategories; }
    static bool valid(int c, int i) { return validCategory(c) && i >= 0 && i < kItems; }
    void buildBody();
    void buildSparkles();
    void buildCategoryPanel();
    void buildItemPanel();
    /// The heroine shows item i of category c (picture, shown, position, shine twinkling).
    void wear(int c, int i);
    void putOn(int c, int i) override;
    void takeOff(int c) override;
    /// Queues one more "Star" on a sparkle unless one is still waiting.
    static void queueStar(engine::SkeletonNode* sparkle);

    engine::Sprite* _background = nullptr;
    engine::Sprite* _categoryPanel = nullptr;
    engine::Sprite* _categoryUp = nullptr;
    engine::Sprite* _categoryDown = nullptr;
    engine::Sprite* _itemPanel = nullptr;
    engine::Sprite* _itemUp = nullptr;
    engine::Sprite* _itemDown = nullptr;
    std::array<engine::Sprite*, kCategories> _icons{};
    std::array<std::array<engine::Sprite*, kItems>, kCategories> _thumbs{};
    std::array<std::array<engine::Sprite*, kItems>, kCategories> _thumbShines{};
    std::array<engine::SkeletonNode*, kSparkles> _sparkles{};

    engine::Sprite* _body = nullptr;
    engine::Sprite* _face = nullptr;
    engine::Sprite* _hand = nullptr;
    engine::Sprite* _shadow = nullptr;
    engine::Sprite* _eyeWhites = nullptr;
    engine::Sprite* _eyeballs = nullptr;
    engine::Sprite* _eyeShadow = nullptr;
    engine::Sprite* _eyeLashes = nullptr;
    engine::Sprite* _eyebrows = nullptr;
    engine::Sprite* _blush = nullptr;
    engine::Sprite* _lips = nullptr;
    std::array<SpriteWithHue*, kCategories> _items{};
    engine::Sprite* _earringShine = nullptr;
    engine::Sprite* _necklaceShine = nullptr;
    engine::Sprite* _crownShine = nullptr;
};
