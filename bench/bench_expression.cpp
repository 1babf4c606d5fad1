// Start expressions of a 50-trigger level, evaluated once per logic step, against
// the same boolean logic written out by hand over the same trigger flags.
#include "BenchUtil.h"
#include "shell/Game.h"
#include "triggers/TriggerObject.h"

#include <irrlicht.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Each form runs Steps / Batch = 200 timed batches per round, so every round evaluates all 50
// triggers 20000 times in each form.
const int TriggerCount = 50;
const int Steps = 20000;
const int Rounds = 5;
const int Batch = 100;

// The shapes of expression a level uses, from always-on to a few OR groups.
enum Pattern { ALWAYS, ONE, AND_NOT, OR_AND, WIDE, PATTERN_COUNT };

// One trigger with the five triggers its expression reads: the same pointers feed the hand-coded
// form, so both forms read the same flags.
struct Entry {
    TriggerObject* trigger;
    Pattern pattern;
    TriggerObject* a;
    TriggerObject* b;
    TriggerObject* c;
    TriggerObject* d;
    TriggerObject* e;
};

// Builds the expression text from trigger ids. The ALWAYS pattern gets no text and is matched by a
// constant true in handCoded.
std::string expressionFor(Pattern p, int a, int b, int c, int d, int e)
{
    auto s = [](int id) { return std::to_string(id); };
    switch (p) {
    case ALWAYS: return "";
    case ONE: return s(a);
    case AND_NOT: return s(a) + " && !" + s(b);
    case OR_AND: return "!" + s(a) + " || " + s(b) + " && " + s(c);
    default: return s(a) + " && " + s(b) + " && " + s(c) + " || !" + s(d) + " || " + s(e) + " && !" + s(a);
    }
}

// Groups && before || (the OR_AND and default cases), so the check before timing passes only if
// the parsed expressions group their operators the same way.
inline bool handCoded(const Entry& x)
{
    switch (x.pattern) {
    case ALWAYS: return true;
    case ONE: return x.a->m_condMet;
    case AND_NOT: return x.a->m_condMet && !x.b->m_condMet;
    case OR_AND: return !x.a->m_condMet || (x.b->m_condMet && x.c->m_condMet);
    // The default case serves WIDE, the only pattern left below PATTERN_COUNT.
    default:
        return (x.a->m_condMet && x.b->m_condMet && x.c->m_condMet) || !x.d->m_condMet ||
               (x.e->m_condMet && !x.a->m_condMet);
    }
}

// Flags change a little every step, as triggers come and go.
void churn(std::vector<Entry>& entries, int step)
{
    for (int k = 0; k < 3; ++k) {
        // Flips three distinct triggers per step, since offsets of 0, 13 and 26 never meet modulo
        // 50. For example, step 1 flips triggers 7, 20 and 33. The factor 7 is coprime to 50, so
        // the starting index runs through all 50 triggers every 50 steps.
        TriggerObject* t = entries[(step * 7 + k * 13) % TriggerCount].trigger;
        t->m_condMet = !t->m_condMet;
    }
}

} // namespace

int main()
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    if (!device) {
        std::printf("no null device\n");
        return 1;
    }
    device->getLogger()->setLogLevel(ELL_NONE);
    game.m_device = device;
    scene::ISceneManager* smgr = device->getSceneManager();

    std::vector<Entry> entries;
    for (int i = 0; i < TriggerCount; ++i) {
        TriggerObject* t = new TriggerObject(smgr->getRootSceneNode(), smgr, 100 + i);
        // The root scene node keeps its own reference, so each trigger lives until the scene is
        // cleared at the end.
        t->drop();
        // Every third trigger starts with its condition met.
        t->m_condMet = (i % 3) == 0;
        // The patterns cycle with the trigger index, so each of the five shapes is used by 10
        // triggers. Operands are filled in by the next loop, once every trigger exists.
        entries.push_back({t, Pattern(i % PATTERN_COUNT), nullptr, nullptr, nullptr, nullptr, nullptr});
    }
    for (int i = 0; i < TriggerCount; ++i) {
        Entry& x = entries[i];
        // The offsets 1, 7, 11, 23 and 31 are nonzero and distinct modulo 50, so no trigger reads
        // itself and the five operands differ. For example, i = 45 reads triggers 46, 2, 6, 18 and
        // 26.
        int ids[5] = {(i + 1) % TriggerCount, (i + 7) % TriggerCount, (i + 11) % TriggerCount,
                      (i + 23) % TriggerCount, (i + 31) % TriggerCount};
        x.a = entries[ids[0]].trigger;
        x.b = entries[ids[1]].trigger;
        x.c = entries[ids[2]].trigger;
        x.d = entries[ids[3]].trigger;
        x.e = entries[ids[4]].trigger;
        x.trigger->m_startExpression =
            expressionFor(x.pattern, 100 + ids[0], 100 + ids[1], 100 + ids[2], 100 + ids[3], 100 + ids[4]).c_str();
        x.trigger->buildStartExpression();
    }

    // Both forms agree on every step before anything is timed.
    for (int step = 0; step < 200; ++step) {
        for (const Entry& x : entries)
            if (x.trigger->m_expression->evaluate() != handCoded(x)) {
                std::printf("mismatch at step %d\n", step);
                return 1;
            }
        churn(entries, step);
    }

    // Batches of steps, so the clock's own cost stays out of the figures; the few
    // flag flips between steps are timed in both forms alike.
    std::vector<double> exprUs, handUs;
    // The expression rounds add the results and the hand-coded rounds subtract them. The sum is
    // printed as the checksum, so the computed values are used.
    long sink = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (int batch = 0; batch < Steps / Batch; ++batch) {
            double t0 = bench::nowMs();
            for (int step = batch * Batch; step < (batch + 1) * Batch; ++step) {
                for (Entry& x : entries)
                    x.trigger->m_startMet = x.trigger->m_expression->evaluate();
                sink += entries[step % TriggerCount].trigger->m_startMet;
                churn(entries, step);
            }
            // Milliseconds for the batch become microseconds per step. For example, 0.5 ms for 100
            // steps gives 5 us.
            exprUs.push_back((bench::nowMs() - t0) * 1000.0 / Batch);
        }
        // The flag state carries on from the expression batches, so the two forms do not start
        // each round from the same flags.
        for (int batch = 0; batch < Steps / Batch; ++batch) {
            double t0 = bench::nowMs();
            for (int step = batch * Batch; step < (batch + 1) * Batch; ++step) {
                for (Entry& x : entries)
                    x.trigger->m_startMet = handCoded(x);
                sink -= entries[step % TriggerCount].trigger->m_startMet;
                churn(entries, step);
            }
            handUs.push_back((bench::nowMs() - t0) * 1000.0 / Batch);
        }
    }

    double expr = bench::median(exprUs), hand = bench::median(handUs);
    std::printf("start expressions of %d triggers per step: median %.3f us per step (p95 %.3f us)\n", TriggerCount, expr,
                bench::percentile(exprUs, 0.95));
    std::printf("hand-coded baseline of the same logic:      median %.3f us per step (p95 %.3f us)\n", hand,
                bench::percentile(handUs, 0.95));
    // A zero hand-coded median prints a ratio of 0 instead of dividing by zero.
    std::printf("ratio expression / hand-coded: %.2f (checksum %ld)\n", hand > 0 ? expr / hand : 0.0, sink);

    smgr->clear();
    // The global game holds no pointer to the device once it is dropped.
    game.m_device = nullptr;
    device->drop();
    return 0;
}
