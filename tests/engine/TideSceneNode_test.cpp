/*
 * Tests the game's scene node base and its helper functions on a null device. A fixture builds the
 * device and adds counting nodes under the root, and the scene graph keeps each node alive.
 * Parameterized tables check how the three ignore-parent flags shape a child's absolute position,
 * and which culling states hide a node from a given camera. Other tests cover the attribute
 * block's key order and round trip, the culling names, and game logic running only in animateAll
 * passes and not while frames are drawn. The rest cover the animation timer, draw owners and the
 * per-manager hidden type list.
 */
#include "shell/engine/DrawOwner.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/engine/SceneExtras.h"
#include "shell/engine/TideSceneNode.h"
#include "TestUtil.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace irr;

namespace {

// A game node that counts its logic steps.
class CountingNode : public TideSceneNode {
public:
    using TideSceneNode::TideSceneNode;
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }
    // Writes the protected ignore-parent fields directly in the order translate, rotate, scale,
    // which is the order of FlagCase's t, r and s.
    void setFlags(bool t, bool r, bool s)
    {
        IgnoreParentTranslate = t;
        IgnoreParentRotate = r;
        IgnoreParentScale = s;
    }
    // steps counts onLogicStep calls and lastTime keeps the time passed to the latest one, so
    // tests can see whether and when a pass reached the node.
    int steps = 0;
    u32 lastTime = 0;
    // Unit cube around the node's origin; getBoundingBox returns it, and the culling cases test it
    // against the camera.
    core::aabbox3df box{-1, -1, -1, 1, 1, 1};

protected:
    // Passes the same time on through animateSubtree; the animation test's counts for the child
    // node and the node's animator depend on this call.
    void onLogicStep(u32 timeMs) override
    {
        ++steps;
        lastTime = timeMs;
        animateSubtree(timeMs);
    }
};

// Counts how often it is asked to animate its node.
class CountingAnimator : public scene::ISceneNodeAnimator {
public:
    // Counts every call and ignores both the node and the time.
    void animateNode(scene::ISceneNode*, u32) override { ++calls; }
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }
    int calls = 0;
};

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
    }
    void TearDown() override { device->drop(); }
    // A null parent means the scene's root. The caller's reference is dropped at once: the parent
    // holds the node, so the returned pointer stays usable until the node is removed or the device
    // is dropped in TearDown.
    CountingNode* add(scene::ISceneNode* parent, core::vector3df pos = {},
                      core::vector3df rot = {}, core::vector3df scale = {1, 1, 1})
    {
        auto* n = new CountingNode(parent ? parent : smgr->getRootSceneNode(), smgr, -1, pos, rot, scale);
        n->drop();
        return n;
    }
    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* smgr = nullptr;
};

// Float results are compared by distance with a 1e-4 tolerance rather than exactly.
bool near(const core::vector3df& a, const core::vector3df& b) { return a.getDistanceFrom(b) < 1e-4f; }

// ------------------------------------------------------------------- transformation

struct FlagCase {
    const char* what;
    core::vector3df parentPos, parentRot, parentScale;
    bool t, r, s;
    core::vector3df expected; // child at relative (1, 0, 0)
};
// Lets gtest name a failing parameter by its description instead of printing raw bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.what; }

class FlagTable : public SceneFixture, public ::testing::WithParamInterface<FlagCase> {};

// The child sits at relative (1, 0, 0) with no rotation and unit scale; only the parent and the
// flags vary between cases.
TEST_P(FlagTable, ChildAbsolutePosition)
{
    const FlagCase& c = GetParam();
    CountingNode* parent = add(nullptr, c.parentPos, c.parentRot, c.parentScale);
    CountingNode* child = add(parent, {1, 0, 0});
    child->setFlags(c.t, c.r, c.s);
    child->updateAbsolutePosition();
    EXPECT_TRUE(near(child->getAbsolutePosition(), c.expected))
        << c.what << ": got " << child->getAbsolutePosition().X << "," << child->getAbsolutePosition().Y << ","
        << child->getAbsolutePosition().Z;
}

