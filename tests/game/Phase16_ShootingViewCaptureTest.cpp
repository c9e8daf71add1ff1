// The camera studio's capture on the real GL path: the saved picture holds the studio (upright)
// but not its equipment nor the panel's buttons, the scene is drawn at full height, a second
// capture shows the second picture on screen, and a capture that cannot be saved shows the
// picture just taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Globals.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "menus/SettingPanel.h"
#include "tests/game/GamePixelsFixture.h"
#include "tests/game/ShootingViewFixture.h"

using engine::Color4B;
using engine::Vec2;
using testsupport::near;
using testsupport::str;
using namespace shootingview;

namespace {

const Color4B kDoneColour{250, 250, 20, 255};
const Color4B kStageColour{90, 90, 90, 255};

/// A node that notes the running scene's vertical scale whenever it is drawn.
class ScaleProbe : public engine::Node {
public:
    static ScaleProbe* create() {
        auto* p = new ScaleProbe();
        p->autorelease();
        return p;
    }
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parent, uint32_t flags) override {
        seen.push_back(engine::Director::getInstance()->getRunningScene()->getScaleY());
        Node::visit(renderer, parent, flags);
    }
    std::vector<float> seen;
};

class Phase16_ShootingViewCaptureTest : public testsupport::GamePixels {
protected:
    void SetUp() override {
        GamePixels::SetUp();
        writeStudioPictures(*assets);
        // Small poses, clear of the points the tests read.
        for (const std::string& pose : kPoseSkeletons) assets->writeSkeleton(pose, {{"Pose", 0.5f}});
        assets->writePicture("Setting_Done.png", 90, 90, kDoneColour.r, kDoneColour.g, kDoneColour.b, kDoneColour.a);
        assets->writePicture("Setting_menu.png", 90, 90, kDoneColour.r, kDoneColour.g, kDoneColour.b, kDoneColour.a);
        for (const char* name : {"Setting_Skip.png", "Setting_replay.png", "PopUp_Bg.png"})
            assets->writePicture(name, 8, 8, 0, 0, 0, 0);
        runScene(Studio::createScene());
        for (engine::Node* child : director()->getRunningScene()->getChildren())
            if (auto* s = dynamic_cast<Studio*>(child)) studio = s;
        ASSERT_NE(studio, nullptr);
        drawFrame();
    }
    void TearDown() override {
        studio = nullptr;
        GamePixels::TearDown();
    }

    engine::Scene* scene() const { return director()->getRunningScene(); }
    /// Where a point of the level layer lands in a capture (the layer drawn on its own).
    Vec2 inPicture(const Vec2& layerPoint) const {
        return scene()->convertToNodeSpace(studio->convertToWorldSpace(layerPoint));
    }
    /// Where a capture point shows on screen through the open photo popup's photo.
    Vec2 throughPhoto(const Vec2& picturePoint) const {
        const engine::Sprite* photo = studio->getPhoto();
        const engine::Size s = photo->getContentSize();
        // The photo shows the picture one texel per unit of its content, upright.
        const Vec2 local(picturePoint.x * s.width / 768.f, picturePoint.y * s.height / 1024.f);
        return photo->convertToWorldSpace(local);
    }
    Color4B screenPixel(const Vec2& world) const { return pixel(int(world.x), int(world.y)); }

    void captureAndWait() {
        ASSERT_TRUE(studio->isPhotoPopupClosed());
        const Vec2 at = studio->getCameraButton()->getParent()->convertToWorldSpace(
            studio->getCameraButton()->getPosition());
        tap(at);
        ASSERT_GE(waitFor([this] { return studio->isPhotoPopupOpen(); }, 2.0), 0.0);
        drawFrame();
    }
    void closeAndWait() {
        const engine::Sprite* close = studio->getCloseButton();
        tap(close->getParent()->convertToWorldSpace(close->getPosition()));
        ASSERT_GE(waitFor([this] { return studio->isPhotoPopupClosed(); }, 2.0), 0.0);
    }
    void nextBackdrop() {
        const engine::Sprite* button = studio->getBackgroundButton();
        tap(button->getParent()->convertToWorldSpace(button->getPosition()));
        advance(0.5);
    }

    Studio* studio = nullptr;
};

