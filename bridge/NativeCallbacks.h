#pragma once
// The callbacks the host calls into the game. The host calls them on its own threads: each one
// copies what it carries on the calling thread (a null text counts as empty, a null list as an
// empty list), hands a task with the copies to the engine's main thread and returns at once.
// The tasks run at the start of the next frame, in the order the callbacks arrived, also while
// the director is paused; only they touch the globals, the director and the settings store.
//
// Host texts are only ever logged through fixed formats.
#include <cstddef>
#include <string_view>

class NativeCallbacks {
public:
    /// MoreAppPath = the text (the promotion picture's file).
    static void getMorePath(const char* path);
    /// The host allows the promotion button.
    static void isMoreAppShowFromService(bool show);
    /// The main menu's play button shows an interstitial first.
    static void isshowFullAdAtLevelScreenFromService(bool show);
    /// The director pauses / resumes.
    static void PauseView();
    static void ResumeView();
    /// No effect.
    static void FullAdClosedCallback(bool closed);
    /// Logged only.
    static void getMoreAppImgPath(const char* const* files, size_t fileCount, const char* const* urls,
                                  size_t urlCount);
    static void getMoreAppBtnImgPath(const char* const* files, size_t fileCount, const char* const* urls,
                                     size_t urlCount);
    static void getMoreAppExtras(const int* values, size_t count);
    static void InternetFalseCallback();
    static void InternetTrueCallback();
    static void SignInSuccessfully();
    static void SignOutSuccessfully();
    /// The host's banner height as decimal text: ScalePixels = n + 1, then the banner squeeze
    /// when a scene runs, else the host bridge's `taskbarRemoveCallback`.
    static void ScaleMyView(const char* text);

    /// The decimal integer at the start of the text: leading white space skipped, an optional
    /// sign, then digits. No digits gives 0; a number beyond the int range gives the nearest
    /// end of the range.
    static int leadingInteger(std::string_view text);
};