const core::vector3df none(0, 0, 0), one(1, 1, 1), two(2, 2, 2), ten(10, 0, 0);
// Worked case: "scaled parent" puts the parent at (10, 0, 0) with scale 2, so the child lands at
// 10 + 2 * 1 = 12. S drops the scale (11), T drops the translation (2), and T+S drops both (1). R
// alone changes nothing here because this parent has no rotation.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagTable,
    ::testing::Values(
        FlagCase{"identity parent, all flags", none, none, one, true, true, true, {1, 0, 0}},
        FlagCase{"identity parent, translate flag", none, none, one, true, false, false, {1, 0, 0}},
        FlagCase{"translated parent", ten, none, one, false, false, false, {11, 0, 0}},
        FlagCase{"translated parent, T", ten, none, one, true, false, false, {1, 0, 0}},
        FlagCase{"scaled parent", ten, none, two, false, false, false, {12, 0, 0}},
        FlagCase{"scaled parent, S", ten, none, two, false, false, true, {11, 0, 0}},
        FlagCase{"scaled parent, R", ten, none, two, false, true, false, {12, 0, 0}},
        FlagCase{"scaled parent, T", ten, none, two, true, false, false, {2, 0, 0}},
        FlagCase{"scaled parent, T+R", ten, none, two, true, true, false, {2, 0, 0}},
        FlagCase{"scaled parent, T+S", ten, none, two, true, false, true, {1, 0, 0}},
        FlagCase{"scaled parent, R+S", ten, none, two, false, true, true, {11, 0, 0}},
        FlagCase{"scaled parent, all", ten, none, two, true, true, true, {1, 0, 0}},
        // Rotation dropped, scale kept: a mirrored unrotated parent keeps its sign...
        FlagCase{"mirrored parent, R", none, none, {-2, 1, 1}, false, true, false, {-2, 0, 0}},
        // ...a rotated one contributes lengths.
        FlagCase{"rotated scaled parent, R", none, {0, 90, 0}, two, false, true, false, {2, 0, 0}},
        FlagCase{"rotated parent", none, {0, 90, 0}, one, false, false, false, {0, 0, -1}}));

// The parent turns 90 degrees about y at unit scale, so elements 0 and 10 of its matrix are about
// 0. Ignoring scale sets them to 1 along with element 5 and leaves every other element as the
// parent has it. This shows the diagonal is overwritten rather than a scale being divided out.
TEST_F(SceneFixture, IgnoringScaleOfARotatedParentOverwritesTheDiagonal)
{
    CountingNode* parent = add(nullptr, {}, {0, 90, 0});
    CountingNode* child = add(parent);
    child->setFlags(false, false, true);
    child->updateAbsolutePosition();
    core::matrix4 expected = parent->getAbsoluteTransformation();
    expected[0] = expected[5] = expected[10] = 1.f;
    const core::matrix4& got = child->getAbsoluteTransformation();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(got[i], expected[i]) << "element " << i;
}

// Every element starts at 7, so any element that getParentTransformation leaves alone stays 7.
// With all three flags set nothing is written; keeping only translation writes only elements 12 to
// 14, which take the parent's (10, 0, 0).
TEST_F(SceneFixture, ParentTransformationWritesOnlyWhatTheFlagsKeep)
{
    CountingNode* parent = add(nullptr, ten, {0, 90, 0}, two);
    CountingNode* child = add(parent);
    core::matrix4 marked;
    for (int i = 0; i < 16; ++i)
        marked[i] = 7.f;

    child->setFlags(true, true, true);
    core::matrix4 m = marked;
    child->getParentTransformation(m);
    EXPECT_EQ(m, marked);

    child->setFlags(false, true, true); // position only
    m = marked;
    child->getParentTransformation(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], i == 12 ? 10.f : i == 13 || i == 14 ? 0.f : 7.f) << "element " << i;
}

