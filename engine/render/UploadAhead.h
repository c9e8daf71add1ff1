#pragma once
// The GPU work of a scene's first draw done ahead of it, a slice per frame: while a transition
// runs, the incoming scene's pictures are uploaded, its render targets given their storage and
// its programs compiled, in the frames before the one that first shows it. Whatever is not done
// by then is done at that draw as it always is, so the pixels never differ; the budget decides
// only when the work happens, never what is drawn.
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
    /// Main-thread time of a frame up to which work ahead is done: a frame that has taken this
    /// long already (one that builds a scene) does none.
    static constexpr double kFrameBudgetMs = 4.0;
    /// Milliseconds of some steady clock.
    using Clock = std::function<double()>;
    /// The steady clock of the process, in milliseconds.
    static double steadyMs();

    /// Does the work the first draw of `root` would do and that is not done yet, one piece
    /// (a text rasterised, an upload, a render target's storage, a program's build) at a time,
    /// while the clock is before `deadline` (read before each piece). Pictures whose pixels are
    /// still being decoded are passed over (their first draw waits for them). Returns the
    /// pieces done.
    int step(Node* root, Renderer* renderer, double deadline, const Clock& clock);
    /// Pieces done by the last step.
    int lastStepPieces() const { return _lastPieces; }
    /// Pieces done since this object was made.
    int totalPieces() const { return _totalPieces; }

private:
    DrawResources _resources;  // kept so a step allocates nothing once it has grown
    int _lastPieces = 0;
    int _totalPieces = 0;
};

}  // namespace engine
