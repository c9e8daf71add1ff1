#pragma once
// The GPU work of a scene's first draw done ahead of it, a slice per frame: while a transition
// runs, the incoming scene's pictures are uploaded, its render targets given their storage and
// its programs compiled, in the frames before the one that first shows it; then its nodes are
// drawn once with every pixel scissored away, so the driver compiles the shader variants of
// their states and prepares its view of each picture. Whatever is not done by then is done at
// that draw as it always is, so the pixels never differ; the budget decides only when the work
// happens, never what is drawn.
#include <functional>
#include <vector>

namespace engine {

class GLProgram;
class Node;
class Renderer;
class Texture2D;

/// What a node draws with (its pictures and programs), gathered by Node::listDrawResources.
struct DrawResources {
    std::vector<Texture2D*> textures;
    std::vector<GLProgram*> programs;
    /// Nodes with work of their own before their first draw (see Node::buildAhead).
    std::vector<Node*> builds;

    void add(Texture2D* t) {
        if (t) textures.push_back(t);
    }
    void add(GLProgram* p) {
        if (p) programs.push_back(p);
    }
    void addBuild(Node* n) {
        if (n) builds.push_back(n);
    }
    void clear() {
        textures.clear();
        programs.clear();
        builds.clear();
    }
};

/// Gathers what the node and every node below it draws with, parents before children.
void listDrawResourcesOfTree(Node* root, DrawResources& out);

class UploadAhead {
public:
    /// Main-thread CPU time of a frame up to which work ahead is done: a frame that has taken
    /// this long already (one that builds a scene) does none.
    static constexpr double kFrameBudgetMs = 6.0;
    /// Milliseconds of some clock that only moves forward.
    using Clock = std::function<double()>;
    /// The CPU time of the calling thread, in milliseconds. The budget counts what the main
    /// thread itself spends, not the time it waits for the driver's own threads to finish a
    /// frame's drawing: a frame that waits long for its draw has as much work ahead left in it.
    static double threadCpuMs();

    /// Does the work the first draw of `root` would do and that is not done yet, one piece
    /// (a text rasterised, an upload, a render target's storage, a program's build) at a time,
    /// while the clock is before `deadline` (read before each piece). Pictures whose pixels are
    /// still being decoded are passed over (their first draw waits for them). Once all of it is
    /// done, the scene's nodes are drawn unseen (Renderer::drawUnseen), kNodesPerUnseenDraw at
    /// a time, so the driver's own first-draw work is done too. Returns the pieces done, the
    /// unseen draws apart.
    int step(Node* root, Renderer* renderer, double deadline, const Clock& clock);
    /// Nodes drawn unseen in one piece.
    static constexpr size_t kNodesPerUnseenDraw = 8;
    /// Unseen draws start only this long before the deadline or earlier: a draw that makes the
    /// driver compile a shader variant takes about five milliseconds by itself.
    static constexpr double kUnseenDrawMarginMs = 4.0;
    /// The transition is over: the next step starts the unseen draws of its scene afresh.
    void forgetScene();

    /// Pieces done by the last step.
    int lastStepPieces() const { return _lastPieces; }
    /// Pieces done since this object was made (the unseen draws apart).
    int totalPieces() const { return _totalPieces; }
    /// Unseen draws since this object was made.
    int totalUnseenDraws() const { return _unseenDraws; }

private:
    int finish();

    DrawResources _resources;  // kept so a step allocates nothing once it has grown
    std::vector<Node*> _shown;
    Node* _unseenRoot = nullptr;  // the scene drawn unseen so far, up to _unseenNext of _shown
    size_t _unseenNext = 0;
    int _lastPieces = 0;
    int _totalPieces = 0;
    int _unseenDraws = 0;
};

}  // namespace engine