// Compares the twelve counted elements with identity exactly: 1e-7 added to any of them counts as
// a transformation, although matrix4::isIdentity still reports identity. Elements 3, 7, 11 and 15
// are not looked at.
TEST(HasTransformation, IsExactAndIgnoresTheLastColumn)
{
    core::matrix4 m;
    EXPECT_FALSE(tidenode::hasTransformation(m));
    m[3] = m[7] = m[11] = 5.f;
    m[15] = 0.f;
    EXPECT_FALSE(tidenode::hasTransformation(m));
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) {
        core::matrix4 t;
        t[i] += 1e-7f;
        EXPECT_TRUE(tidenode::hasTransformation(t)) << "element " << i;
        EXPECT_TRUE(t.isIdentity()) << "the engine's own test has a tolerance";
    }
}

// While element 1 is only 1e-6, the diagonal is returned as it stands, signs included. With
// element 1 set to 4, x becomes the length of elements 0 to 2: sqrt(9 + 16 + 0) = 5, and the sign
// is lost.
TEST(MatrixScale, DiagonalWithinToleranceElseLengths)
{
    core::matrix4 m;
    m[0] = -3.f;
    m[5] = 2.f;
    m[10] = 0.5f;
    m[1] = 0.000001f;
    EXPECT_TRUE(near(tidenode::matrixScale(m), {-3, 2, 0.5f}));
    m[1] = 4.f;
    EXPECT_TRUE(near(tidenode::matrixScale(m), {5, 2, 0.5f}));
}

// ------------------------------------------------------------------- attribute block

TEST_F(SceneFixture, BaseBlockRoundTrip)
{
    // Every attribute is set away from its default, so the round trip shows that each one is both
    // written and read.
    CountingNode* a = add(nullptr, {1, 2, 3}, {10, 20, 30}, {4, 5, 6});
    a->setName("crate");
    a->setID(42);
    a->setFlags(true, false, true);
    a->setVisible(false);
    a->setAutomaticCulling(scene::EAC_FRUSTUM_SPHERE);
    a->setDebugDataVisible(scene::EDS_BBOX);
    a->setIsDebugObject(true);

    io::IAttributes* attr = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
    a->serializeAttributes(attr);
    // Exactly twelve keys, in this order; the culling state is written as its name and not as a
    // number.
    const char* order[] = {"Name", "Id", "Position", "Rotation", "Scale", "IgnoreParentTranslate",
                           "IgnoreParentRotate", "IgnoreParentScale", "Visible", "AutomaticCulling",
                           "DebugDataVisible", "IsDebugObject"};
    ASSERT_EQ(attr->getAttributeCount(), 12u);
    for (u32 i = 0; i < 12; ++i)
        EXPECT_STREQ(attr->getAttributeName(s32(i)), order[i]);
    EXPECT_EQ(attr->getAttributeAsString("AutomaticCulling"), "frustum_sphere");

    // A fresh node at the defaults takes a's block, so every value checked below has to come from
    // the attributes.
    CountingNode* b = add(nullptr);
    b->deserializeAttributes(attr);
    attr->drop();
    EXPECT_EQ(core::stringc(b->getName()), "crate");
    EXPECT_EQ(b->getID(), 42);
    EXPECT_TRUE(near(b->getPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(b->getRotation(), {10, 20, 30}));
    EXPECT_TRUE(near(b->getScale(), {4, 5, 6}));
    EXPECT_TRUE(b->getIgnoreParentTranslate());
    EXPECT_FALSE(b->getIgnoreParentRotate());
    EXPECT_TRUE(b->getIgnoreParentScale());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getAutomaticCulling(), u32(scene::EAC_FRUSTUM_SPHERE));
    EXPECT_EQ(b->isDebugDataVisible(), u32(scene::EDS_BBOX));
    EXPECT_TRUE(b->isDebugObject());
    // Read updates the absolute transformation at once.
    EXPECT_TRUE(near(b->getAbsolutePosition(), {1, 2, 3}));
}

