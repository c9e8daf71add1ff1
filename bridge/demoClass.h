#pragma once
// The host bridge: static operations through which scenes call the host application. Each
// one looks up a static method of a host class by name (signature "()V") and calls it when it
// exists; when the host lacks it, the host layer logs its own lookup failure and nothing else
// happens. None of them returns anything or reports a failure.
#include <string>

class demoClass {
public:
    // --- calls into the host ---------------------------------------------------------------
    /// Main activity `showMore`: show the host's own promotion button.
    static void ORUPromotion_ShowMoreButton();
    /// Main activity `hideMore`: hide it.
    static void ORUPromotion_HideMoreButton();
    /// Main activity `mainScreenTrue` (flag true) or `mainScreenFalse` (flag false): whether the
    /// host's home-screen popup may show.
    static void ORUPromotion_ShowHomeScreenPopup(bool show);
    /// Promotion activity `showInterstitialAd`.
    static void ShowFullScreenAd();
    /// Main activity `adshow`: show the banner.
    static void Show_Banner();
    /// GL view `multitouchon` (true) or `multitouchoff` (false). The engine's view is the host's
    /// view here, so when the host takes the call the event dispatcher follows it.
    static void setMultiTouchOn(bool on);
    /// Main activity `MoreAppBTNOnClickListenerF`: the promotion button was tapped. The flag is
    /// not passed on.
    static void MoreAppBTNOnClickListener(bool flag);
    /// Main activity `getInstance` (the main menu's back key hands over to the host).
    static void getInstance();

    /// The banner squeeze, run when the host reports its banner height and a scene runs:
    /// anchors the running scene at its top centre when "Ad_Gravity_Bottom" is true, else at its
    /// bottom centre; logs "Scale : %f" with ScalePixels / 100; when the scene's vertical scale
    /// differs from that ratio, squeezes it to 0.91 and stores 0.91 under "Scale_Ratio".
    static void ScaleMyView_Global();

    // --- nothing to do on this platform; callable freely ------------------------------------
    static void LoadORUPromotion();
    static void Initialize_AdmobBanner();
    static void Show_Small_Ad();
    static void Hide_Small_Ad();
    static void Open_Share_Sheet();
    static void saveToGallry(const std::string& path);

    /// The vertical scale the banner squeeze gives a scene.
    static constexpr float kBannerScale = 0.91f;
};