TEST_F(Phase16_ShootingViewCaptureTest, ThePictureHoldsTheStudioUprightWithoutEquipmentOrButtonsAtFullHeight) {
    // On screen: the equipment and the panel's done button (drawn above the studio).
    const Vec2 light1 = studio->getLight(1)->getPosition();
    const Vec2 light2 = studio->getLight(2)->getPosition();
    EXPECT_TRUE(near(screenPixel(studio->convertToWorldSpace(light1)), kEquipmentColour))
        << str(screenPixel(studio->convertToWorldSpace(light1)));
    const engine::Sprite* done = studio->getPanel()->getDoneButton();
    const Vec2 doneWorld = done->getParent()->convertToWorldSpace(done->getPosition());
    EXPECT_TRUE(near(screenPixel(doneWorld), kDoneColour)) << str(screenPixel(doneWorld));
    const Vec2 doneInLayer = studio->convertToNodeSpace(doneWorld);

    // The banner squeeze stands in for a scene not at full height.
    scene()->setScaleY(0.9f);
    auto* probe = ScaleProbe::create();
    studio->addChild(probe);
    probe->seen.clear();
    captureAndWait();
    ASSERT_FALSE(probe->seen.empty());
    EXPECT_FLOAT_EQ(probe->seen.front(), 1.f) << "while the capture draws";
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(studio->getEquipmentLayer()->getScaleX(), 1.f);

    engine::RefPtr<engine::Image> file = engine::Image::create();
    ASSERT_TRUE(file->initWithImageFile(Studio::photoPath()));
    const engine::Image& img = *file;
    EXPECT_EQ(img.getWidth(), 768);
    EXPECT_EQ(img.getHeight(), 1024);
    for (const Vec2& p : {light1, light2}) {
        const Color4B c = pixelAt(img, inPicture(p));
        EXPECT_TRUE(near(c, kBackgroundColour)) << "equipment at " << p.x << "," << p.y << ": " << str(c);
    }
    const Vec2 doneInPicture = inPicture(doneInLayer);
    ASSERT_LT(doneInPicture.y, 1024.f);
    EXPECT_TRUE(near(pixelAt(img, doneInPicture), kBackgroundColour)) << str(pixelAt(img, doneInPicture));
    const Vec2 backdrop = studio->getFrameBackdrop()->getPosition();
    EXPECT_TRUE(near(pixelAt(img, inPicture(backdrop)), backdropColour(1)));
    // Upright: the stage at the bottom is at the bottom of the picture.
    const Vec2 stage = studio->getStage()->getPosition();
    EXPECT_TRUE(near(pixelAt(img, inPicture(stage)), kStageColour)) << str(pixelAt(img, inPicture(stage)));
}

TEST_F(Phase16_ShootingViewCaptureTest, ASecondCaptureShowsTheSecondPictureThroughThePhoto) {
    const Vec2 backdrop = studio->getFrameBackdrop()->getPosition();
    captureAndWait();
    EXPECT_TRUE(near(screenPixel(throughPhoto(inPicture(backdrop))), backdropColour(1)))
        << str(screenPixel(throughPhoto(inPicture(backdrop))));
    closeAndWait();
    nextBackdrop();
    ASSERT_EQ(studio->getBackgroundIndex(), 2);
    captureAndWait();
    EXPECT_TRUE(near(screenPixel(throughPhoto(inPicture(backdrop))), backdropColour(2)))
        << str(screenPixel(throughPhoto(inPicture(backdrop))));
    const Vec2 stage = studio->getStage()->getPosition();
    EXPECT_TRUE(near(screenPixel(throughPhoto(inPicture(stage))), kStageColour))
        << str(screenPixel(throughPhoto(inPicture(stage))));
}

TEST_F(Phase16_ShootingViewCaptureTest, ACaptureThatCannotBeSavedShowsThePictureJustTakenUpright) {
    const Vec2 backdrop = studio->getFrameBackdrop()->getPosition();
    captureAndWait();
    closeAndWait();
    const std::filesystem::path blocker = std::filesystem::path(dataDir->path()) / "a file";
    std::ofstream(blocker) << "not a folder";
    engine::FileUtils::getInstance()->setWritablePath((blocker / "photos").string());
    nextBackdrop();
    nextBackdrop();
    ASSERT_EQ(studio->getBackgroundIndex(), 3);
    captureAndWait();
    EXPECT_TRUE(logs.contains("could not be saved"));
    EXPECT_TRUE(near(screenPixel(throughPhoto(inPicture(backdrop))), backdropColour(3)))
        << str(screenPixel(throughPhoto(inPicture(backdrop))));
    const Vec2 stage = studio->getStage()->getPosition();
    EXPECT_TRUE(near(screenPixel(throughPhoto(inPicture(stage))), kStageColour))
        << str(screenPixel(throughPhoto(inPicture(stage))));
}

}  // namespace