// Any key missing from the block resets its member: the ID to 0, the scale to zero, visibility and
// the flags to false. "occ_query" is not a name cullingFromName knows, so the state becomes
// u32(-1).
TEST_F(SceneFixture, BaseBlockReadsMissingKeysAsEmptyAndUnknownCullingAsMinusOne)
{
    CountingNode* n = add(nullptr, {5, 5, 5});
    n->setName("before");
    n->setAutomaticCulling(scene::EAC_BOX);
    io::IAttributes* attr = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
    attr->addString("Name", "given");
    attr->addVector3d("Position", {1, 0, 0});
    attr->addEnum("AutomaticCulling", "occ_query", scene::AutomaticCullingNames);
    n->deserializeAttributes(attr);
    EXPECT_EQ(core::stringc(n->getName()), "given");
    EXPECT_EQ(n->getID(), 0);
    EXPECT_TRUE(near(n->getScale(), {0, 0, 0}));
    EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(n->getIgnoreParentTranslate());
    EXPECT_EQ(n->getAutomaticCulling(), u32(-1));

    // A node whose state has no name is saved with the engine's default, a name the loader knows.
    io::IAttributes* out = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
    // An unknown state is written as "box", so reading the block back gives EAC_BOX rather than
    // -1.
    n->serializeAttributes(out);
    EXPECT_EQ(out->getAttributeAsString("AutomaticCulling"), "box");
    n->deserializeAttributes(out);
    EXPECT_EQ(n->getAutomaticCulling(), u32(scene::EAC_BOX));
    // A plain string attribute holding a known name is read as well as an enum one.
    attr->clear();
    attr->addString("AutomaticCulling", "frustum_box");
    n->deserializeAttributes(attr);
    EXPECT_EQ(n->getAutomaticCulling(), u32(scene::EAC_FRUSTUM_BOX));
    out->drop();
    attr->drop();

    // Null attributes are ignored both ways, so the culling state read just before stays.
    n->deserializeAttributes(nullptr);
    n->serializeAttributes(nullptr);
    EXPECT_EQ(n->getAutomaticCulling(), u32(scene::EAC_FRUSTUM_BOX));
}

// Matching is case-sensitive, and empty or null names give -1. In the other direction, any state
// without a name of its own, including occlusion query and -1, is written as "box".
TEST(CullingNames, MapToTheEngineStates)
{
    EXPECT_EQ(tidenode::cullingFromName("false"), scene::EAC_OFF);
    EXPECT_EQ(tidenode::cullingFromName("box"), scene::EAC_BOX);
    EXPECT_EQ(tidenode::cullingFromName("frustum_box"), scene::EAC_FRUSTUM_BOX);
    EXPECT_EQ(tidenode::cullingFromName("frustum_sphere"), scene::EAC_FRUSTUM_SPHERE);
    EXPECT_EQ(tidenode::cullingFromName("Box"), -1);
    EXPECT_EQ(tidenode::cullingFromName(""), -1);
    EXPECT_EQ(tidenode::cullingFromName(nullptr), -1);
    EXPECT_STREQ(tidenode::cullingName(scene::EAC_FRUSTUM_SPHERE), "frustum_sphere");
    for (u32 state : {3u, u32(scene::EAC_OCC_QUERY), u32(-1)})
        EXPECT_STREQ(tidenode::cullingName(state), "box") << state;
}

// ------------------------------------------------------------------- animation

