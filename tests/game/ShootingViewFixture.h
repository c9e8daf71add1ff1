#pragma once
// Shared pieces of the camera-studio tests (level 16, second scene): its pictures at known sizes
// and colours (so that buttons, poses and the equipment do not overlap, and a captured picture
// tells the studio from its equipment), and the steps a player takes: the camera button, the
// popup waited open, the close button.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "levels/photo/Phase16_ShootingView.h"
#include "tests/game/PhotoShootFixture.h"
#include "tests/support/FixtureAssets.h"

namespace shootingview {

using Studio = Phase16_ShootingView;

/// Colours of the fixture pictures.
inline const engine::Color4B kBackgroundColour{200, 40, 40, 255};
inline const engine::Color4B kEquipmentColour{40, 200, 40, 255};
/// Backdrop b's colour: its blue channel tells it.
inline engine::Color4B backdropColour(int b) {
    return engine::Color4B(30, 30, static_cast<uint8_t>(40 * b), 255);
}

/// The skeleton base names of poses 1 to 7.
inline const std::vector<std::string> kPoseSkeletons = {"Pose_1", "pose_2", "pose 3New", "pose_4",
                                                        "Pose_5", "pose_6", "pose_7"};

/// Every picture of the studio and its photo popup. The photo popup's frame is window-size and
/// clear, so the photo, which takes its size, shows the whole capture through it.
inline void writeStudioPictures(testsupport::FixtureAssets& a) {
    const engine::Color4B& bg = kBackgroundColour;
    const engine::Color4B& eq = kEquipmentColour;
    a.writePicture("Phase16_Camera_BG.png", 768, 1024, bg.r, bg.g, bg.b, bg.a);
    a.writePicture("Phase16_Camera_Frame.png", 440, 540, 0, 0, 0, 0);
    for (int b = 1; b <= Studio::kBackdropCount; ++b) {
        const engine::Color4B c = backdropColour(b);
        a.writePicture(Studio::backdropPicture(b), 400, 500, c.r, c.g, c.b, c.a);
    }
    a.writePicture("Phase16_Camera_stage.png", 300, 40, 90, 90, 90, 255);
    for (const char* name : {"Phase16_Camera_light_1.png", "Phase16_Camera_light_2.png", "Phase16_Camera_UpLight.png",
                             "Phs16_Light_Glow1.png", "Phs16_Light_Glow2.png", "Phase16_Camera_table.png",
                             "Phs17_Glow.png", "Phase16_Camera_camera_11.png", "Phase16_Camera_camera_21.png",
                             "Phase16_Camera_camera_31.png"})
        a.writePicture(name, 40, 40, eq.r, eq.g, eq.b, eq.a);
    a.writePicture("Phs11_BG_Button.png", 80, 80, eq.r, eq.g, eq.b, eq.a);
    a.writePicture("Phs11_CameraButton.png", 80, 80, eq.r, eq.g, eq.b, eq.a);
    a.writePicture("Phs11_cameraView_frame.png", 768, 1024, 0, 0, 0, 0);
    a.writePicture("Setting_close.png", 60, 60);
}

/// The bytes of a file ("" when it cannot be read).
inline std::string fileBytes(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

/// What a PNG file's header says: its size and whether it is RGB without alpha (colour type 2).
struct PngHeader {
    bool png = false;
    int width = 0, height = 0;
    bool rgb = false;
};
inline PngHeader pngHeader(const std::string& path) {
    const std::string b = fileBytes(path);
    PngHeader h;
    if (b.size() < 26 || b.compare(1, 3, "PNG") != 0) return h;
    auto be32 = [&b](size_t at) {
        return (int(uint8_t(b[at])) << 24) | (int(uint8_t(b[at + 1])) << 16) | (int(uint8_t(b[at + 2])) << 8) |
               int(uint8_t(b[at + 3]));
    };
    h.png = true;
    h.width = be32(16);
    h.height = be32(20);
    h.rgb = uint8_t(b[25]) == 2;
    return h;
}

class ShootingViewTest : public photoshoot::PhotoShootTest {
protected:
    void SetUp() override {
        PhotoShootTest::SetUp();
        writeCommonAssets();
        for (const std::string& pose : kPoseSkeletons) writePose(pose);
        writeStudioPictures(*assets);
    }

    /// The camera studio as the repairs open it (no story: in play at once).
    Studio* start() { return studio = startLevel<Studio>(); }

    /// Taps the camera button and waits until the photo popup stands open.
    void capture() {
        ASSERT_TRUE(studio->isPhotoPopupClosed());
        tapNode(studio->getCameraButton());
        ASSERT_GE(waitFor([this] { return studio->isPhotoPopupOpen(); }, 2.0), 0.0);
    }
    /// Taps the close button and waits until the popup stands closed.
    void closePhoto() {
        ASSERT_TRUE(studio->isPhotoPopupOpen());
        tapNode(studio->getCloseButton());
        ASSERT_GE(waitFor([this] { return studio->isPhotoPopupClosed(); }, 2.0), 0.0);
    }

    Studio* studio = nullptr;
};

}  // namespace shootingview
