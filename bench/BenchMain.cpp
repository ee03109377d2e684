// Runs every case beside its reference and prints one table. With
// --callgrind, each collision walk also runs under valgrind's callgrind, which
// counts instructions repeatably where timings do not.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>

#include "BenchCases.h"
#include "BenchScenes.h"
#include "BenchTable.h"
#include "CollisionCases.h"

namespace {

// Times every scene kind, size and engine as a single-iteration benchmark, then sets our figures
// beside the references'. CollisionCase leaves its results in the map behind Figures(), under the
// three enum values as key. With --callgrind, main goes over that map once more, starts this same
// program under valgrind for each entry and stores the count there. CollisionRows reads the map
// last, so it has to come after both passes and before the table is printed. The child modes are
// picked by the first argument and return before anything is registered.
const SceneKind kKinds[] = {SceneKind::Terrain, SceneKind::Dense, SceneKind::Clutter, SceneKind::Walls};
const SceneSize kSizes[] = {SceneSize::Small, SceneSize::Medium, SceneSize::Large};
const CollisionEngine kEngines[] = {CollisionEngine::Ours, CollisionEngine::OursPlain, CollisionEngine::Bullet,
                                    CollisionEngine::Irrlicht};

// Negative figures mean not measured: CollisionRows leaves out our instruction rows unless the
// count is above zero, and the table prints a dash for such a reference.
struct WalkFigures {
    double medianNs = -1.0;
    double p99Ns = -1.0;
    int moves = 0;
    double instructionsPerMove = -1.0;
};

using WalkKey = std::tuple<int, int, int>;
// Map nodes stay where they are when others are inserted, so pointers and references to an entry
// remain good while more cases are added.
std::map<WalkKey, WalkFigures>& Figures()
{
    static std::map<WalkKey, WalkFigures> figures;
    return figures;
}

// main casts the three numbers back to the enums, so the order in the tuple must stay kind, size,
// engine.
WalkKey Key(SceneKind k, SceneSize s, CollisionEngine e)
{
    return WalkKey(static_cast<int>(k), static_cast<int>(s), static_cast<int>(e));
}

// The last mesh made, shared by the engines that walk it in turn.
const BenchMesh& Mesh(SceneKind kind, SceneSize size)
{
    // Holds one mesh at a time: a reference from an earlier call dangles once another kind or size
    // is asked for.
    static std::unique_ptr<BenchMesh> mesh;
    static int made = -1;
    // The factor 3 is the number of sizes, which keeps the numbers distinct: Dense and Large give
    // 1 * 3 + 2 = 5, Clutter and Small 6. A fourth size needs a larger factor.
    const int wanted = static_cast<int>(kind) * 3 + static_cast<int>(size);
    if (made != wanted) {
        // The old mesh is freed before the new one is built, so two large ones are not held at
        // once.
        mesh.reset();
        mesh.reset(new BenchMesh(MakeBenchMesh(kind, size)));
        made = wanted;
    }
    return *mesh;
}

// The plain sweep visits every triangle, so its walk is cut short by time.
double BudgetSeconds(CollisionEngine engine) { return engine == CollisionEngine::OursPlain ? 3.0 : 60.0; }

// Takes a copy, so sorting leaves the caller's times in the order of the moves. q runs from 0 to
// 1; no values give -1.
double Percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank. For 10000 times, q = 0.5 gives index 5000 and q = 0.99 gives
    // 9899.
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(q * (values.size() - 1) + 0.5));
    return values[at];
}

void CollisionCase(benchmark::State& state, SceneKind kind, SceneSize size, CollisionEngine engine)
{
    const BenchMesh& mesh = Mesh(kind, size);
    // Built before the loop, so neither the index nor the copying of the mesh counts as walking
    // time.
    std::unique_ptr<CollisionWalker> walker = MakeWalker(engine, mesh);
    std::vector<double> times;
    int moves = 0;
    // A walker keeps its own position and is good for one walk; a second iteration would go on
    // from where the first ended.
    for (auto _ : state) {
        times.clear();
        moves = RunWalk(*walker, kWalkMoves, BudgetSeconds(engine), &times);
    }
    WalkFigures& f = Figures()[Key(kind, size, engine)];
    f.medianNs = Percentile(times, 0.5);
    f.p99Ns = Percentile(times, 0.99);
    // May be below kWalkMoves when the time budget ran out; the percentiles then cover just the
    // moves made.
    f.moves = moves;
    state.counters["median_ns"] = f.medianNs;
    state.counters["p99_ns"] = f.p99Ns;
    state.counters["moves"] = moves;
    state.counters["triangles"] = mesh.TriangleCount();
}

// The variable replaces the default of 300 and is raised to at least 1, as the result is later a
// divisor. The plain sweep is capped after that: a setting of 50 stays 50 on Small but becomes 3
// on Large.
int CallgrindMoves(SceneSize size, CollisionEngine engine)
{
    int moves = 300;
    if (const char* text = std::getenv("KORVEL_BENCH_CALLGRIND_MOVES"))
        moves = std::max(1, std::atoi(text));
    if (engine == CollisionEngine::OursPlain)
        moves = std::min(moves, size == SceneSize::Large ? 3 : size == SceneSize::Medium ? 20 : 100);
    return moves;
}

