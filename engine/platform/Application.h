#pragma once
// The application object: one per process, made by the game (its subclass) before the platform
// starts. The platform asks it for the GL context attributes before it makes the context, then
// tells it that launching has finished, and later when the app goes to the background and
// comes back.
namespace engine {

/// Bits per channel of the GL context the platform makes, and its multisampling.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class Application {
public:
    /// The application made last and still alive, or nullptr.
    static Application* getInstance();

    virtual ~Application();

    /// Called before the GL context is made; the game sets the attributes it wants here.
    virtual void initGLContextAttrs() {}
    /// The platform is ready (view, director): build the first scene. false stops the program.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app left the screen (the game pauses its sounds and the director).
    virtual void applicationDidEnterBackground() = 0;
    /// The app is back on the screen.
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // --- called by the platform -------------------------------------------------------------
    /// Runs initGLContextAttrs() (once) and returns the attributes to make the context with.
    GLContextAttrs prepareGLContext();
    /// Runs applicationDidFinishLaunching() once; later calls return its first answer.
    bool finishLaunching();
    /// Runs applicationDidEnterBackground() when launched and not already in the background.
    void enterBackground();
    /// Runs applicationWillEnterForeground() when in the background.
    void enterForeground();

    bool isLaunched() const { return _launched; }
    bool isInBackground() const { return _inBackground; }

protected:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    bool _contextPrepared = false;
    bool _launched = false;
    bool _launchResult = false;
    bool _inBackground = false;
};

}  // namespace engine
