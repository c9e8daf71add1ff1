// The road into each level, played by the desktop program's own run (headless, real GL on the
// offscreen surface, fixed step of 1/60 s, each frame waiting out its 1/60 s of the real clock as
// on a display unless RUDUVUZ_BENCH_PACE=0, a script of taps and drags): the main menu's play
// button, level selection (its arrows for the later pages), the level's tile, then twelve
// seconds of taps and drags in the level. Two variants: with the stand-ins of missing assets
// (an empty asset folder), and with synthetic full-size pictures written for every picture the
// stand-in road asked for (screen-size backgrounds, 256 x 256 pieces).
//
// Reported per scene (the screen class of the running scene, see Director::screenClass):
// main-thread CPU per frame (median, 99th percentile, max) of the steady frames, the frames of
// a scene switch apart (the frame that builds or switches and the one before it), process CPU
// per frame (every thread: the CPU renderer's too), heap allocations per frame (operator new;
// and malloc from any code, outside sanitizer builds), draw calls against texture runs, and the
// peak memory of the process, and the main-thread CPU of the start-up before the first frame.
// Steady frames are those at least half a second after a switch.
//
// The frames of a transition count as switch frames. The per-scene table goes to standard output; the counters of each benchmark hold the
// figures of the whole road. Run alone: `bench --benchmark_filter=Road`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "desktop/Desktop.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"