// In the child under valgrind: only the walk itself is instrumented.
int CallgrindChild(int kind, int size, int engine, int moves)
{
    const BenchMesh& mesh = Mesh(static_cast<SceneKind>(kind), static_cast<SceneSize>(size));
    std::unique_ptr<CollisionWalker> walker = MakeWalker(static_cast<CollisionEngine>(engine), mesh);
    // Callgrind is started with instrumentation off, so the mesh and the walker above are built
    // uncounted and at less cost.
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    // Without a vector for the times the walk reads no clock per move and ignores the budget. It
    // makes exactly the moves asked for, the number the parent divides by.
    RunWalk(*walker, moves, 1e9, nullptr);
    CALLGRIND_STOP_INSTRUMENTATION;
    return 0;
}

// The order of the arguments must match argv[2] to argv[5] in main. moves goes in twice, as the
// length of the child's walk and as the divisor.
double CountInstructions(SceneKind kind, SceneSize size, CollisionEngine engine, int moves)
{
    return CallgrindInstructions("--callgrind-child " + std::to_string(static_cast<int>(kind)) + " " +
                                     std::to_string(static_cast<int>(size)) + " " +
                                     std::to_string(static_cast<int>(engine)) + " " + std::to_string(moves),
                                 moves);
}

void CollisionRows()
{
    for (SceneKind kind : kKinds)
        for (SceneSize size : kSizes) {
            // Uses find, since operator[] would insert an empty entry for a case that a filter
            // kept from running.
            auto get = [&](CollisionEngine e) -> const WalkFigures* {
                auto it = Figures().find(Key(kind, size, e));
                return it == Figures().end() ? nullptr : &it->second;
            };
            const WalkFigures* ours = get(CollisionEngine::Ours);
            const WalkFigures* plain = get(CollisionEngine::OursPlain);
            if (!ours)
                continue;
            const std::string where = std::string(SceneKindName(kind)) + " " + SceneSizeName(size);
            const CollisionEngine refs[] = {CollisionEngine::Bullet, CollisionEngine::Irrlicht};
            for (CollisionEngine r : refs) {
                const WalkFigures* ref = get(r);
                if (!ref)
                    continue;
                AddBenchRow("collision ns/move median", where, ours->medianNs, CollisionEngineName(r), ref->medianNs);
                AddBenchRow("collision ns/move p99", where, ours->p99Ns, CollisionEngineName(r), ref->p99Ns);
                // The reference's own count may still be -1 here; the row is then printed without
                // a ratio.
                if (ours->instructionsPerMove > 0.0)
                    AddBenchRow("collision instructions/move", where, ours->instructionsPerMove, CollisionEngineName(r),
                                ref->instructionsPerMove);
            }
            // Here the plain sweep stands in the column of ours and the indexed walk is the
            // reference, so a ratio of 50 means the index makes a move 50 times faster.
            if (plain) {
                AddBenchRow("collision ns/move median, plain sweep (" + std::to_string(plain->moves) + " moves)", where,
                            plain->medianNs, "ours", ours->medianNs);
                if (plain->instructionsPerMove > 0.0)
                    AddBenchRow("collision instructions/move, plain sweep", where, plain->instructionsPerMove, "ours",
                                ours->instructionsPerMove);
            }
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--callgrind-child") == 0)
        return CallgrindChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc == 3 && std::strcmp(argv[1], "--callgrind-scale") == 0)
        return ScaleCallgrindChild(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--paired") == 0)
        return PairedRun(argv[2], argv[3], std::atoi(argv[4]));

    bool callgrind = false;
    // Keeps argv[0], which the benchmark library expects as the program's name, and takes out our
    // own flag before the library parses the rest.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind") == 0)
            callgrind = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());

    // The engine is the innermost loop, so the four cases of a scene follow each other and Mesh
    // builds it once for them.
    for (SceneKind kind : kKinds)
        for (SceneSize size : kSizes)
            for (CollisionEngine engine : kEngines) {
                const std::string name = std::string("collision/") + SceneKindName(kind) + "/" + SceneSizeName(size) +
                                         "/" + CollisionEngineName(engine);
                // One iteration is fixed because the library would otherwise repeat the whole walk
                // until its minimum time is reached.
                benchmark::RegisterBenchmark(name.c_str(), CollisionCase, kind, size, engine)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
    RegisterLoadCases();
    RegisterPhysicsCases();
    RegisterRenderCases();
    RegisterScaleCases();

    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveLoadFiles();

    // Goes over the cases that ran, so a benchmark filter also limits the much slower counting.
    if (callgrind)
        for (auto& entry : Figures()) {
            const SceneKind kind = static_cast<SceneKind>(std::get<0>(entry.first));
            const SceneSize size = static_cast<SceneSize>(std::get<1>(entry.first));
            const CollisionEngine engine = static_cast<CollisionEngine>(std::get<2>(entry.first));
            const int moves = CallgrindMoves(size, engine);
            entry.second.instructionsPerMove = CountInstructions(kind, size, engine, moves);
            std::fprintf(stderr, "callgrind %s %s %s: %.0f instructions/move over %d moves\n", SceneKindName(kind),
                         SceneSizeName(size), CollisionEngineName(engine), entry.second.instructionsPerMove, moves);
        }

    if (callgrind)
        CountScaleInstructions();

    CollisionRows();
    AddOtherRows();
    PrintBenchTable();
    return 0;
}