TEST_F(SceneFixture, GameNodeAnimatesOncePerLogicStepWhileFramesAreDrawn)
{
    // Five logic steps, each followed by three drawn frames and a direct OnAnimate call on the
    // root.
    CountingNode* node = add(nullptr);
    CountingNode* child = add(node);
    auto* anim = new CountingAnimator;
    node->addAnimator(anim);
    anim->drop();
    // An engine node with the same counting animator serves as the control.
    scene::ISceneNode* engineNode = smgr->addEmptySceneNode();
    auto* engineAnim = new CountingAnimator;
    engineNode->addAnimator(engineAnim);
    engineAnim->drop();
    video::IVideoDriver* driver = device->getVideoDriver();

    for (int step = 0; step < 5; ++step) {
        // animateAll is the only logic pass; isLogicAnimationPass is false again once it returns.
        animateAll(smgr);
        EXPECT_FALSE(isLogicAnimationPass());
        for (int frame = 0; frame < 3; ++frame) {
            driver->beginScene(true, true, video::SColor(0));
            smgr->drawAll();
            driver->endScene();
        }
        // Drawing animates the scene's engine nodes, never the game logic.
        smgr->getRootSceneNode()->OnAnimate(0);
    }
    // All three counts equal the five animateAll calls: neither drawAll nor OnAnimate reaches
    // onLogicStep or the game node's animators.
    EXPECT_EQ(node->steps, 5);
    EXPECT_EQ(child->steps, 5);
    EXPECT_EQ(anim->calls, 5);
    // Engine nodes do animate while drawing: the guard is what keeps game logic out.
    EXPECT_GT(engineAnim->calls, 5);
}

// Once setAnimationTimer is given the device timer, animateAll takes its time from that timer.
// With the timer stopped, a 20 ms sleep leaves lastTime unchanged. After a restart and
// setTime(first + 500), the next pass sees at least that time. Resetting the timer to null at the
// end keeps the device's timer, which goes away in TearDown, out of later tests.
TEST_F(SceneFixture, AnimationTimeStandsStillWhileTheEngineTimerIsStopped)
{
    CountingNode* node = add(nullptr);
    ITimer* timer = device->getTimer();
    setAnimationTimer(timer);
    timer->stop();
    animateAll(smgr);
    const u32 first = node->lastTime;
    usleep(20000);
    animateAll(smgr);
    EXPECT_EQ(node->lastTime, first);
    timer->start();
    timer->setTime(first + 500);
    animateAll(smgr);
    EXPECT_GE(node->lastTime, first + 500);
    setAnimationTimer(nullptr);
}

// A hidden node still gets its own step, but its children are skipped and its absolute
// transformation is not recomputed. The move to 5 shows only after the node is visible again.
TEST_F(SceneFixture, InvisibleNodeKeepsItsTransformationAndChildrenRest)
{
    CountingNode* node = add(nullptr, {1, 0, 0});
    CountingNode* child = add(node);
    node->setVisible(false);
    node->setPosition({5, 0, 0});
    animateAll(smgr, 100);
    EXPECT_EQ(node->steps, 1) << "the node's own step runs while hidden";
    EXPECT_EQ(child->steps, 0);
    EXPECT_TRUE(near(node->getAbsolutePosition(), {1, 0, 0}));
    node->setVisible(true);
    animateAll(smgr, 200);
    EXPECT_EQ(child->steps, 1);
    EXPECT_TRUE(near(node->getAbsolutePosition(), {5, 0, 0}));
}

// The child is built under the root at (1, 0, 0) and then moved under a parent at (10, 0, 0).
// addChild leaves the child's absolute position at 1 until the next animateAll makes it 10 + 1 =
// 11.
TEST_F(SceneFixture, AttachingDoesNotRecomputeUntilTheNextPass)
{
    CountingNode* parent = add(nullptr, ten);
    CountingNode* child = add(nullptr, {1, 0, 0});
    parent->addChild(child);
    EXPECT_TRUE(near(child->getAbsolutePosition(), {1, 0, 0}));
    animateAll(smgr, 0);
    EXPECT_TRUE(near(child->getAbsolutePosition(), {11, 0, 0}));
}

// ------------------------------------------------------------------- owner, hidden types, culling