namespace {

double cpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Where a point of a scene's layer is shown: every scene stands at vertical scale 0.91 on its
// bottom edge, the main menu's layer is squeezed further about its centre.
constexpr float kSceneScale = 0.91f;
float shownY(float layerY, float layerScaleY) { return (512 + layerScaleY * (layerY - 512)) * kSceneScale; }

/// Game times from which to which the script touches the screen.
using InputSpans = std::vector<std::pair<double, double>>;

// The script of the road into a level; `end` gets the time the run stops, `input` when it touches.
std::string roadScript(int level, double* end, InputSpans* input) {
    std::ostringstream s;
    s << "1.5 tap 160 " << shownY(358, MainScreen::kLayerScaleY) << "\n";
    input->push_back({1.5, 1.5});
    double t = 4.5;
    const int page = LevelScreen::pageOfLevel(level);
    for (int k = 0; k < page; ++k, t += 0.8) {
        s << t << " tap 727.44 " << shownY(557.92f, 1.0f) << "\n";
        input->push_back({t, t});
    }
    const engine::Vec2 tile = LevelScreen::slotPosition((level - 1) % LevelScreen::kTilesPerPage);
    s << t << " tap " << tile.x << " " << shownY(tile.y, 1.0f) << "\n";
    input->push_back({t, t});
    // In the level: taps over the screen and drags across it, one every 0.75 s.
    const double start = t + 2.0;
    const float taps[][2] = {{384, 512}, {200, 300}, {560, 700}, {384, 200}, {600, 400}};
    int i = 0;
    for (double at = start; at < start + 12.0; at += 0.75, ++i) {
        if (i % 3 == 2) {
            s << at << " drag 150 " << 300 + 40 * (i % 5) << " 620 " << 600 - 30 * (i % 4) << " 0.4\n";
            input->push_back({at, at + 0.4});
        } else {
            s << at << " tap " << taps[i % 5][0] << " " << taps[i % 5][1] << "\n";
            input->push_back({at, at});
        }
    }
    *end = start + 12.0;
    return s.str();
}

struct Frame {
    std::string scene;
    double mainMs = 0, processMs = 0;
    uint64_t news = 0, mallocs = 0;
    int draws = 0, runs = 0;
    bool switching = false;  // a switch happened in it or in the frame after it
    bool input = false;      // touches were delivered in it (its measure ends with the script's steps)
    bool steady = false;
};

struct RoadResult {
    std::vector<Frame> frames;
    std::set<std::string> missingPictures;
    double peakMB = 0, residentAt10s = 0, residentAtEnd = 0;
    double startMs = 0;  // main-thread CPU of the program's start-up, before its first frame
    bool ok = false;
};

// Plays one road in the desktop program's run and measures every frame (in this process).
RoadResult playRoadHere(const std::string& folder, const std::string& assets, int level, double seconds, bool paced) {
    RoadResult result;
    double end = 0;
    InputSpans input;
    std::string script = roadScript(level, &end, &input);
    if (seconds > 0) end = seconds;
    {
        std::ofstream(folder + "/road.txt") << script;
    }
    desktop::Options o;
    o.assetDirs = {assets};
    o.dataDir = folder + "/data";
    o.mode = desktop::ViewMode::Offscreen;
    o.seconds = end;
    o.scriptFile = folder + "/road.txt";
    o.seed = 7;
    o.paceHeadless = paced;
    o.logLevel = engine::LogPriority::Error;
    // Quiet, but the pictures the stand-ins replace are noted.
    auto previous = engine::setLogSink([&result](const engine::LogLine& line) {
        const std::string tag = "cannot load picture \"";
        size_t at = line.text.find(tag);
        if (at == std::string::npos) return;
        size_t from = at + tag.size(), to = line.text.find('"', from);
        if (to != std::string::npos) result.missingPictures.insert(line.text.substr(from, to - from));
    });
    {
        desktop::DesktopRun run(o, false);
        const double beforeStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const int started = run.start();
        result.startMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - beforeStart;
        if (started == 0) {
            engine::Director* d = engine::Director::getInstance();
            double lastMain = 0, lastProcess = 0;
            uint64_t lastNew = 0, lastMalloc = 0;
            engine::Scene* lastScene = nullptr;
            std::string lastName = "none";
            bool first = true;
            // RUDUVUZ_BENCH_TRACE=SCENE: the call stacks of the operator new calls in that
            // scene's frames (from 1 s after it began) go to standard error, with
            // RUDUVUZ_BENCH_TRACE_MALLOC=1 those of malloc too.
            const char* traced = std::getenv("RUDUVUZ_BENCH_TRACE");
            const bool tracedMalloc = std::getenv("RUDUVUZ_BENCH_TRACE_MALLOC") != nullptr;
            int sinceSwitch = 0;
            // RUDUVUZ_BENCH_SLOW=MS: each frame over MS of main-thread CPU is reported on standard
            // error with its span of the monotonic clock (the clock `perf record -k mono` stamps).
            const double slowMs = std::getenv("RUDUVUZ_BENCH_SLOW") ? std::atof(std::getenv("RUDUVUZ_BENCH_SLOW")) : 0;
            double lastMono = 0;
            run.setFrameObserver([&] {
                if (traced) bench::traceAllocations(false);
                const double main = cpuMs(CLOCK_THREAD_CPUTIME_ID), process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
                const uint64_t news = bench::newCalls(), mallocs = bench::mallocCalls();
                engine::Scene* scene = d->getRunningScene();
                if (!first) {
                    Frame f;
                    f.scene = lastName;
                    f.mainMs = main - lastMain;
                    f.processMs = process - lastProcess;
                    f.news = news - lastNew;
                    f.mallocs = mallocs - lastMalloc;
                    if (engine::Renderer* r = d->getRenderer()) {
                        f.draws = r->lastDrawCalls();
                        f.runs = r->lastTextureRuns();
                    }
                    f.switching = scene != lastScene;
                    // The steps due now ran just before this call: they belong to this measure.
                    const double g = d->getGameTime();
                    for (auto& [from, to] : input)
                        if (g > from - 1.5 / 60 && g < to + 2.5 / 60) f.input = true;
                    if (f.switching && !result.frames.empty()) result.frames.back().switching = true;
                    result.frames.push_back(f);
                    if (slowMs > 0 && f.mainMs > slowMs)
                        std::fprintf(stderr, "slow frame %s %.1f ms: monotonic %.6f to %.6f\n", f.scene.c_str(), f.mainMs,
                                     lastMono / 1e3, cpuMs(CLOCK_MONOTONIC) / 1e3);
                    if (result.residentAt10s == 0 && d->getGameTime() >= 10.0) result.residentAt10s = residentMB();
                }
                first = false;
                if (scene != lastScene) lastName = engine::Director::screenClass(scene);
                sinceSwitch = scene != lastScene ? 0 : sinceSwitch + 1;
                lastScene = scene;
                if (traced) bench::traceAllocations(lastName == traced && sinceSwitch > 60, tracedMalloc);
                // Measured after the bookkeeping above, so it is not counted in the next frame.
                lastMain = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                lastMono = cpuMs(CLOCK_MONOTONIC);
                lastProcess = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
                lastNew = bench::newCalls();
                lastMalloc = bench::mallocCalls();
            });
            result.ok = run.runToEnd() == 0;
            bench::traceAllocations(false);
            result.residentAtEnd = residentMB();
        }
    }
    engine::setLogSink(std::move(previous));
    result.peakMB = peakMB();
    return result;
}

// A road in a process of its own (the game's globals start fresh, and the peak memory is the
// road's own): the child writes its frames to a file the parent reads back.
RoadResult playRoad(const std::string& folder, const std::string& assets, int level, double seconds, bool paced) {
    const std::string file = folder + "/frames.txt";
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        RoadResult r = playRoadHere(folder, assets, level, seconds, paced);
        std::ofstream out(file);
        out << r.ok << " " << r.peakMB << " " << r.residentAt10s << " " << r.residentAtEnd << " " << r.startMs << " "
            << r.frames.size() << " " << r.missingPictures.size() << "\n";
        for (const Frame& f : r.frames)
            out << f.scene << "\t" << f.mainMs << " " << f.processMs << " " << f.news << " " << f.mallocs << " "
                << f.draws << " " << f.runs << " " << f.switching << " " << f.input << "\n";
        for (const std::string& name : r.missingPictures) out << name << "\n";
        out.close();
        std::fflush(nullptr);
        _exit(0);
    }
    RoadResult r;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return r;
    std::ifstream in(file);
    size_t frames = 0, names = 0;
    in >> r.ok >> r.peakMB >> r.residentAt10s >> r.residentAtEnd >> r.startMs >> frames >> names;
    in.ignore(1);
    for (size_t i = 0; i < frames; ++i) {
        Frame f;
        std::getline(in, f.scene, '\t');
        in >> f.mainMs >> f.processMs >> f.news >> f.mallocs >> f.draws >> f.runs >> f.switching >> f.input;
        in.ignore(1);
        r.frames.push_back(f);
    }
    for (size_t i = 0; i < names; ++i) {
        std::string name;
        std::getline(in, name);
        r.missingPictures.insert(name);
    }
    // A transition's frames count with the switch; steady frames come at least 30 frames after
    // the last switch frame, without touches.
    int since = 1000;
    for (Frame& f : r.frames) {
        if (f.scene.rfind("Transition", 0) == 0) f.switching = true;
        since = f.switching ? 0 : since + 1;
        f.steady = !f.switching && !f.input && since > 30;
    }
    return r;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

struct Summary {
    size_t steadyFrames = 0, switchFrames = 0;
    double median = 0, p99 = 0, max = 0, switchMax = 0, processMedian = 0;
    double newsMedian = 0, newsMax = 0, mallocsMedian = 0, zeroNewShare = 0;
    size_t inputFrames = 0;
    double inputMax = 0, inputNewsMedian = 0;
    int drawsOverRuns = 0, draws = 0, runs = 0;
    std::vector<double> switchMs;
};

/// The figures of one scene, or of every frame when `scene` is empty.
Summary summarise(const std::vector<Frame>& frames, const std::string& scene) {
    Summary s;
    std::vector<double> main, process, news, mallocs, inputNews;
    size_t zero = 0;
    for (const Frame& f : frames) {
        if (!scene.empty() && f.scene != scene) continue;
        if (f.switching) {
            s.switchMs.push_back(f.mainMs);
            s.switchMax = std::max(s.switchMax, f.mainMs);
            ++s.switchFrames;
        }
        if (f.input && !f.switching) {
            ++s.inputFrames;
            s.inputMax = std::max(s.inputMax, f.mainMs);
            inputNews.push_back(double(f.news));
        }
        if (!f.steady) continue;
        ++s.steadyFrames;
        main.push_back(f.mainMs);
        process.push_back(f.processMs);
        news.push_back(double(f.news));
        mallocs.push_back(double(f.mallocs));
        if (f.news == 0) ++zero;
        s.newsMax = std::max(s.newsMax, double(f.news));
        if (f.draws - f.runs > s.drawsOverRuns || s.draws == 0) {
            s.drawsOverRuns = std::max(s.drawsOverRuns, f.draws - f.runs);
            s.draws = f.draws;
            s.runs = f.runs;
        }
    }
    s.median = percentile(main, 0.5);
    s.p99 = percentile(main, 0.99);
    s.max = main.empty() ? 0 : *std::max_element(main.begin(), main.end());
    s.processMedian = percentile(process, 0.5);
    s.newsMedian = percentile(news, 0.5);
    s.mallocsMedian = percentile(mallocs, 0.5);
    s.zeroNewShare = main.empty() ? 0 : double(zero) / double(main.size());
    s.inputNewsMedian = percentile(inputNews, 0.5);
    return s;
}

void printTable(const std::string& title, const RoadResult& r) {
    std::vector<std::string> scenes;
    for (const Frame& f : r.frames)
        if (std::find(scenes.begin(), scenes.end(), f.scene) == scenes.end()) scenes.push_back(f.scene);
    std::printf("\n%s (peak %.0f MB; start-up before the first frame: %.1f ms main-thread CPU)\n", title.c_str(),
                r.peakMB, r.startMs);
    std::printf("| scene | steady frames | main ms median / p99 / max | process ms median | new per frame median / max "
                "(frames with 0) | malloc median | draws / runs (worst) | input frames: count, main ms max, new median | "
                "switch frames: main ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string& scene : scenes) {
        Summary s = summarise(r.frames, scene);
        std::string switches;
        for (double ms : s.switchMs) {
            char b[32];
            std::snprintf(b, sizeof b, "%s%.1f", switches.empty() ? "" : ", ", ms);
            switches += b;
        }
        std::printf("| %s | %zu | %.2f / %.2f / %.2f | %.2f | %.0f / %.0f (%.0f%%) | %s | %d / %d | %zu, %.2f, %.0f | %s |\n",
                    scene.c_str(), s.steadyFrames, s.median, s.p99, s.max, s.processMedian, s.newsMedian, s.newsMax,
                    100.0 * s.zeroNewShare,
                    bench::countsMalloc() ? std::to_string(int(s.mallocsMedian)).c_str() : "n/a", s.draws, s.runs,
                    s.inputFrames, s.inputMax, s.inputNewsMedian, switches.empty() ? "-" : switches.c_str());
    }
    std::fflush(stdout);
}

void report(benchmark::State& state, const RoadResult& r) {
    Summary all = summarise(r.frames, "");
    state.counters["steady_main_ms_median"] = all.median;
    state.counters["steady_main_ms_p99"] = all.p99;
    state.counters["steady_main_ms_max"] = all.max;
    state.counters["switch_main_ms_max"] = all.switchMax;
    state.counters["input_main_ms_max"] = all.inputMax;
    state.counters["process_ms_median"] = all.processMedian;
    state.counters["new_per_frame_median"] = all.newsMedian;
    state.counters["malloc_per_frame_median"] = all.mallocsMedian;
    state.counters["draws_over_runs_worst"] = all.drawsOverRuns;
    state.counters["peak_MB"] = r.peakMB;
    state.counters["start_main_ms"] = r.startMs;
}

void conclude(benchmark::State& state, const RoadResult& r, const std::string& title) {
    if (!r.ok) state.SkipWithError("the run failed");
    printTable(title, r);
    report(state, r);
}

// The roads keep a display's pace (each frame waits out its 1/60 s of the real clock, as the
// window's do), unless RUDUVUZ_BENCH_PACE=0 asks for frames as fast as they come.
bool pacedRoads() {
    const char* pace = std::getenv("RUDUVUZ_BENCH_PACE");
    return !pace || std::string(pace) != "0";
}

// A new folder of the road's own (removed whole afterwards), or "" when none could be made.
std::string freshFolder(const char* what) {
    char pattern[] = "/tmp/ruduvuz-bench-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    const std::string dir = pattern;
    engine::FileUtils::createDirectories(dir + "/" + what);
    return dir;
}

// Pictures of the sizes a level loads, for every name the stand-in road asked for: screen-size
// opaque backgrounds (names with "bg" or "back"), 256 x 256 pieces with a see-through border.
void writeFullSizePictures(const std::string& assets, const std::set<std::string>& names) {
    for (const std::string& name : names) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool background = lower.find("bg") != std::string::npos || lower.find("back") != std::string::npos;
        const int w = background ? 768 : 256, h = background ? 1024 : 256;
        engine::RefPtr<engine::Image> img(engine::Image::createWithSize(w, h, engine::Color4B(120, 160, 200, 255)));
        if (!background)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (x < 16 || y < 16 || x >= w - 16 || y >= h - 16) img->setPixel(x, y, engine::Color4B(0, 0, 0, 0));
        std::string path = assets + "/" + name;
        size_t slash = path.find_last_of('/');
        engine::FileUtils::createDirectories(path.substr(0, slash));
        img->saveToFile(path, false);
    }
    engine::AutoreleasePool::current().clear();
}

void BM_RoadWithStandIns(benchmark::State& state) {
    const int level = int(state.range(0));
    RoadResult r;
    for (auto _ : state) {
        std::string folder = freshFolder("assets");
        if (folder.empty()) return state.SkipWithError("no temporary folder could be made");
        r = playRoad(folder, folder + "/assets", level, 0, pacedRoads());
        std::filesystem::remove_all(folder);
    }
    conclude(state, r, "Road into level " + std::to_string(level) + ", stand-ins");
}
BENCHMARK(BM_RoadWithStandIns)->DenseRange(1, 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RoadWithFullSizePictures(benchmark::State& state) {
    const int level = int(state.range(0));
    RoadResult r;
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = freshFolder("assets");
        if (folder.empty()) return state.SkipWithError("no temporary folder could be made");
        RoadResult names = playRoad(folder, folder + "/assets", level, 0, false);
        writeFullSizePictures(folder + "/assets", names.missingPictures);
        state.ResumeTiming();
        std::string second = freshFolder("unused");
        if (second.empty()) {
            std::filesystem::remove_all(folder);
            return state.SkipWithError("no temporary folder could be made");
        }
        r = playRoad(second, folder + "/assets", level, 0, pacedRoads());
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(second);
    }
    conclude(state, r, "Road into level " + std::to_string(level) + ", full-size pictures");
}
BENCHMARK(BM_RoadWithFullSizePictures)->DenseRange(1, 20)->Iterations(1)->Unit(benchmark::kMillisecond);

// Memory of a long headless run: the road into level 1, then the level left running; resident
// memory at 10 s of game time against the end of a 120 s run.
void BM_RoadHeadlessMemory(benchmark::State& state) {
    RoadResult r;
    for (auto _ : state) {
        std::string folder = freshFolder("assets");
        if (folder.empty()) return state.SkipWithError("no temporary folder could be made");
        r = playRoad(folder, folder + "/assets", 1, double(state.range(0)), false);
        std::filesystem::remove_all(folder);
    }
    if (!r.ok) state.SkipWithError("the run failed");
    state.counters["resident_MB_at_10s"] = r.residentAt10s;
    state.counters["resident_MB_at_end"] = r.residentAtEnd;
    state.counters["growth_percent"] = r.residentAt10s > 0 ? 100.0 * (r.residentAtEnd / r.residentAt10s - 1.0) : 0;
}
BENCHMARK(BM_RoadHeadlessMemory)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