TEST_F(SceneFixture, AdoptedChildDrawsOnBehalfOfItsOwnerUntilTheOwnerGoes)
{
    // While the adopted mesh is the one being drawn, its owner is reported as current. After the
    // owner is removed, ownerOf gives the mesh itself. The current node is cleared at the end.
    CountingNode* owner = add(nullptr);
    scene::ISceneNode* mesh = smgr->addEmptySceneNode();
    owner->adoptDrawChild(mesh);
    drawowner::setCurrent(mesh);
    EXPECT_EQ(drawowner::currentOwner(), owner);
    owner->remove();
    EXPECT_EQ(drawowner::ownerOf(mesh), mesh);
    drawowner::setCurrent(nullptr);
}

// The list belongs to the scene manager; adding the same type twice is harmless, and one clear
// empties it.
TEST_F(SceneFixture, HiddenTypeList)
{
    const auto code = scene::ESCENE_NODE_TYPE(MAKE_IRR_ID('p', 'h', 'y', 's'));
    EXPECT_FALSE(isTypeHidden(smgr, code));
    addTypeToHiddenList(smgr, code);
    addTypeToHiddenList(smgr, code);
    EXPECT_TRUE(isTypeHidden(smgr, code));
    EXPECT_FALSE(isTypeHidden(smgr, scene::ESNT_MESH));
    clearHiddenList(smgr);
    EXPECT_FALSE(isTypeHidden(smgr, code));

    // A list left from a scene manager that lived at this address before: a new
    // device's scene manager starts empty once the game's additions are installed.
    addTypeToHiddenList(smgr, code);
    // The first install for this manager empties the list; the second install for the same manager
    // leaves it as it is.
    installEngineAdditions(device);
    EXPECT_FALSE(isTypeHidden(smgr, code));
    addTypeToHiddenList(smgr, code);
    installEngineAdditions(device); // again for the same manager: the list stays
    EXPECT_TRUE(isTypeHidden(smgr, code));
    clearHiddenList(smgr);
}

// The culling state is a u32 so that the unknown state -1 can be given.
struct CullCase {
    const char* what;
    u32 culling;
    core::vector3df position;
    bool culled;
};
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.what; }

class Culling : public SceneFixture, public ::testing::WithParamInterface<CullCase> {};

// Each camera's position is updated and render is called before isCulled reads it. The active
// camera looks the other way, which shows that isCulled tests against the camera it is given. A
// null camera never culls.
TEST_P(Culling, AgainstAGivenCamera)
{
    const CullCase& c = GetParam();
    // Looks down +z from the origin; the active camera looks elsewhere.
    scene::ICameraSceneNode* cam = smgr->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 10}, -1, false);
    scene::ICameraSceneNode* active = smgr->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, -10}, -1, true);
    cam->updateAbsolutePosition();
    cam->render();
    active->updateAbsolutePosition();
    active->render();
    CountingNode* node = add(nullptr, c.position);
    node->setAutomaticCulling(scene::E_CULLING_TYPE(c.culling));
    EXPECT_EQ(isCulled(node, cam), c.culled) << c.what;
    EXPECT_FALSE(isCulled(node, nullptr));
}

// The node's unit box at z = 20 lies in front of the tested camera and at z = -20 behind it. Box
// and frustum box cull the box behind, and frustum box also culls it at x = 500. Off, frustum
// sphere and the unknown state do not cull it behind in these cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, Culling,
    ::testing::Values(CullCase{"box, in front", scene::EAC_BOX, {0, 0, 20}, false},
                      CullCase{"box, behind", scene::EAC_BOX, {0, 0, -20}, true},
                      CullCase{"frustum box, in front", scene::EAC_FRUSTUM_BOX, {0, 0, 20}, false},
                      CullCase{"frustum box, behind", scene::EAC_FRUSTUM_BOX, {0, 0, -20}, true},
                      CullCase{"frustum box, off to the side", scene::EAC_FRUSTUM_BOX, {500, 0, 20}, true},
                      CullCase{"off, behind", scene::EAC_OFF, {0, 0, -20}, false},
                      CullCase{"frustum sphere, behind", scene::EAC_FRUSTUM_SPHERE, {0, 0, -20}, false},
                      CullCase{"unknown, behind", u32(-1), {0, 0, -20}, false}));

}
